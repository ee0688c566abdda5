#!/usr/bin/python3
"""Compares a screenshot of the intro's window with captured ticks.

  compare_window.py SCREEN.png X Y WIDTH HEIGHT CAPTURE_DIR [FIRST LAST [OTHER_DIR...]]

The window's client area (X, Y, WIDTH, HEIGHT on the screen) is smaller than
the 640x480 picture, whose viewport starts at the client area's lower-left
corner: it shows the capture's lower-left WIDTH x HEIGHT. The screenshot was
taken at about tick 1000, so it is compared with every captured tick and the
best one must match: at most MAX_FRACTION of the pixels may differ by more
than TOLERANCE (rasterisers differ at line edges), at a tick near 1000
(from FIRST to LAST when given: the ticks the screenshot's time allows).
Captures of the same ticks with other settings (OTHER_DIR, another
language) must match neither within the tolerance nor as well."""
import glob
import os
import sys

import numpy as np
from PIL import Image

TOLERANCE = 96
MAX_FRACTION = 0.01
TICKS = (930, 1100)


def main():
    screen_path, x, y, width, height, capture_dir = sys.argv[1:7]
    x, y, width, height = int(x), int(y), int(width), int(height)
    ticks = (int(sys.argv[7]), int(sys.argv[8])) if len(sys.argv) > 8 else TICKS
    screen = np.asarray(Image.open(screen_path).convert("RGB"), dtype=np.int16)
    client = screen[y:y + height, x:x + width]
    if client.shape[:2] != (height, width) or width > 640 or height > 480:
        print("window %dx%d at %d,%d does not fit" % (width, height, x, y))
        return 1
    lit = np.count_nonzero(client.max(axis=2) > TOLERANCE) / client[..., 0].size
    best = best_match(client, capture_dir)
    if best is None:
        print("no captured ticks in", capture_dir)
        return 1
    fraction, tick = best
    print("client %dx%d, %.1f%% lit; best match tick %d with %.3f%% of pixels differing"
          % (width, height, 100 * lit, tick, 100 * fraction))
    if lit < 0.02:
        print("the window is (nearly) black")
        return 1
    if fraction > MAX_FRACTION or not ticks[0] <= tick <= ticks[1]:
        return 1
    for other in sys.argv[9:]:
        unlike = best_match(client, other)
        if unlike is None:
            print("no captured ticks in", other)
            return 1
        print("%s: best match tick %d with %.3f%% of pixels differing"
              % (other, unlike[1], 100 * unlike[0]))
        if unlike[0] <= MAX_FRACTION or unlike[0] <= fraction:
            print("the window matches the other capture as well")
            return 1
    return 0


def best_match(client, capture_dir):
    """The fraction of differing pixels and the tick of the captured picture
    most like the client area, or None without captures."""
    height, width = client.shape[:2]
    best = None
    for path in sorted(glob.glob(os.path.join(capture_dir, "tick-*.png"))):
        picture = np.asarray(Image.open(path).convert("RGB"), dtype=np.int16)
        shown = picture[480 - height:, :width]
        differing = np.count_nonzero(np.abs(shown - client).max(axis=2) > TOLERANCE)
        fraction = differing / (width * height)
        tick = int(os.path.basename(path)[5:-4])
        if best is None or fraction < best[0]:
            best = (fraction, tick)
    return best


if __name__ == "__main__":
    sys.exit(main())
