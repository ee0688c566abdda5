#!/usr/bin/python3
"""The capture tool's whole-run outputs: the video that ffprobe reads back,
the PNG frames against the golden frames and the WAV against xmrender, and
the errors that leave nothing behind.

Run by CTest with CAPTURE and XMRENDER set to the executables."""
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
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


@unittest.skipUnless(shutil.which("ffmpeg") and shutil.which("ffprobe"),
                     "ffmpeg and ffprobe are not installed")
class VideoTest(CaptureCase):
    def probe(self, path):
        out = subprocess.run(
            ["ffprobe", "-v", "error", "-count_frames", "-show_entries",
             "stream=codec_type,codec_name,width,height,pix_fmt,sample_rate,channels,"
             "nb_read_frames,duration", "-of", "json", path],
            capture_output=True, text=True, check=True).stdout
        return json.loads(out)["streams"]

    def test_low_frame_rate_video_holds_the_run_and_its_sound(self):
        out = self.path("intro.mp4")
        run = capture("--video", out, "--fps", "7", "--jobs", "4")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("200 frames at 7 fps", run.stderr)
        self.assertEqual(os.listdir(self.dir), ["intro.mp4"])
        streams = self.probe(out)
        video = [s for s in streams if s["codec_type"] == "video"]
        audio = [s for s in streams if s["codec_type"] == "audio"]
        self.assertEqual(len(streams), 2)
        self.assertEqual(len(video), 1)
        self.assertEqual(len(audio), 1)
        v, a = video[0], audio[0]
        self.assertEqual((v["codec_name"], v["width"], v["height"], v["pix_fmt"]),
                         ("h264", 640, 480, "yuv420p"))
        self.assertEqual(int(v["nb_read_frames"]), 200)  # ceil(2000 x 7 / 70)
        self.assertEqual((a["codec_name"], int(a["sample_rate"]), a["channels"]),
                         ("aac", 44100, 2))
        for stream in (v, a):
            self.assertAlmostEqual(float(stream["duration"]), RUN_SECONDS, delta=0.01,
                                   msg=stream["codec_type"])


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
echo half > "$last"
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
        os.mkdir(self.out)
        os.mkdir(self.bin)
        with open(self.path("file"), "w") as f:
            f.write("a file where a directory should be")

    def assertFailsLeavingNothing(self, run, status, *phrases):
        self.assertEqual(run.returncode, status, run.stderr)
        for phrase in phrases:
            self.assertIn(phrase, run.stderr)
        self.assertEqual(os.listdir(self.out), [])
        self.assertEqual(sorted(os.listdir(self.dir)), ["bin", "file", "out"])

    def test_bad_arguments_exit_with_2(self):
        cases = [
            ["--video"],
            ["--video", self.path("out", "a.mp4"), "--fps", "0"],
            ["--video", self.path("out", "a.mp4"), "--fps", "241"],
            ["--video", self.path("out", "a.mp4"), "--fps", "6x"],
            ["--video", self.path("out", "a.mp4"), "--jobs", "0"],
            ["--video", self.path("out", "a.mp4"), "--ticks", "0"],
            ["--video", self.path("out", "a.mp4"), "--out", self.out],
            ["--frames", self.out, "--antialias", "2"],
            ["--ticks", "0", "--out", self.out, "--fps", "30"],
            ["--frames", self.out, "--colour"],
            [],
        ]
        for args in cases:
            with self.subTest(args=args):
                run = capture(*args)
                self.assertFailsLeavingNothing(run, 2, "invtro-capture: ")
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)

    def test_missing_ffmpeg_says_so_and_suggests_frames(self):
        run = capture("--video", self.path("out", "intro.mp4"), PATH=self.bin)
        self.assertFailsLeavingNothing(run, 1, "ffmpeg", "--frames")

    def test_unwritable_outputs(self):
        cases = [
            (["--video", self.path("file", "intro.mp4")], "cannot write"),
            (["--video", self.out], "is a directory"),
            (["--frames", self.path("file", "frames")], "cannot create"),
        ]
        for args, phrase in cases:
            with self.subTest(args=args):
                self.assertFailsLeavingNothing(capture(*args, "--jobs", "2"), 1, phrase)

    def test_ffmpeg_failing_midway_gives_its_last_message(self):
        cases = [
            (FAILING_FFMPEG, ["ffmpeg failed: Error writing trailer", "No space left on device"]),
            # Ending with 0 before the last picture is a failure too.
            (QUITTING_FFMPEG, ["ffmpeg stopped reading before the last picture"]),
        ]
        fake = os.path.join(self.bin, "ffmpeg")
        for script, phrases in cases:
            with self.subTest(phrases=phrases):
                with open(fake, "w") as f:
                    f.write(script)
                os.chmod(fake, os.stat(fake).st_mode | stat.S_IXUSR)
                run = capture("--video", self.path("out", "intro.mp4"), "--jobs", "2",
                              PATH=self.bin)
                self.assertFailsLeavingNothing(run, 1, *phrases)


if __name__ == "__main__":
    unittest.main()
