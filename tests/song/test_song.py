"""Checks of the intro's song: the generator is deterministic, the
committed module has its form in the peer players, and the intro's own
renderer plays it without a warning, without clipping and at a normal
loudness."""
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

import numpy as np

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SONG = os.path.join(ROOT, "data", "song.xm")
GENERATOR = os.path.join(ROOT, "generators", "song", "make_song.py")

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(GENERATOR))
import make_song  # noqa: E402
from compose import (BASS_CH, CHANNELS, CHORD_CH, DRUM_CH, FADE_OUT, FX_CH, LEAD_CH,  # noqa: E402
                     compose)
from invitation import invitation_ticks  # noqa: E402
from score import ARRANGEMENT, FIRST_PASS  # noqa: E402
from xmfile import EMPTY, Module, write_module  # noqa: E402

ORDERS = len(ARRANGEMENT)
PATTERNS = len(compose()[1])
ROWS = sum(len(compose()[1][p]) for p in compose()[0])


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=300)
    return done.returncode, done.stdout + done.stderr


class GeneratorTest(unittest.TestCase):
    def test_regenerates_the_committed_module(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "song.xm")
            renderer = os.environ.get("XMRENDER")
            sound = ["--xmrender", renderer] if renderer else ["--no-sound-checks"]
            code, log = run(sys.executable, GENERATOR, "--out", out, *sound)
            self.assertEqual(code, 0, log)
            with open(out, "rb") as f:
                fresh = f.read()
        with open(SONG, "rb") as f:
            committed = f.read()
        self.assertEqual(len(fresh), len(committed))
        self.assertTrue(fresh == committed, "data/song.xm differs from the generator's output")

    def test_check_rejects_what_the_replayer_would_not_play(self):
        cases = [
            ("E-group effect", dict(cell=(0, 0, 0, 0xE, 0x1F)), "effect E"),
            ("unused effect number", dict(cell=(0, 0, 0, 0x12, 0x01)), "effect 12"),
            ("volume byte without a command", dict(cell=(0, 0, 0x05, 0, 0)), "volume byte 05"),
            ("volume byte past set volume", dict(cell=(0, 0, 0x55, 0, 0)), "volume byte 55"),
            ("instrument past the last", dict(cell=(49, 10, 0, 0, 0)), "instrument 10"),
            ("lead an octave off", dict(relative=(6, 12)), "cents off middle C"),
            ("ping-pong loop from frame 0", dict(loop_start=(7, 0)), "ping-pong"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                orders, patterns = compose()
                instruments = make_song.instruments()
                if "cell" in change:
                    row = list(patterns[0][5])
                    row[2] = change["cell"]
                    patterns[0][5] = tuple(row)
                if "relative" in change:
                    index, value = change["relative"]
                    instruments[index].sample.relative_note = value
                if "loop_start" in change:
                    index, value = change["loop_start"]
                    instruments[index].sample.loop_start = value
                raw = write_module(Module("t", CHANNELS, make_song.SPEED, make_song.BPM, 1, orders,
                                          patterns, instruments))
                problems = make_song.check(raw)
                self.assertTrue(any(message in p for p in problems), problems)
        self.assertEqual(make_song.check(make_song.build()), [])

    def test_check_rejects_what_the_score_must_not_play(self):
        orders, _ = compose()
        stop = [o for o, order in enumerate(ARRANGEMENT) if order["chords"][0] == "hit"][0]
        drop = [o for o, order in enumerate(ARRANGEMENT) if order["drop"]][0]

        def clash(patterns):
            # The stop bar's chord a semitone under the lead's held A.
            row = list(patterns[orders[stop]][0])
            row[CHORD_CH] = (row[CHORD_CH][0] - 1,) + row[CHORD_CH][1:]
            patterns[orders[stop]][0] = tuple(row)

        def no_kick(patterns):
            row = list(patterns[orders[drop]][0])
            row[DRUM_CH] = EMPTY
            patterns[orders[drop]][0] = tuple(row)

        def no_fade(patterns):
            rows = patterns[orders[drop]]
            # A fade under a sounding note, before the next one.
            r = next(r for r, row in enumerate(rows[:-1]) if row[BASS_CH][2] == FADE_OUT and
                     0 < rows[r - 1][BASS_CH][0] < 97 and 0 < rows[r + 1][BASS_CH][0] < 97)
            row = list(rows[r])
            row[BASS_CH] = row[BASS_CH][:2] + (0,) + row[BASS_CH][3:]
            rows[r] = tuple(row)

        def no_pickup_bass(patterns):
            rows = patterns[orders[stop]]
            for r in range(32, 64):
                row = list(rows[r])
                row[BASS_CH] = EMPTY
                rows[r] = tuple(row)

        def replay(patterns):
            # The second climax's drop plays the first one's pattern.
            later = [o for o, order in enumerate(ARRANGEMENT) if order["drop"]][1]
            patterns[orders[later]] = list(patterns[orders[FIRST_PASS[0]]])

        def long_song(patterns):
            # The final bar lasts more than a bar longer.
            final = patterns[orders[-1]]
            final += [tuple(EMPTY for _ in range(CHANNELS))] * 40

        cases = [
            ("lead against the chord", clash, make_song.BPM, "a semitone from the chord"),
            ("a pick-up without its bass", no_pickup_bass, make_song.BPM, "has no bass"),
            ("the second climax replays the first", replay, make_song.BPM, "note for note"),
            ("a song longer than the invitation", long_song, make_song.BPM, "more than a bar"),
            ("a drop without its kick", no_kick, make_song.BPM, "no kick on its downbeat"),
            ("a restart without a fade", no_fade, make_song.BPM, "starts over a sounding one"),
            ("the intro's end inside a bar", None, 125, "the intro ends inside a bar"),
        ]
        for name, change, bpm, message in cases:
            with self.subTest(name):
                orders, patterns = compose()
                if change:
                    change(patterns)
                raw = write_module(Module("t", CHANNELS, make_song.SPEED, bpm, 1, orders,
                                          patterns, make_song.instruments()))
                problems = make_song.check(raw)
                self.assertTrue(any(message in p for p in problems), problems)

    def test_header_has_the_song_form(self):
        with open(SONG, "rb") as f:
            raw = f.read()
        self.assertEqual(raw[:17], b"Extended Module: ")
        length, restart, channels, patterns, instruments, flags, speed, bpm = \
            struct.unpack_from("<8H", raw, 64)
        self.assertEqual((length, restart, channels, patterns, instruments, flags, speed, bpm),
                         (ORDERS, 1, CHANNELS, PATTERNS, 9, 0, make_song.SPEED, make_song.BPM))
        orders = raw[80:80 + length]
        self.assertEqual(sorted(set(orders)), list(range(patterns)))


def _cells(patterns, pattern, channel, change):
    """Applies change(row, cell) -> cell to one channel of one pattern."""
    rows = patterns[pattern]
    for r, row in enumerate(rows):
        row = list(row)
        row[channel] = change(r, row[channel])
        rows[r] = tuple(row)


def _lead_loud_and_left(orders, patterns, instruments):
    # The lead at full volume, leaning left, its notes restarting unfaded.
    for p in range(len(patterns)):
        _cells(patterns, p, LEAD_CH, lambda r, c: (c[0], c[1], 0x50 if c[1] else
                                                   (0 if c[2] == FADE_OUT else c[2]), c[3], c[4]))
    instruments[6].sample.panning = 40


def _intro_flattened(orders, patterns, instruments):
    # The opening, the build and the run-up play the drop.
    climax = patterns[orders[3]]
    for o in range(3):
        patterns[orders[o]] = list(climax)


def _crash_bare(orders, patterns, instruments):
    # A kick without its knock, a crash that rings on unbent, the climax
    # without the layer of its second half.
    instruments[3].vibrato = (0, 0, 0, 0)
    t = np.arange(1600) / 8363.0
    instruments[0].sample.data = [int(v) for v in np.rint(120 * np.sin(2 * np.pi * 50 * t))]
    stop = [o for o, order in enumerate(ARRANGEMENT) if order["tail"]][0]
    _cells(patterns, orders[stop], FX_CH, lambda r, c: c if r == 0 or r >= 32 else EMPTY)
    for o in (5, 6):
        _cells(patterns, orders[o], FX_CH, lambda r, c: EMPTY)
    # The final bar's lead holds on through the song's end.
    _cells(patterns, orders[-1], LEAD_CH, lambda r, c: c if r == 0 else EMPTY)


def _mono_and_light(orders, patterns, instruments):
    # Everything in the middle; the climax without its snare; one order
    # more.
    for p in range(len(patterns)):
        for c in range(CHANNELS):
            _cells(patterns, p, c, lambda r, cell: (
                cell[0], cell[1], 0 if 0xC0 <= cell[2] < 0xD0 else cell[2],
                0 if cell[3] == 0x8 else cell[3], 0 if cell[3] == 0x8 else cell[4]))
        for o in range(3, 7):
            _cells(patterns, orders[o], DRUM_CH, lambda r, c: EMPTY if c[1] == 2 else c)
    for ins in instruments:
        ins.sample.panning = 128
        ins.pan_env.points = []
    orders.insert(-1, orders[1])


def _flat_and_copied(orders, patterns, instruments):
    # Everything after the first answer plays its first order again, up to
    # the final bar.
    for o in range(FIRST_PASS[-1] + 1, len(orders) - 1):
        orders[o] = orders[FIRST_PASS[-4]]


def _dull_and_weak(orders, patterns, instruments):
    # The lead, the keys and the pulse plain sines; the bass neither fades
    # nor lets go before the beats, so the kick and snare get no room.
    for index in (5, 6, 8):
        sample = instruments[index].sample
        t = np.arange(len(sample.data)) * 2 * np.pi / 32
        sample.data = [int(v) for v in np.rint(100 * np.sin(t))]
    for p in range(len(patterns)):
        _cells(patterns, p, BASS_CH, lambda r, c: (0 if c[0] == 97 else c[0], c[1],
                                                   0 if c[2] == FADE_OUT else c[2], c[3], c[4]))


@unittest.skipUnless(os.environ.get("XMRENDER"), "no xmrender ($XMRENDER)")
class SoundCheckTest(unittest.TestCase):
    """The generator's sound checks hold each figure: a module that breaks
    it fails them."""

    def test_the_song_passes(self):
        self.assertEqual(make_song.check(make_song.build(), os.environ["XMRENDER"]), [])

    def test_broken_modules_fail(self):
        cases = [
            (_lead_loud_and_left, ["lead over drums", "500 Hz-1 kHz", "against a click-ramped peer",
                                   "tonal solos against the peer's", "lead's left over right"]),
            (_intro_flattened, ["drop bar over the build", "climax (bars 6-13) over the build",
                                "opening bars under"]),
            (_crash_bare, ["kick: 1-4 kHz", "crash: autocorrelation", "crash's 5 kHz+",
                           "crash: peak", "bars 10-13 over", "its tails done"]),
            (_mono_and_light, ["side over mid", "sub of beats", "end after the whole"]),
            (_flat_and_copied, ["loudness range", "copy an earlier one", "quietest 4",
                                "loudest 8 bars start"]),
            (_dull_and_weak, ["2-5 kHz share", "2 kHz octave", "at hits on 1+3"]),
        ]
        for change, messages in cases:
            with self.subTest(change.__name__):
                orders, patterns = compose()
                instruments = make_song.instruments()
                change(orders, patterns, instruments)
                raw = write_module(Module("t", CHANNELS, make_song.SPEED, make_song.BPM, 1, orders,
                                          patterns, instruments))
                problems = make_song.check_sound(raw, os.environ["XMRENDER"])
                for message in messages:
                    self.assertTrue(any(message in p for p in problems), (message, problems))


class PeerTest(unittest.TestCase):
    def fields(self, text):
        return {m.group(1).strip(" ."): m.group(2).strip()
                for m in re.finditer(r"^([A-Za-z][A-Za-z .]*?)\s*:\s*(.*)$", text, re.M)}

    def test_openmpt_reads_the_form(self):
        code, log = run("openmpt123", "--info", SONG)
        self.assertEqual(code, 0, log)
        info = self.fields(log)
        self.assertTrue(info["Type"].startswith("xm"), log)
        for key, want in (("Channels", str(CHANNELS)), ("Orders", str(ORDERS)),
                          ("Patterns", str(PATTERNS)),
                          ("Instruments", "9"), ("Samples", "9")):
            self.assertEqual(info[key], want, key)
        minutes, seconds = info["Duration"].split(":")
        self.assertGreater(int(minutes) * 60 + float(seconds), 150)

    def test_xmp_reads_the_form(self):
        code, log = run("xmp", "--load-only", SONG)
        self.assertEqual(code, 0, log)
        info = self.fields(log)
        self.assertIn("XM", info["Module type"])
        self.assertEqual(info["Module length"], f"{ORDERS} patterns")
        self.assertEqual(info["Instruments"], "9")
        self.assertEqual(info["Samples"], "9")
        self.assertTrue(info["Channels"].startswith(f"{CHANNELS} "), info["Channels"])


class RenderTest(unittest.TestCase):
    """The embedded song through xmrender (its path in $XMRENDER)."""
    INTRO_SECONDS = 28.6

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        out = os.path.join(cls.tmp.name, "song.wav")
        cls.code, cls.log = run(os.environ["XMRENDER"], "--embedded", out)
        with wave.open(out, "rb") as w:
            cls.rate = w.getframerate()
            cls.channels = w.getnchannels()
            cls.width = w.getsampwidth()
            cls.pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_renders_without_a_warning(self):
        self.assertEqual(self.code, 0, self.log)
        self.assertNotIn("warning", self.log)
        self.assertEqual((self.rate, self.channels, self.width), (44100, 2, 2))
        seconds = len(self.pcm) / 2 / self.rate
        tick_frames = 44100 * 5 // (2 * make_song.BPM)
        self.assertAlmostEqual(seconds, ROWS * make_song.SPEED * tick_frames / 44100, delta=0.1)
        # As long as the whole invitation.
        self.assertAlmostEqual(seconds, invitation_ticks() / 70, delta=60 / make_song.BPM * 4)

    def test_never_clips(self):
        at_limits = int(np.count_nonzero((self.pcm == 32767) | (self.pcm == -32768)))
        self.assertEqual(at_limits, 0)

    def test_compact_cells_play_as_the_full_ones(self):
        # The module as composed, every cell written out in full.
        orders, patterns = compose()
        full = write_module(Module("invtro", CHANNELS, make_song.SPEED, make_song.BPM,
                                   make_song.RESTART_ORDER, orders, patterns,
                                   make_song.instruments()))
        renders = []
        for name, raw in (("full", full), ("compact", make_song.build())):
            xm, out = (os.path.join(self.tmp.name, name + ext) for ext in (".xm", ".wav"))
            with open(xm, "wb") as f:
                f.write(raw)
            code, log = run(os.environ["XMRENDER"], xm, out)
            self.assertEqual(code, 0, log)
            with wave.open(out, "rb") as w:
                renders.append(w.readframes(w.getnframes()))
        self.assertLess(len(make_song.build()), len(full))
        self.assertTrue(renders[0] == renders[1], "the compact cells play differently")

    def test_intro_part_has_music_loudness(self):
        intro = self.pcm[:int(self.INTRO_SECONDS * self.rate) * 2] / 32768.0
        rms = 20 * math.log10(math.sqrt(float(np.mean(intro * intro))))
        self.assertGreaterEqual(rms, -20.0)
        self.assertLessEqual(rms, -12.0)


if __name__ == "__main__":
    unittest.main()
