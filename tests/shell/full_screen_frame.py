#!/usr/bin/python3
"""Checks a screenshot of the full-screen intro against the capture tool's
frames: the picture fills the largest centred rectangle of its 4:3 shape,
scaled from 640x480, and the bars beside or above it are black.

The screenshot is taken at about a tick, not at an exact one, so it is
compared with the captured frames of a range of ticks scaled to the
rectangle, and the closest one must match within the tolerance of the
scaling filter."""
import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

PICTURE = (640, 480)


def picture_rect(width, height):
    """Left, top, width and height of the picture on a screen, top row first."""
    if width * PICTURE[1] > height * PICTURE[0]:
        w, h = height * PICTURE[0] // PICTURE[1], height
    else:
        w, h = width, width * PICTURE[1] // PICTURE[0]
    left = (width - w) // 2
    bottom = (height - h) // 2  # the GL window's rows count from the bottom
    return left, height - bottom - h, w, h


def captured_frames(capture, first, last, out):
    ticks = list(range(first, last + 1, 2))
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    subprocess.run([capture, "--ticks", ",".join(map(str, ticks)), "--out", out], check=True,
                   env=env, stdout=subprocess.DEVNULL)
    for tick in ticks:
        yield tick, Image.open(os.path.join(out, "tick-%04d.png" % tick)).convert("RGB")


def off_fraction(a, b, tolerance):
    return (np.abs(a - b).max(axis=2) > tolerance).mean()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("screenshot")
    parser.add_argument("--capture", required=True, help="the invtro-capture executable")
    parser.add_argument("--ticks", default="850-1100", help="FIRST-LAST, the range to look in")
    parser.add_argument("--tolerance", type=int, default=64)
    parser.add_argument("--max-fraction", type=float, default=0.004)
    args = parser.parse_args()
    first, last = map(int, args.ticks.split("-"))

    screen = np.asarray(Image.open(args.screenshot).convert("RGB"), dtype=np.int16)
    height, width = screen.shape[:2]
    left, top, w, h = picture_rect(width, height)
    inside = screen[top:top + h, left:left + w]
    bars = screen.copy()
    bars[top:top + h, left:left + w] = 0
    print("screen %dx%d, picture %dx%d at (%d, %d), scale %.3f"
          % (width, height, w, h, left, top, w / PICTURE[0]))
    ok = True
    if bars.max() > 8:
        print("FAIL: the bars are not black (brightest %d)" % bars.max())
        ok = False

    # The unscaled picture in the lower-left corner is what a full screen
    # larger than the picture used to show.
    corner = screen[height - PICTURE[1]:, :PICTURE[0]]
    best = (None, 1.0)
    best_corner = 1.0
    with tempfile.TemporaryDirectory() as out:
        for tick, frame in captured_frames(args.capture, first, last, out):
            scaled = np.asarray(frame.resize((w, h), Image.BILINEAR), dtype=np.int16)
            fraction = off_fraction(inside, scaled, args.tolerance)
            if fraction < best[1]:
                best = (tick, fraction)
            if corner.shape[:2] == (PICTURE[1], PICTURE[0]):
                unscaled = np.asarray(frame, dtype=np.int16)
                best_corner = min(best_corner, off_fraction(corner, unscaled, args.tolerance))
    tick, fraction = best
    print("closest frame: tick %s, %.4f%% of the pixels off" % (tick, 100 * fraction))
    if fraction > args.max_fraction:
        print("FAIL: the screen is not the frame scaled to the rectangle")
        ok = False
    if (w, h) != PICTURE and best_corner <= args.max_fraction:
        print("FAIL: the picture sits unscaled in a corner")
        ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
