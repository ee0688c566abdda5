"""Checks of the intro's song: the generator is deterministic, and the
committed module has its form in the peer players."""
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SONG = os.path.join(ROOT, "data", "song.xm")
GENERATOR = os.path.join(ROOT, "tools", "song", "make_song.py")


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr


class GeneratorTest(unittest.TestCase):
    def test_regenerates_the_committed_module(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "song.xm")
            code, log = run(sys.executable, GENERATOR, "--out", out)
            self.assertEqual(code, 0, log)
            with open(out, "rb") as f:
                fresh = f.read()
        with open(SONG, "rb") as f:
            committed = f.read()
        self.assertEqual(len(fresh), len(committed))
        self.assertTrue(fresh == committed, "data/song.xm differs from the generator's output")

    def test_header_has_the_song_form(self):
        with open(SONG, "rb") as f:
            raw = f.read()
        self.assertEqual(raw[:17], b"Extended Module: ")
        length, restart, channels, patterns, instruments, flags, speed, bpm = \
            struct.unpack_from("<8H", raw, 64)
        self.assertEqual((length, restart, channels, patterns, instruments, flags, speed, bpm),
                         (48, 1, 4, 39, 9, 0, 3, 125))
        orders = raw[80:80 + length]
        self.assertEqual(sorted(set(orders)), list(range(patterns)))


class PeerTest(unittest.TestCase):
    def fields(self, text):
        return {m.group(1).strip(" ."): m.group(2).strip()
                for m in re.finditer(r"^([A-Za-z][A-Za-z .]*?)\s*:\s*(.*)$", text, re.M)}

    def test_openmpt_reads_the_form(self):
        code, log = run("openmpt123", "--info", SONG)
        self.assertEqual(code, 0, log)
        info = self.fields(log)
        self.assertTrue(info["Type"].startswith("xm"), log)
        for key, want in (("Channels", "4"), ("Orders", "48"), ("Patterns", "39"),
                          ("Instruments", "9"), ("Samples", "9")):
            self.assertEqual(info[key], want, key)
        minutes, seconds = info["Duration"].split(":")
        self.assertGreater(int(minutes) * 60 + float(seconds), 150)

    def test_xmp_reads_the_form(self):
        code, log = run("xmp", "--load-only", SONG)
        self.assertEqual(code, 0, log)
        info = self.fields(log)
        self.assertIn("XM", info["Module type"])
        self.assertEqual(info["Module length"], "48 patterns")
        self.assertEqual(info["Instruments"], "9")
        self.assertEqual(info["Samples"], "9")
        self.assertTrue(info["Channels"].startswith("4 "), info["Channels"])


if __name__ == "__main__":
    unittest.main()
