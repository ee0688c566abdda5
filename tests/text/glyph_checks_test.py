#!/usr/bin/python3
"""The glyph generator's triangulation and the checks that guard it, on
small shapes whose faults are known."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "generators", "glyphs"))

from check import check_glyph, outline_edges  # noqa: E402
from glyphset import decode_set  # noqa: E402
from make_glyphs import CHARSET, DEFAULT_FONT  # noqa: E402
from simplify import quantise, thin  # noqa: E402
from triangulate import triangulate  # noqa: E402

# Rings turn positively for filled outlines and negatively for holes
# (axes with y downwards).
SQUARE = [(0, 0), (20, 0), (20, 20), (0, 20)]
HOLE = [(5, 5), (5, 15), (15, 15), (15, 5)]
SECOND_HOLE = [(17, 2), (17, 4), (19, 4), (19, 2)]
ISLAND = [(40, 0), (50, 0), (45, 10)]


class Triangulation(unittest.TestCase):
    def test_filled_shapes_with_holes_pass_every_check(self):
        for rings in ([SQUARE], [SQUARE, HOLE], [SQUARE, HOLE, SECOND_HOLE], [SQUARE, HOLE, ISLAND]):
            points, triangles = triangulate(rings)
            check_glyph("x", rings, points, triangles)
            holes = sum(1 for r in rings if r in (HOLE, SECOND_HOLE))
            pieces = len(rings) - holes
            self.assertEqual(len(triangles), len(points) + 2 * holes - 2 * pieces)
            self.assertEqual(len(outline_edges(triangles)), len(points))

    def test_checks_catch_broken_triangulations(self):
        points, triangles = triangulate([SQUARE, HOLE])
        flipped = [(t[0], t[2], t[1]) if k == 0 else t for k, t in enumerate(triangles)]
        a, b, c = triangles[0]
        cases = {
            "flipped": flipped,
            "missing triangle": triangles[1:],
            "overlap": triangles + [triangles[0]],
            "degenerate": triangles + [(a, a, b)],
        }
        for name, broken in cases.items():
            with self.subTest(name), self.assertRaises(ValueError):
                check_glyph("x", [SQUARE, HOLE], points, broken)


class Thinning(unittest.TestCase):
    def test_drops_straight_runs_and_keeps_rings_apart(self):
        ring = quantise([(0.2, 0.1), (5, 0), (10, 0), (10, 10), (5, 10.2), (0, 10)])
        self.assertEqual(ring, [(0, 0), (10, 0), (10, 10), (0, 10)])
        # The bump holds a hole: flattening it would leave the hole outside,
        # however loose the tolerance.
        outer = [(0, 0), (10, 0), (20, -5), (30, 0), (30, 30), (0, 30)]
        hole = [(19, -3), (19, -1), (21, -1), (21, -3)]
        rings = thin([outer, hole], 6.0, lambda _: 127)
        self.assertIn((20, -5), rings[0])
        points, triangles = triangulate(rings)
        check_glyph("x", rings, points, triangles)


DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")


class LetterR(unittest.TestCase):
    """The r of both committed sets: its arm ends well above the baseline,
    where the n's leg (and the face's own r's) runs down to it, and it
    spans what the face's r spans, so that lines keep their pen paths."""

    def glyph(self, name, char):
        with open(os.path.join(DATA, name), "rb") as f:
            _, _, points, _ = decode_set(f.read())[CHARSET.index(char)]
        return points

    def test_arm_ends_above_the_baseline_within_the_face_extent(self):
        for name in ("glyphs.bin", "glyphs-all-pages.bin"):
            with self.subTest(name):
                r, n = self.glyph(name, "r"), self.glyph(name, "n")
                # Right of the stem, the lowest point (y grows downwards).
                self.assertLess(max(y for x, y in r if x > 28), -25)
                self.assertGreater(max(y for x, y in n if x > 28), -5)
                if not os.path.exists(DEFAULT_FONT):
                    continue
                # The face's r as the generator makes it without reshaping.
                import make_glyphs
                from outline import open_face
                _, glyph_set, cmap = open_face(DEFAULT_FONT)
                reshaped = make_glyphs.RESHAPED
                make_glyphs.RESHAPED = {}
                try:
                    face, _ = make_glyphs.make_glyph(glyph_set, cmap, "r")
                finally:
                    make_glyphs.RESHAPED = reshaped
                self.assertEqual((min(x for x, _ in r), max(x for x, _ in r)),
                                 (min(x for x, _ in face), max(x for x, _ in face)))

if __name__ == "__main__":
    unittest.main()
