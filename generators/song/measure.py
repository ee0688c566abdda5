#!/usr/bin/python3
"""Measures the song as the intro plays it: renders the module through
xmrender, whole or with only some parts sounding, and prints every figure
the generator's sound checks hold (with its limits), the intro's and the
whole song's, the loudness per second and per bar and, on request, each
part's level and clicks.

Usage: measure.py [--xmrender PATH] [--module XM] [--parts] [--clicks]
                  [--spectrogram PNG]

Loudness is K-weighted (LUFS); a part's level is its gated loudness over
the intro and its loudest 400 ms, with its 1-4 kHz share. A click is a 5 ms
window whose energy above 6 kHz peaks louder than -40 dBFS, counted on a solo
render, where nothing else hides it. listen.py says how each figure is read.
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

import listen  # noqa: E402
import make_song  # noqa: E402
import whole  # noqa: E402

SOLO_PARTS = ("ch0", "bass", "chords", "lead", "pad", "kick", "crash")


def loudest_moment(x):
    """The highest momentary (400 ms) loudness: for a drum, its hits."""
    return listen.lufs(float(np.max(listen.block_powers(listen.k_weighted(x)))))


def spectrogram(x, path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "song.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(listen.RATE)
            w.writeframes(np.rint(x * 32768).astype("<i2").tobytes())
        subprocess.run(["sox", wav, "-n", "remix", "-", "spectrogram", "-x", "1200", "-y", "257",
                        "-t", "invtro song", "-o", path], check=True)


def print_figures(figures, limits=listen.LIMITS):
    for name, (what, low, high) in limits.items():
        value = figures[name]
        verdict = "ok" if low <= value <= high else "FAILS"
        print(f"{what:66s} {value:8.2f}  ({low:g}..{high:g}) {verdict}")
    if limits is not listen.LIMITS:
        return
    print("clicks by part:", " ".join(f"{p} {n}" for p, n in figures["clicks_by_part"].items()),
          f"(the crash's highest autocorrelation at {figures['tail_lag_ms']:.0f} ms)")


def print_parts(xmrender, raw, levels, clicks):
    for part in SOLO_PARTS:
        x = listen.render(xmrender, listen.solo(raw, part), listen.INTRO_SECONDS)
        name = "drums" if part == listen.DRUMS_PART else part
        line = f"{name:7s} {listen.gated_loudness(x):6.1f} LUFS, loudest {loudest_moment(x):6.1f}"
        if levels:
            line += f"  1-4 kHz {listen.band_share_db(x, 1000, 4000):6.1f} dB"
        if clicks:
            line += f"  clicks {listen.click_count(x):5d}"
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--xmrender", default=os.path.join(ROOT, "build", "xmrender"))
    parser.add_argument("--module", help="a module file to measure (default: the generator's)")
    parser.add_argument("--parts", action="store_true", help="levels of solo parts")
    parser.add_argument("--clicks", action="store_true", help="clicks of solo parts (the intro)")
    parser.add_argument("--spectrogram", help="write the spectrogram of the intro's render (sox)")
    args = parser.parse_args()
    if args.module:
        with open(args.module, "rb") as f:
            raw = f.read()
    else:
        raw = make_song.build()
    x = listen.render(args.xmrender, raw, listen.INTRO_SECONDS)
    if args.spectrogram:
        spectrogram(x, args.spectrogram)
    peak = float(np.max(np.abs(x)))
    print(f"module: {len(raw)} bytes (at most {make_song.MAX_BYTES})")
    print(f"intro: {listen.gated_loudness(x):.1f} LUFS, peak {20 * math.log10(peak):.1f} dBFS")
    print("per second:", " ".join(f"{v:.1f}" for v in listen.loudness_per_second(x)))
    y = listen.k_weighted(x)
    print("per bar:", " ".join(f"{listen.bars_loudness(y, [b]):.1f}" for b in range(15)))
    print_figures(listen.intro_figures(args.xmrender, raw))
    song = whole.song_figures(args.xmrender, raw)
    print("whole song per bar:", " ".join(f"{v:.1f}" for v in song["bar_db"]))
    print_figures(song, whole.LIMITS)
    print(f"(the crash's worst loop at bar {song['crash_loop_bar']}, "
          f"{song['crash_loop_lag_ms']:.0f} ms; the sub's worst 4 bars from bar "
          f"{song['sub_balance_bar']}; copies (bar, of bar): {song['copies']})")
    if args.parts or args.clicks:
        print_parts(args.xmrender, raw, args.parts, args.clicks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
