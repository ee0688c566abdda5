#!/usr/bin/python3
"""Compares the web build's pictures (RGBA, bottom row first, as WebGL
reads them) with invtro-capture's PNGs of the same ticks.

WebGL on SwiftShader and Mesa rasterise the same lines a little apart (a
line's end, a pixel's rounding), so the pictures are compared as line
drawings: a lit pixel of one picture must have a lit pixel of the other
within one pixel. Missing or extra geometry (a ring, a glyph, a line of
text) leaves many lit pixels with no partner; a pixel's rounding does not.

Measured with Chromium 156 on SwiftShader: at the same tick no lit pixel
lacks a partner and 99.91-99.97 % of all pixels are alike; ten ticks apart
0.49 % of the lit pixels lack one. The allowance (0.2 %) catches that and
any missing letter, not a one-tick offset (99.85-99.89 % alike).

Usage: compare_pictures.py --web DIR --capture DIR --ticks T,T,...
       [--allow FRACTION] [--alike FRACTION] [--save DIR]
Exit status 0 when every tick is within the allowance, 1 otherwise.
"""
import argparse
import os
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 640, 480


def web_picture(path):
    raw = np.fromfile(path, dtype=np.uint8)
    if raw.size != WIDTH * HEIGHT * 4:
        raise SystemExit(f"{path}: {raw.size} bytes, wanted {WIDTH * HEIGHT * 4}")
    return raw.reshape(HEIGHT, WIDTH, 4)[::-1, :, :3]


def lit(picture):
    return picture.max(axis=2) >= 64


def near(mask):
    """Every pixel within one pixel (3x3) of a set one."""
    padded = np.pad(mask, 1)
    out = np.zeros_like(mask)
    for dy in range(3):
        for dx in range(3):
            out |= padded[dy:dy + HEIGHT, dx:dx + WIDTH]
    return out


def compare(web, capture):
    a, b = lit(web), lit(capture)
    lonely = (a & ~near(b)).sum() + (b & ~near(a)).sum()
    lit_count = max(1, a.sum() + b.sum())
    same = (np.abs(web.astype(int) - capture.astype(int)).max(axis=2) <= 16).mean()
    return lonely / lit_count, same, int(a.sum()), int(b.sum())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--capture", required=True)
    parser.add_argument("--ticks", required=True)
    parser.add_argument("--allow", type=float, default=0.002,
                        help="largest share of lit pixels without a partner within 1 px")
    parser.add_argument("--alike", type=float, default=0.998,
                        help="smallest share of pixels alike (each channel within 16)")
    parser.add_argument("--save", help="folder for the web pictures as PNG, to look at")
    args = parser.parse_args()
    failed = False
    for tick in [int(t) for t in args.ticks.split(",")]:
        name = f"tick-{tick:04d}"
        web = web_picture(os.path.join(args.web, name + ".rgba"))
        capture = np.asarray(Image.open(os.path.join(args.capture, name + ".png")).convert("RGB"))
        lonely, same, lit_web, lit_capture = compare(web, capture)
        verdict = "ok" if lonely <= args.allow and same >= args.alike and lit_web > 0 else "FAIL"
        failed |= verdict != "ok"
        print(f"{verdict} tick {tick}: {same:.4%} of pixels alike, lit {lit_web} web / "
              f"{lit_capture} capture, {lonely:.4%} of lit pixels without a partner "
              f"within 1 px (allowed {args.allow:.2%}, alike at least {args.alike:.1%})")
        if args.save:
            os.makedirs(args.save, exist_ok=True)
            Image.fromarray(np.ascontiguousarray(web)).save(os.path.join(args.save, name + ".png"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
