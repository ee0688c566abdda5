#!/usr/bin/python3
"""The capture tool's whole-run outputs: the video that ffprobe reads back,
the PNG frames against the golden frames and the WAV against xmrender, and
the errors that leave nothing behind.

Run by CTest with CAPTURE and XMRENDER set to the executables."""
import glob
import json
import os
import shutil
import signal as signal_module
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from types import SimpleNamespace

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(TESTS, "golden"))
import compare  # noqa: E402  the golden comparison and its tolerance

CAPTURE = os.environ.get("CAPTURE", "")
XMRENDER = os.environ.get("XMRENDER", "")
RUN_SECONDS = 2000 / 70
RUN_SAMPLES = 2000 * 44100 // 70


def offscreen_env(**extra):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.update(extra)
    return env


def capture(*args, **env):
    return subprocess.run([CAPTURE, *args], capture_output=True, text=True,
                          env=offscreen_env(**env))


class CaptureCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="invtro-capture-test-")
        self.addCleanup(shutil.rmtree, self.dir)

    def path(self, *names):
        return os.path.join(self.dir, *names)


def ffmpeg_out(*args):
    return subprocess.run(["ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", *args],
                          capture_output=True, check=True).stdout


@unittest.skipUnless(shutil.which("ffmpeg") and shutil.which("ffprobe"),
                     "ffmpeg and ffprobe are not installed")
class VideoTest(CaptureCase):
    # 200 frames (ceil(2000 x 7 / 70)) in three segments of two render
    # processes each: frames 0..65, 66..132 and 133..199.
    FPS = 7
    FRAMES = 200
    SEGMENT_STARTS = [0, 66, 133]

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="invtro-capture-test-")
        cls.scratch = os.path.join(cls.dir, "tmp")
        os.mkdir(cls.scratch)
        cls.out = os.path.join(cls.dir, "intro.mp4")
        cls.made = capture("--video", cls.out, "--fps", str(cls.FPS), "--jobs", "6",
                          "--encoders", "3", TMPDIR=cls.scratch)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def setUp(self):
        self.assertEqual(self.made.returncode, 0, self.made.stderr)

    def probe(self, *entries):
        out = subprocess.run(["ffprobe", "-v", "error", *entries, "-of", "json", self.out],
                             capture_output=True, text=True, check=True).stdout
        return json.loads(out)

    def test_streams_hold_the_run_and_nothing_is_left_beside_it(self):
        self.assertIn("200 frames at 7 fps", self.made.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), ["intro.mp4", "tmp"])
        self.assertEqual(os.listdir(self.scratch), [])
        streams = self.probe("-count_frames", "-show_entries",
                             "stream=codec_type,codec_name,width,height,pix_fmt,sample_rate,"
                             "channels,nb_read_frames,duration")["streams"]
        self.assertEqual([s["codec_type"] for s in streams], ["video", "audio"])
        v, a = streams
        self.assertEqual((v["codec_name"], v["width"], v["height"], v["pix_fmt"]),
                         ("h264", 640, 480, "yuv420p"))
        self.assertEqual(int(v["nb_read_frames"]), self.FRAMES)
        self.assertEqual((a["codec_name"], int(a["sample_rate"]), a["channels"]),
                         ("aac", 44100, 2))
        for stream in (v, a):
            self.assertAlmostEqual(float(stream["duration"]), RUN_SECONDS, delta=0.01,
                                   msg=stream["codec_type"])

    def test_frames_follow_each_other_across_the_joins(self):
        info = self.probe("-select_streams", "v", "-show_entries",
                          "stream=time_base:packet=pts,dts,flags")
        num, den = map(int, info["streams"][0]["time_base"].split("/"))
        step = den // (num * self.FPS)
        self.assertEqual(step * num * self.FPS, den, "a frame is a whole number of ticks")
        packets = info["packets"]
        self.assertEqual(sorted(p["pts"] for p in packets),
                         [k * step for k in range(self.FRAMES)])
        dts = [p["dts"] for p in packets]
        self.assertTrue(all(b > a for a, b in zip(dts, dts[1:])), "dts goes back at a join")
        keys = {p["pts"] // step for p in packets if "K" in p["flags"]}
        self.assertLessEqual(set(self.SEGMENT_STARTS), keys)
        # The decoder takes every segment with the first one's parameter sets.
        decoded = subprocess.run(["ffmpeg", "-v", "error", "-i", self.out, "-f", "null", "-"],
                                 capture_output=True, text=True)
        self.assertEqual((decoded.returncode, decoded.stderr), (0, ""))

    def test_soundtrack_is_the_mix_encoded_once(self):
        # The soundtrack's AAC decodes to what the mix from xmrender decodes
        # to once encoded with the capture's settings: no sample lost,
        # doubled or moved.
        reference = os.path.join(self.dir, "tmp", "reference.wav")
        subprocess.run([XMRENDER, "--embedded", reference, "--seconds", repr(RUN_SECONDS)],
                       check=True, capture_output=True)
        encoded = reference + ".m4a"
        ffmpeg_out("-i", reference, "-c:a", "aac", "-aac_coder", "fast", "-b:a", "192k",
                   "-f", "mp4", encoded)
        expected = ffmpeg_out("-i", encoded, "-f", "s16le", "-")
        os.remove(reference)
        os.remove(encoded)
        got = ffmpeg_out("-i", self.out, "-map", "0:a", "-f", "s16le", "-")
        self.assertGreaterEqual(len(got), RUN_SAMPLES * 4)
        self.assertTrue(got == expected, "the soundtrack differs from the mix encoded alone")

    def test_a_seek_into_a_segment_decodes_the_frame_played_there(self):
        for frame in (self.SEGMENT_STARTS[1] + 10, self.SEGMENT_STARTS[2]):
            with self.subTest(frame=frame):
                at = "%.6f" % (frame / self.FPS)
                picture = ["-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"]
                sought = ffmpeg_out("-ss", at, "-i", self.out, *picture)
                played = ffmpeg_out("-i", self.out, "-ss", at, *picture)
                self.assertEqual(len(sought), 640 * 480 * 3 // 2)
                self.assertTrue(sought == played, "the frame after a seek differs")

    def test_each_segment_shows_its_own_ticks(self):
        # Frame k shows tick 10k at 7 fps. Each segment's first and last
        # frame, and one inside, lie nearer the tick they should show than
        # the ticks a frame before and after, despite the compression.
        ends = self.SEGMENT_STARTS[1:] + [self.FRAMES]
        frames = sorted({k for s, e in zip(self.SEGMENT_STARTS, ends) for k in (s, (s + e) // 2,
                                                                                  e - 1)})
        ticks = sorted({t for k in frames for t in (10 * k - 10, 10 * k, 10 * k + 10)
                        if 0 <= t < 2000})
        stills = os.path.join(self.dir, "tmp", "stills")
        run = capture("--ticks", ",".join(map(str, ticks)), "--out", stills)
        self.assertEqual(run.returncode, 0, run.stderr)
        rgb = ["-f", "rawvideo", "-pix_fmt", "rgb24", "-"]
        size = 640 * 480 * 3
        drawn = {t: ffmpeg_out("-i", os.path.join(stills, "tick-%04d.png" % t), *rgb)
                 for t in ticks}
        shutil.rmtree(stills)
        chosen = "+".join("eq(n\\,%d)" % k for k in frames)
        decoded = ffmpeg_out("-i", self.out, "-vf", "select=" + chosen, "-vsync", "0", *rgb)
        self.assertEqual(len(decoded), size * len(frames))

        def distance(a, b):
            return sum(abs(x - y) for x, y in zip(a[::7], b[::7]))

        for i, k in enumerate(frames):
            with self.subTest(frame=k):
                got = decoded[i * size:(i + 1) * size]
                own = distance(got, drawn[10 * k])
                for t in (10 * k - 10, 10 * k + 10):
                    if t in drawn:
                        self.assertLessEqual(own, distance(got, drawn[t]), "tick %d" % t)


@unittest.skipUnless(shutil.which("ffmpeg") and shutil.which("ffprobe"),
                     "ffmpeg and ffprobe are not installed")
class AllPagesVideoTest(CaptureCase):
    # The whole invitation, 12,650 ticks (180.71 s), at 2 fps: 362 frames.
    def test_video_and_soundtrack_last_the_whole_invitation(self):
        out = self.path("invitation.mp4")
        made = capture("--all-pages", "--video", out, "--fps", "2", "--language", "2",
                       TMPDIR=self.dir)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertIn("362 frames at 2 fps and 180.71 s of sound", made.stderr)
        streams = json.loads(subprocess.run(
            ["ffprobe", "-v", "error", "-count_frames", "-show_entries",
             "stream=codec_type,nb_read_frames,duration", "-of", "json", out],
            capture_output=True, text=True, check=True).stdout)["streams"]
        self.assertEqual([s["codec_type"] for s in streams], ["video", "audio"])
        video, audio = streams
        self.assertEqual(int(video["nb_read_frames"]), 362)
        self.assertAlmostEqual(float(video["duration"]), 362 / 2, delta=0.01)
        self.assertAlmostEqual(float(audio["duration"]), 12650 / 70, delta=0.03)


@unittest.skipUnless(shutil.which("ffmpeg") and shutil.which("ffprobe"),
                     "ffmpeg and ffprobe are not installed")
class VideoOutputTest(CaptureCase):
    def test_any_name_is_a_file_and_what_it_names_is_written(self):
        # Relative names that ffmpeg would read as a protocol or an option;
        # a link stays a link to the file it names, which keeps its mode;
        # a FIFO's reader gets the video.
        with open(self.path("kept.mp4"), "w") as f:
            f.write("old")
        os.chmod(self.path("kept.mp4"), 0o600)
        os.symlink("kept.mp4", self.path("take:2.mp4"))
        os.mkfifo(self.path("fifo.mp4"))
        heard = []

        def read_fifo():
            with open(self.path("fifo.mp4"), "rb") as fifo:
                heard.append(fifo.read())

        reader = threading.Thread(target=read_fifo, daemon=True)
        reader.start()
        names = ["file:v.mp4", "-v.mp4", "take:2.mp4", "fifo.mp4"]
        for name in names:
            run = subprocess.run([CAPTURE, "--video", name, "--fps", "1", "--jobs", "4"],
                                 capture_output=True, text=True, env=offscreen_env(),
                                 cwd=self.dir)
            self.assertEqual(run.returncode, 0, name + ": " + run.stderr)
        reader.join()
        self.assertEqual(sorted(os.listdir(self.dir)), sorted(names + ["kept.mp4"]))
        self.assertTrue(os.path.islink(self.path("take:2.mp4")))
        self.assertTrue(stat.S_ISFIFO(os.lstat(self.path("fifo.mp4")).st_mode))
        self.assertEqual(stat.S_IMODE(os.stat(self.path("kept.mp4")).st_mode), 0o600)
        with open(self.path("heard.mp4"), "wb") as f:
            f.write(heard[0])
        for name in ["file:v.mp4", "-v.mp4", "kept.mp4", "heard.mp4"]:
            out = subprocess.run(
                ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v",
                 "-show_entries", "stream=nb_read_frames", "-of", "json",
                 "file:" + self.path(name)], capture_output=True, text=True, check=True).stdout
            frames = int(json.loads(out)["streams"][0]["nb_read_frames"])
            self.assertEqual(frames, 29, name)  # ceil(2000 / 70)


class FramesTest(CaptureCase):
    GOLDENS = [("view/golden/aa0", [0, 157, 1000]),
               ("text/golden/page1", [150, 250, 550, 1000, 1900])]

    def test_frames_match_the_goldens_and_the_wav_matches_xmrender(self):
        out = self.path("frames")
        # At 70 fps frame k shows tick k.
        run = capture("--frames", out, "--fps", "70", "--language", "0", "--antialias", "0")
        self.assertEqual(run.returncode, 0, run.stderr)
        names = sorted(os.listdir(out))
        self.assertEqual(names[-1], "soundtrack.wav")
        self.assertEqual(names[:-1], ["frame-%05d.png" % k for k in range(2000)])
        tolerance = SimpleNamespace(update=False, tolerance=64, max_fraction=0.002)
        for folder, ticks in self.GOLDENS:
            for tick in ticks:
                golden = os.path.join(TESTS, folder, "tick-%04d.png" % tick)
                made = os.path.join(out, "frame-%05d.png" % tick)
                with self.subTest(golden=golden):
                    self.assertTrue(compare.matches(made, golden, os.path.basename(made),
                                                    "frames-" + os.path.basename(made),
                                                    tolerance))
        reference = self.path("reference.wav")
        subprocess.run([XMRENDER, "--embedded", reference, "--seconds", repr(RUN_SECONDS)],
                       check=True, capture_output=True)
        with open(reference, "rb") as a, open(os.path.join(out, "soundtrack.wav"), "rb") as b:
            expected, got = a.read(), b.read()
        self.assertEqual(len(got), 44 + RUN_SAMPLES * 4)
        self.assertTrue(expected == got, "the soundtrack differs from xmrender --embedded")


FAILING_FFMPEG = """#!/bin/sh
# Takes a few pictures, leaves a half-written output and fails as a full disk does.
/usr/bin/head -c 2000000 > /dev/null
for last; do :; done
echo half > "${last#file:}"
echo "frame=    3 fps=0.0 q=0.0 size=       0kB time=00:00:00.05" >&2
echo "Error writing trailer of $last: No space left on device" >&2
exit 1
"""

QUITTING_FFMPEG = """#!/bin/sh
/usr/bin/head -c 100000 > /dev/null
exit 0
"""


class ErrorTest(CaptureCase):
    def setUp(self):
        super().setUp()
        self.out = self.path("out")
        self.bin = self.path("bin")
        self.scratch = self.path("tmp")
        os.mkdir(self.out)
        os.mkdir(self.bin)
        os.mkdir(self.scratch)
        with open(self.path("file"), "w") as f:
            f.write("a file where a directory should be")

    def capture(self, *args, **env):
        return capture(*args, **{"TMPDIR": self.scratch, **env})

    def assertFailsLeavingNothing(self, run, status, *phrases):
        self.assertEqual(run.returncode, status, run.stderr)
        for phrase in phrases:
            self.assertIn(phrase, run.stderr)
        self.assertEqual(os.listdir(self.out), [])
        self.assertEqual(os.listdir(self.scratch), [])
        self.assertEqual(sorted(os.listdir(self.dir)), ["bin", "file", "out", "tmp"])

    def test_bad_arguments_exit_with_2(self):
        cases = [
            ["--video"],
            ["--video", self.path("out", "a.mp4"), "--fps", "0"],
            ["--video", self.path("out", "a.mp4"), "--fps", "241"],
            ["--video", self.path("out", "a.mp4"), "--fps", "6x"],
            ["--video", self.path("out", "a.mp4"), "--jobs", "0"],
            ["--video", self.path("out", "a.mp4"), "--encoders", "17"],
            ["--frames", self.out, "--encoders", "2"],
            ["--video", self.path("out", "a.mp4"), "--ticks", "0"],
            ["--video", self.path("out", "a.mp4"), "--out", self.out],
            ["--frames", self.out, "--antialias", "2"],
            ["--ticks", "0", "--out", self.out, "--fps", "30"],
            ["--frames", self.out, "--colour"],
            ["--ticks", "2000", "--out", self.out],
            ["--ticks", "12650", "--out", self.out, "--all-pages"],
            [],
        ]
        for args in cases:
            with self.subTest(args=args):
                run = self.capture(*args)
                self.assertFailsLeavingNothing(run, 2, "invtro-capture: ")
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)

    def test_missing_ffmpeg_says_so_and_suggests_frames(self):
        run = self.capture("--video", self.path("out", "intro.mp4"), PATH=self.bin)
        self.assertFailsLeavingNothing(run, 1, "ffmpeg", "--frames")

    def test_unwritable_outputs(self):
        video = ["--video", self.path("out", "intro.mp4")]
        cases = [
            (["--video", self.path("file", "intro.mp4")], {}, "cannot write"),
            (["--video", self.out], {}, "is a directory"),
            (["--frames", self.path("file", "frames")], {}, "cannot create"),
            # the segments' directory
            (video, {"TMPDIR": self.path("file")}, "cannot make a directory"),
        ]
        for args, env, phrase in cases:
            with self.subTest(args=args, env=env):
                self.assertFailsLeavingNothing(self.capture(*args, "--jobs", "2", **env), 1,
                                               phrase)

    def test_ffmpeg_failing_midway_gives_its_last_message(self):
        cases = [
            (FAILING_FFMPEG, ["ffmpeg failed: Error writing trailer", "No space left on device"]),
            # Ending with 0 before the last picture (or the soundtrack's end,
            # whichever input comes first) is a failure too.
            (QUITTING_FFMPEG, ["ffmpeg stopped reading before the"]),
        ]
        fake = os.path.join(self.bin, "ffmpeg")
        for script, phrases in cases:
            with self.subTest(phrases=phrases):
                with open(fake, "w") as f:
                    f.write(script)
                os.chmod(fake, os.stat(fake).st_mode | stat.S_IXUSR)
                run = self.capture("--video", self.path("out", "intro.mp4"), "--jobs", "2",
                              PATH=self.bin)
                self.assertFailsLeavingNothing(run, 1, *phrases)

    @unittest.skipUnless(shutil.which("ffmpeg"), "ffmpeg is not installed")
    def test_interrupt_midway_ends_the_encoders_and_leaves_nothing(self):
        for signal in (signal_module.SIGTERM, signal_module.SIGINT):
            with self.subTest(signal=signal):
                run = subprocess.Popen(
                    [CAPTURE, "--video", self.path("out", "intro.mp4"), "--encoders", "2"],
                    stderr=subprocess.PIPE, env=offscreen_env(TMPDIR=self.scratch))
                deadline = time.monotonic() + 60
                while not glob.glob(os.path.join(self.scratch, "*", "segment-*.mp4")):
                    self.assertIsNone(run.poll(), "the capture ended before it was interrupted")
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.005)
                run.send_signal(signal)
                run.communicate()
                self.assertEqual(run.returncode, 128 + signal)
                self.assertFailsLeavingNothing(subprocess.CompletedProcess([], 0, "", ""), 0)


if __name__ == "__main__":
    unittest.main()
