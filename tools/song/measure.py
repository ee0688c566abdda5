#!/usr/bin/python3
"""Measures the song as the intro plays it: renders the score through
xmrender, whole or with only some parts sounding, and prints loudness per
second, the level of each part and its clicks.

Usage: measure.py [--xmrender PATH] [--seconds S] [--parts] [--clicks]
                  [--spectrogram PNG]

Loudness is K-weighted (LUFS); a part's level is its gated loudness over
the stretch measured and its loudest 400 ms, with its 1-4 kHz share. A click is a 5 ms
window whose energy above 6 kHz peaks louder than -40 dBFS, counted on a solo
render, where nothing else hides it.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import make_song  # noqa: E402
from compose import CHANNELS, compose  # noqa: E402
from xmfile import EMPTY, Module, write_module  # noqa: E402

PART_CHANNELS = {"drums": 0, "bass": 1, "chords": 2, "lead": 3, "hats": 4, "crash": 5}
INSTRUMENT_NUMBERS = {"kick": 1, "snare": 2, "hat": 3, "cymbal": 4}


def solo_patterns(patterns, part):
    """The patterns with only `part` sounding: a channel by its name, or a
    drum by its instrument (with the rows that go on from its notes)."""
    if part in PART_CHANNELS:
        keep = PART_CHANNELS[part]
        return [[tuple(cell if c == keep else EMPTY for c, cell in enumerate(row))
                 for row in rows] for rows in patterns]
    number = INSTRUMENT_NUMBERS[part]
    out = []
    for rows in patterns:
        on = [False] * CHANNELS
        kept = []
        for row in rows:
            cells = []
            for c, cell in enumerate(row):
                if cell[1]:
                    on[c] = cell[1] == number
                cells.append(cell if on[c] else EMPTY)
            kept.append(tuple(cells))
        out.append(kept)
    return out


def module_bytes(part=None):
    orders, patterns = compose()
    if part:
        patterns = solo_patterns(patterns, part)
    return write_module(Module("invtro", CHANNELS, make_song.SPEED, make_song.BPM,
                               make_song.RESTART_ORDER, orders, patterns,
                               make_song.instruments()))


def render(xmrender, raw, seconds):
    with tempfile.TemporaryDirectory() as tmp:
        xm, out = os.path.join(tmp, "in.xm"), os.path.join(tmp, "out.wav")
        with open(xm, "wb") as f:
            f.write(raw)
        done = subprocess.run([xmrender, xm, out, "--seconds", str(seconds)],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError(done.stdout + done.stderr)
        with wave.open(out, "rb") as w:
            rate = w.getframerate()
            pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return rate, pcm.reshape(-1, 2) / 32768.0, done.stdout + done.stderr


def _biquad_response(b, a, w):
    z = np.exp(-1j * w)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def k_weighted(x, rate):
    """The K-weighting of loudness metering applied in the frequency domain
    (its magnitude response, the 48 kHz filter pair read by frequency)."""
    spectrum = np.fft.rfft(x, axis=0)
    w = 2 * math.pi * np.fft.rfftfreq(len(x), 1 / rate) / 48000
    shelf = _biquad_response([1.53512485958697, -2.69169618940638, 1.19839281085285],
                             [1.0, -1.69065929318241, 0.73248077421585], w)
    high = _biquad_response([1.0, -2.0, 1.0], [1.0, -1.99004745483398, 0.99007225036621], w)
    gain = np.abs(shelf * high)
    return np.fft.irfft(spectrum * gain[:, None], n=len(x), axis=0)


def _power_db(power):
    return -0.691 + 10 * math.log10(power) if power > 0 else -math.inf


def loudness_per_second(x, rate):
    y = k_weighted(x, rate)
    return [_power_db(float(np.sum(np.mean(y[s:s + rate] ** 2, axis=0))))
            for s in range(0, len(y) - rate + 1, rate)]


def _block_powers(x, rate):
    y = k_weighted(x, rate)
    size, hop = int(0.4 * rate), int(0.1 * rate)
    return np.array([np.sum(np.mean(y[s:s + size] ** 2, axis=0))
                     for s in range(0, len(y) - size + 1, hop)])


def loudest_moment(x, rate):
    """The highest momentary (400 ms) loudness: for a drum, its hits."""
    return _power_db(float(np.max(_block_powers(x, rate))))


def gated_loudness(x, rate):
    """Integrated loudness: 400 ms blocks every 100 ms, gated at -70 LUFS and
    10 LU under the mean of the blocks that pass."""
    blocks = _block_powers(x, rate)
    blocks = blocks[blocks > 10 ** ((-70 + 0.691) / 10)]
    if len(blocks) == 0:
        return -math.inf
    relative = _power_db(float(np.mean(blocks))) - 10
    blocks = blocks[blocks > 10 ** ((relative + 0.691) / 10)]
    return _power_db(float(np.mean(blocks)))


def band_share_db(x, rate, low, high):
    spectrum = np.abs(np.fft.rfft(x.mean(axis=1))) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / rate)
    band = spectrum[(freqs >= low) & (freqs < high)].sum()
    return 10 * math.log10(band / spectrum.sum()) if band > 0 else -math.inf


def click_count(x, rate):
    spectrum = np.fft.rfft(x.mean(axis=1))
    spectrum[np.fft.rfftfreq(len(x), 1 / rate) < 6000] = 0
    high = np.fft.irfft(spectrum, n=len(x))
    size = int(0.005 * rate)
    frames = high[:len(high) // size * size].reshape(-1, size)
    return int(np.count_nonzero(np.max(np.abs(frames), axis=1) > 10 ** (-40 / 20)))


def spectrogram(x, rate, path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "song.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(np.rint(x * 32768).astype("<i2").tobytes())
        subprocess.run(["sox", wav, "-n", "remix", "-", "spectrogram", "-x", "1200", "-y", "257",
                        "-t", "invtro song", "-o", path], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--xmrender", default=os.path.join(ROOT, "build", "xmrender"))
    parser.add_argument("--seconds", type=float, default=2000 / 70)
    parser.add_argument("--parts", action="store_true", help="levels of solo parts")
    parser.add_argument("--clicks", action="store_true", help="clicks of solo parts")
    parser.add_argument("--spectrogram", help="write the spectrogram of the render (sox)")
    args = parser.parse_args()
    rate, x, log = render(args.xmrender, module_bytes(), args.seconds)
    if args.spectrogram:
        spectrogram(x, rate, args.spectrogram)
    peak = float(np.max(np.abs(x)))
    print(f"whole: {gated_loudness(x, rate):.1f} LUFS, peak {20 * math.log10(peak):.1f} dBFS")
    print("per second:", " ".join(f"{v:.1f}" for v in loudness_per_second(x, rate)))
    if "warning" in log:
        print(log)
    parts = list(PART_CHANNELS) + list(INSTRUMENT_NUMBERS)
    for part in parts if (args.parts or args.clicks) else []:
        rate, x, _ = render(args.xmrender, module_bytes(part), args.seconds)
        line = f"{part:7s} {gated_loudness(x, rate):6.1f} LUFS, loudest {loudest_moment(x, rate):6.1f}"
        if args.parts:
            line += f"  1-4 kHz {band_share_db(x, rate, 1000, 4000):6.1f} dB"
        if args.clicks:
            line += f"  clicks {click_count(x, rate):5d}"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
