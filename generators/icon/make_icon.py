#!/usr/bin/python3
"""Writes data/invtro.ico, the application icon of the Windows executable:
two interlocked white rings on black, at 32x32 and 16x16 pixels, as 4-bit
bitmaps with a palette of sixteen greys (readable by every Windows version,
and a seventh of the size of 32-bit images). Deterministic;
reads the file back and checks it.

    make_icon.py [--out FILE] [--check]

--check makes the icon and compares it with FILE (data/invtro.ico of the
checkout by default) instead of writing it."""
import argparse
import math
import pathlib
import struct
import sys

import numpy as np

SIZES = (32, 16)
OUT = pathlib.Path(__file__).resolve().parents[2] / "data" / "invtro.ico"


def coverage(size):
    """Anti-aliased coverage (0..1) of two ring outlines, 4x4 supersampled."""
    sub = 4
    n = size * sub
    ys, xs = np.mgrid[0:n, 0:n]
    x = (xs + 0.5) / n * 2.0 - 1.0
    y = (ys + 0.5) / n * 2.0 - 1.0
    hit = np.zeros((n, n), dtype=bool)
    width = 0.08 if size >= 32 else 0.12
    for cx in (-0.3, 0.3):
        # an ellipse seen slightly from above, like the intro's rings
        r = np.sqrt(((x - cx) / 0.62) ** 2 + (y / 0.82) ** 2)
        hit |= np.abs(r - 1.0) < width
    return hit.reshape(size, sub, size, sub).mean(axis=(1, 3))


BITS = 4
GREYS = 1 << BITS


def bitmap(size):
    """One icon image: BITMAPINFOHEADER, the grey palette, 4-bit rows
    bottom-up (two pixels a byte, the left one in the high nibble), AND mask."""
    level = np.round(coverage(size) * (GREYS - 1)).astype(np.uint8)[::-1]
    pixels = ((level[:, 0::2] << 4) | level[:, 1::2]).tobytes()
    palette = b"".join(bytes((g * 17, g * 17, g * 17, 0)) for g in range(GREYS))
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)  # all opaque: a black ground
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, BITS, 0,
                         len(pixels) + len(mask), 0, 0, GREYS, 0)
    return header + palette + pixels + mask


def icon():
    images = [bitmap(s) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size, size, GREYS, 0, 1, BITS, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def check(data):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind, count) == (0, 1, len(SIZES))
    for i, size in enumerate(SIZES):
        w, h, _, _, planes, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        assert (w, h, planes, bits) == (size, size, 1, BITS)
        assert offset + length <= len(data)
        hsize, bw, bh = struct.unpack_from("<Iii", data, offset)
        assert (hsize, bw, bh) == (40, size, size * 2)
        start = offset + 40 + 4 * GREYS
        packed = data[start:start + size * size // 2]
        lit = [v for b in packed for v in (b >> 4, b & 15)]
        assert 0.1 < sum(1 for v in lit if v >= GREYS // 2) / (size * size) < 0.6, "rings visible"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=OUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    data = icon()
    check(data)
    assert icon() == data, "deterministic"
    if args.check:
        if not args.out.is_file() or args.out.read_bytes() != data:
            sys.exit(f"make_icon: {args.out} differs from a fresh run")
        print(f"make_icon: {args.out} is up to date")
        return 0
    args.out.write_bytes(data)
    check(args.out.read_bytes())
    print(f"wrote {args.out} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
