#!/usr/bin/python3
"""Makes the intro's glyph set from a TrueType face.

For each character of the font's character set, in order: the outline is
flattened, scaled to the glyph set's byte-sized font units (baseline at
y = 0, y downwards, capitals about 115 units high), rounded to integer
points, thinned to at most 127 points, and the filled shape with its holes
is triangulated. The r is reshaped first, so that its outline reads as r
and not as n (letter_r.py). Every glyph is checked (the triangles cover
the shape exactly, none is degenerate or flipped, the border the font
builder finds is the outline) and the whole blob is read back before it
is written.

    make_glyphs.py [--set default|all-pages] [--font FILE] [--out FILE] [--check]

--set all-pages makes the extended set of the intro that shows every page:
the default set's glyphs, then the accented letters and signs of the
Spanish and Catalan pages, in the same record form.
--check regenerates and compares with the existing file instead of writing.
The file is data/glyphs.bin (data/glyphs-all-pages.bin for the extended
set) of the repository unless --out names another.
Without it the set is made twice and written only when both runs agree.
"""
import argparse
import os
import sys

from check import check_glyph
from glyphset import EMPTY_RECORD, decode_set, encode_record, encode_set
from letter_r import shape_r
from outline import glyph_contours, open_face
from simplify import clashes, quantise, thin, untangle
from triangulate import components, triangulate

DEFAULT_FONT = "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"

CHARSET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890?!.|:"
# What the extended set adds after CHARSET, as Latin-1 bytes: the accented
# letters of Spanish and Catalan, Catalan's middle dot (between two l), the
# comma, the apostrophe and the hyphen.
EXTRA = "\u00e0\u00e1\u00e8\u00e9\u00ed\u00ef\u00f2\u00f3\u00fa\u00fc\u00f1\u00e7\u00b7,'-"
# Each set: its characters and the file it is written to under data/.
SETS = {
    "default": (CHARSET, "glyphs.bin"),
    "all-pages": (CHARSET + EXTRA, "glyphs-all-pages.bin"),
}

# Face units to glyph-set units: the face's capitals stand about 754 units
# tall, the glyph set's 115. The face runs wide, so it is condensed to four
# fifths of its width, which gives the set's letters their usual extents
# (a capital A about 95 units across) and keeps lines of two dozen
# characters on screen.
SCALE_Y = 115.0 / 754.0
SCALE_X = SCALE_Y * 0.8
# Letters whose outline is reshaped before it is rounded (see letter_r.py).
RESHAPED = {"r": shape_r}
# The rightmost x a glyph may reach; wider glyphs are moved left.
RIGHT_LIMIT = 125.0
# How far, in glyph-set units, thinning may move the outline.
TOLERANCE = 1.1


def triangle_budget(rings):
    """The most points the rings may keep so that both the points and the
    triangles (points + 2 per hole - 2 per filled piece) fit a record."""
    pieces = components(rings)
    holes = sum(len(h) for _, h in pieces)
    return min(127, 127 - 2 * holes + 2 * len(pieces))


def make_glyph(glyph_set, cmap, char):
    contours = glyph_contours(glyph_set, cmap, char, SCALE_X, SCALE_Y, RIGHT_LIMIT)
    if char in RESHAPED:
        contours = RESHAPED[char](contours)
    rings = [quantise(c) for c in contours]
    rings = [r for r in rings if len(r) >= 3]
    rings = untangle(rings)
    faults = clashes(rings)
    if faults:
        raise ValueError("glyph %r: rounded outline crosses itself at %s" % (char, faults[0]))
    rings = thin(rings, TOLERANCE, triangle_budget)
    points, triangles = triangulate(rings)
    check_glyph(char, rings, points, triangles)
    return points, triangles


def make_set(font, charset):
    _, glyph_set, cmap = open_face(font)
    records = []
    glyphs = []
    for char in charset:
        points, triangles = make_glyph(glyph_set, cmap, char)
        glyphs.append((points, triangles))
        records.append(encode_record(points, triangles))
    records.append(EMPTY_RECORD)
    blob = encode_set(records)

    decoded = decode_set(blob)
    if len(decoded) != len(charset) + 1:
        raise ValueError("blob holds %d records" % len(decoded))
    for (points, triangles), (p, t, dp, dt) in zip(glyphs, decoded):
        if (p, t, dp, dt) != (len(points), len(triangles), points, [tuple(x) for x in triangles]):
            raise ValueError("a record does not read back as written")
    if decoded[-1][:2] != (-1, 0):
        raise ValueError("the last record is not the empty glyph")
    return blob, glyphs


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--set", choices=sorted(SETS), default="default")
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--out")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    charset, name = SETS[args.set]
    if args.out is None:
        root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        args.out = os.path.join(root, "data", name)

    blob, glyphs = make_set(args.font, charset)
    if not args.check:
        # The committed file is what --check compares with, so a written
        # set must come out the same on every run.
        again, _ = make_set(args.font, charset)
        if again != blob:
            sys.exit("make_glyphs: two runs gave different bytes")

    points = sum(len(p) for p, _ in glyphs)
    triangles = sum(len(t) for _, t in glyphs)
    largest = max(glyphs, key=lambda g: len(g[0]))
    summary = "%d glyphs, %d points, %d triangles, largest %d points %d triangles, %d bytes" % (
        len(glyphs), points, triangles, len(largest[0]), len(largest[1]), len(blob))
    if args.check:
        with open(args.out, "rb") as f:
            if f.read() != blob:
                sys.exit("make_glyphs: %s differs from a fresh run" % args.out)
        print("make_glyphs: %s is up to date (%s)" % (args.out, summary))
        return
    with open(args.out, "wb") as f:
        f.write(blob)
    print("make_glyphs: wrote %s (%s)" % (args.out, summary))


if __name__ == "__main__":
    main()
