"""Reads the outlines of a TrueType face and turns them into closed polygons
in glyph-set font units: x to the right, y downwards, the baseline at y = 0."""
import math

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

# Length, in font units of the glyph set, of one segment of a flattened curve.
FLATTEN_STEP = 1.0


class FlatteningPen(BasePen):
    """Collects each contour as a list of points, curves cut into short lines."""

    def __init__(self, glyph_set, transform):
        super().__init__(glyph_set)
        self.transform = transform
        self.contours = []
        self.current = None

    def _add(self, p):
        self.current.append(self.transform(p))

    def _segments(self, points):
        length = sum(math.dist(self.transform(a), self.transform(b)) for a, b in zip(points, points[1:]))
        return max(2, math.ceil(length / FLATTEN_STEP))

    def _moveTo(self, p):
        self.current = [self.transform(p)]

    def _lineTo(self, p):
        self._add(p)

    def _qCurveToOne(self, p1, p2):
        p0 = self._getCurrentPoint()
        n = self._segments([p0, p1, p2])
        for i in range(1, n + 1):
            t = i / n
            u = 1 - t
            self._add((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                       u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        n = self._segments([p0, p1, p2, p3])
        for i in range(1, n + 1):
            t = i / n
            u = 1 - t
            self._add((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                       u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))

    def _closePath(self):
        if len(self.current) > 1 and self.current[-1] == self.current[0]:
            self.current.pop()
        self.contours.append(self.current)
        self.current = None

    _endPath = _closePath


def open_face(path):
    face = TTFont(path)
    return face, face.getGlyphSet(), face.getBestCmap()


def glyph_contours(glyph_set, cmap, char, scale_x, scale_y, right_limit):
    """The contours of one character, flattened, in glyph-set units (floats).
    A glyph wider than the byte range allows is moved left until its right
    side lies at right_limit; its shape is kept."""
    name = cmap[ord(char)]
    probe = FlatteningPen(glyph_set, lambda p: (p[0] * scale_x, -p[1] * scale_y))
    glyph_set[name].draw(probe)
    right = max(x for contour in probe.contours for x, _ in contour)
    shift = 0.0
    if right > right_limit:
        shift = math.floor(right_limit - right)
    if shift == 0.0:
        return probe.contours
    return [[(x + shift, y) for x, y in contour] for contour in probe.contours]
