#!/usr/bin/python3
"""Every output of the tools written whole or not at all, and every failure
said: for xmrender (native and node) and invtro-capture --ticks, --frames
and --video, an OUT that exists is kept intact when the run fails (a full
file system, a render process or an encoder killed, an interrupt in the
middle) and nothing pending is left behind.

Run by CTest with CAPTURE and XMRENDER set to the executables, and NODE and
XMRENDER_JS to the node build where it is made."""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

CAPTURE = os.environ.get("CAPTURE", "")
XMRENDER = os.environ.get("XMRENDER", "")
NODE = os.environ.get("NODE", "")
XMRENDER_JS = os.environ.get("XMRENDER_JS", "")
KEPT = b"an earlier file, kept as it was\n"
PNG_END = b"IEND\xaeB`\x82"


def offscreen_env(scratch):
    env = dict(os.environ, TMPDIR=scratch)
    env.pop("DISPLAY", None)
    return env


def node_missing():
    if not (NODE and os.path.exists(NODE)):
        return "no node"
    if not (XMRENDER_JS and os.path.exists(XMRENDER_JS)):
        return "no node build of xmrender at '%s'" % XMRENDER_JS
    return ""


# Each tool's run into a folder: the command, the OUT it writes there (None
# for --frames, whose folder holds the run), and for the interrupt a longer
# run with what shows it is under way.
def xmrender_run(folder, program):
    out = os.path.join(folder, "out.wav")
    return SimpleRun(program + ["--embedded", out, "--seconds", "20"], out,
                     program + ["--embedded", out, "--seconds", "3600"],
                     lambda: any(".part-" in name and os.path.getsize(os.path.join(folder, name))
                                 > 1 << 20 for name in os.listdir(folder)))


def ticks_run(folder):
    out = os.path.join(folder, "tick-1999.png")
    every = ",".join(str(t) for t in range(2000))
    return SimpleRun([CAPTURE, "--ticks", "0,500,1999", "--out", folder], out,
                     [CAPTURE, "--ticks", every, "--out", folder],
                     lambda: os.path.exists(os.path.join(folder, "tick-0040.png")))


def frames_run(folder):
    return SimpleRun([CAPTURE, "--frames", folder, "--fps", "10", "--jobs", "2"], None,
                     [CAPTURE, "--frames", folder, "--fps", "70", "--jobs", "2"],
                     lambda: os.path.exists(os.path.join(folder, "frame-00040.png")))


def video_run(folder):
    out = os.path.join(folder, "out.mp4")
    return SimpleRun([CAPTURE, "--video", out, "--fps", "30", "--jobs", "2", "--encoders", "1"],
                     out, [CAPTURE, "--video", out, "--fps", "60", "--jobs", "2",
                           "--encoders", "1"], None)


class SimpleRun:
    def __init__(self, command, out, long_command, under_way):
        self.command = command
        self.out = out
        self.long_command = long_command
        self.under_way = under_way


TOOLS = {
    "xmrender": lambda folder: xmrender_run(folder, [XMRENDER]),
    "xmrender.js": lambda folder: xmrender_run(folder, [NODE, XMRENDER_JS]),
    "--ticks": ticks_run,
    "--frames": frames_run,
    "--video": video_run,
}


def missing(tool):
    if tool == "xmrender.js":
        return node_missing()
    if tool == "--video" and not shutil.which("ffmpeg"):
        return "ffmpeg is not installed"
    return ""


def processes():
    """(pid, parent, name) of every process."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                text = f.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        parent = int(text[text.rindex(")") + 2:].split()[1])
        found.append((int(entry), parent, name))
    return found


def children(pid, name):
    return [p for p, parent, n in processes() if parent == pid and n == name]


class OutputCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="invtro-outputs-test-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.scratch = os.path.join(self.dir, "tmp")
        os.mkdir(self.scratch)

    def folder_with_kept(self, folder, run):
        """Puts the earlier file in place: OUT, or for --frames a file of the
        user's in the folder. Returns the folder's names."""
        kept = run.out if run.out is not None else os.path.join(folder, "notes.txt")
        with open(kept, "wb") as f:
            f.write(KEPT)
        return sorted(os.listdir(folder))

    def assertKept(self, folder, run, names, label, whole_stills=False):
        """The earlier file as it was, and nothing else left; whole_stills:
        but the stills written whole before an interrupt."""
        kept = run.out if run.out is not None else os.path.join(folder, "notes.txt")
        with open(kept, "rb") as f:
            self.assertEqual(f.read(), KEPT, label + ": the earlier file changed")
        left = sorted(os.listdir(folder))
        if whole_stills:
            for name in set(left) - set(names):
                with open(os.path.join(folder, name), "rb") as f:
                    self.assertTrue(name.startswith("tick-") and f.read().endswith(PNG_END),
                                    label + ": " + name + " is no whole still")
            left = [name for name in left if name in names]
        self.assertEqual(left, names, label + ": files left behind")
        self.assertEqual(os.listdir(self.scratch), [], label + ": temporary files left")

    def start(self, command):
        return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True, env=offscreen_env(self.scratch),
                                start_new_session=True)


class FullDiskTest(OutputCase):
    def mount_full(self):
        """A small tmpfs in the test's folder, filled up after the earlier
        file is in it; skips where none may be mounted."""
        folder = tempfile.mkdtemp(dir=self.dir, prefix="full-")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", folder],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("no tmpfs can be mounted here (%s)" % mounted.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", "-l", folder], capture_output=True)
        return folder

    def fill(self, folder):
        try:
            with open(os.path.join(folder, "filler"), "wb") as f:
                while True:
                    f.write(b"\0" * 65536)
                    f.flush()
        except OSError:
            pass

    def test_a_full_file_system_keeps_the_earlier_file(self):
        for tool, make in TOOLS.items():
            with self.subTest(tool=tool):
                if missing(tool):
                    self.skipTest(missing(tool))
                folder = self.mount_full()
                run = make(folder)
                self.folder_with_kept(folder, run)
                self.fill(folder)
                names = sorted(os.listdir(folder))
                done = subprocess.run(run.command, capture_output=True, text=True,
                                      env=offscreen_env(self.scratch))
                self.assertEqual(done.returncode, 1, tool + ": " + done.stderr)
                # ffmpeg says it its own way ("Error initializing output stream").
                said = "ffmpeg failed: " if tool == "--video" else "No space left on device"
                self.assertIn(said, done.stderr, tool)
                prefix = "xmrender: " if tool.startswith("xmrender") else "invtro-capture: "
                # (A sanitizer adds its summary of suppressed leaks.)
                for line in done.stderr.splitlines() if not os.environ.get("SANITIZED") else []:
                    self.assertTrue(line.startswith(prefix), tool + ": " + done.stderr)
                self.assertKept(folder, run, names, tool)
                subprocess.run(["umount", "-l", folder], capture_output=True)


class InterruptTest(OutputCase):
    def test_an_interrupt_in_the_middle_keeps_the_earlier_file(self):
        for tool, make in TOOLS.items():
            for sent in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                with self.subTest(tool=tool, signal=sent.name):
                    if missing(tool):
                        self.skipTest(missing(tool))
                    folder = tempfile.mkdtemp(dir=self.dir, prefix="out-")
                    run = make(folder)
                    names = self.folder_with_kept(folder, run)
                    process = self.start(run.long_command)
                    under_way = run.under_way or (lambda: any(
                        name.startswith("segment-") for sub in os.listdir(self.scratch)
                        for name in os.listdir(os.path.join(self.scratch, sub))))
                    deadline = time.monotonic() + 60
                    while not under_way():
                        self.assertIsNone(process.poll(), tool + " ended before the signal")
                        self.assertLess(time.monotonic(), deadline, tool + " made no progress")
                        time.sleep(0.01)
                    # SIGINT as a terminal sends it, to the whole group.
                    if sent == signal.SIGINT:
                        os.killpg(process.pid, sent)
                    else:
                        process.send_signal(sent)
                    process.communicate(timeout=60)
                    # Ended by the signal, or with 128 + its number after
                    # the clean-up (node ends by the signal itself, and its
                    # watcher removes the pending file; --ticks between
                    # two files has none).
                    self.assertIn(process.returncode, (-sent, 128 + sent), tool)
                    if tool == "xmrender.js":
                        time.sleep(0.5)
                    self.assertKept(folder, run, names, tool, whole_stills=tool == "--ticks")
                    shutil.rmtree(folder)


class KilledTest(OutputCase):
    # The long runs take a few seconds: time to find their processes.
    CASES = [("--frames", "invtro-capture", "render process"),
             ("--video", "invtro-capture", "render process"),
             ("--video", "ffmpeg", "ffmpeg")]

    def test_a_killed_process_is_named_and_the_earlier_file_kept(self):
        for tool, victim, named in self.CASES:
            # A sanitizer takes a SIGSEGV for a fault of its own and reports it.
            crash = signal.SIGABRT if os.environ.get("SANITIZED") else signal.SIGSEGV
            for sent in (signal.SIGKILL, crash):
                with self.subTest(tool=tool, victim=victim, signal=sent.name):
                    if missing(tool):
                        self.skipTest(missing(tool))
                    folder = tempfile.mkdtemp(dir=self.dir, prefix="out-")
                    run = TOOLS[tool](folder)
                    names = self.folder_with_kept(folder, run)
                    process = self.start(run.long_command)
                    deadline = time.monotonic() + 60
                    while not children(process.pid, victim):
                        self.assertIsNone(process.poll(), tool + " ended before the kill")
                        self.assertLess(time.monotonic(), deadline)
                        time.sleep(0.005)
                    time.sleep(0.2)
                    os.kill(children(process.pid, victim)[0], sent)
                    _, err = process.communicate(timeout=60)
                    self.assertEqual(process.returncode, 1, err)
                    lines = err.splitlines()
                    self.assertEqual(len(lines), 1, err)
                    self.assertIn(named, lines[0])
                    self.assertIn("signal %d (%s)" % (sent, signal.strsignal(sent)), lines[0])
                    self.assertKept(folder, run, names, tool)
                    shutil.rmtree(folder)


class FramesFolderTest(OutputCase):
    def capture(self, *args):
        return subprocess.run([CAPTURE, *args], capture_output=True, text=True,
                              env=offscreen_env(self.scratch))

    def test_a_folder_holds_one_run(self):
        folder = os.path.join(self.dir, "frames")
        first = self.capture("--frames", folder, "--fps", "10")
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertIn("286 frames at 10 fps", first.stderr)
        for args in (["--fps", "2"], ["--fps", "10"]):
            with self.subTest(args=args):
                again = self.capture("--frames", folder, *args)
                self.assertEqual(again.returncode, 2, again.stderr)
                self.assertIn("of another run; remove", again.stderr)
                names = os.listdir(folder)
                self.assertEqual(sum(n.startswith("frame-") for n in names), 286)
                self.assertEqual(len(names), 287)
        # A soundtrack alone is a run's too; other files are not.
        for name in os.listdir(folder):
            if name != "soundtrack.wav":
                os.remove(os.path.join(folder, name))
        self.assertEqual(self.capture("--frames", folder, "--fps", "2").returncode, 2)
        os.remove(os.path.join(folder, "soundtrack.wav"))
        with open(os.path.join(folder, "frame-notes.txt"), "w") as f:
            f.write("mine")
        made = self.capture("--frames", folder, "--fps", "2")
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(len(os.listdir(folder)), 58 + 2)

    def test_a_dangling_link_is_named_as_such(self):
        link = os.path.join(self.dir, "link")
        os.symlink("nowhere", link)
        for args in (["--frames", link, "--fps", "2"], ["--ticks", "0", "--out", link]):
            with self.subTest(args=args):
                run = self.capture(*args)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stderr, "invtro-capture: cannot create %s: it is a symbolic "
                                 "link to nowhere, which does not exist\n" % link)


if __name__ == "__main__":
    unittest.main()
