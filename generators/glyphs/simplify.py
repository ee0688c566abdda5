"""Turns flattened contours into rings of integer points and thins them out
while keeping every ring simple and the rings apart, so that the filled
shape keeps its topology."""
import math

from geometry import in_triangle, orient, segments_clash


def quantise(contour):
    """Rounds a flattened contour to integer points and drops repeated
    points, zero-width spikes and points on a straight run."""
    ring = []
    for x, y in contour:
        p = (math.floor(x + 0.5), math.floor(y + 0.5))
        if not ring or ring[-1] != p:
            ring.append(p)
    while len(ring) > 1 and ring[-1] == ring[0]:
        ring.pop()
    changed = True
    while changed and len(ring) >= 3:
        changed = False
        i = 0
        while i < len(ring) and len(ring) >= 3:
            n = len(ring)
            prev, p, nxt = ring[i - 1], ring[i], ring[(i + 1) % n]
            if prev == nxt:
                # A spike out and back: both its points go.
                for j in sorted({i, (i + 1) % n}, reverse=True):
                    del ring[j]
                changed = True
                continue
            if orient(prev, p, nxt) == 0:
                del ring[i]
                changed = True
                continue
            i += 1
    return ring


def ring_edges(rings):
    for r, ring in enumerate(rings):
        n = len(ring)
        for i in range(n):
            yield r, i, ring[i], ring[(i + 1) % n]


def clashes(rings):
    """Every pair of boundary edges that clash; empty for a clean glyph."""
    edges = list(ring_edges(rings))
    found = []
    for e in range(len(edges)):
        r1, i1, a, b = edges[e]
        n1 = len(rings[r1])
        for f in range(e + 1, len(edges)):
            r2, i2, c, d = edges[f]
            if r1 == r2 and (i2 == (i1 + 1) % n1 or i1 == (i2 + 1) % n1):
                continue
            if (max(c[0], d[0]) < min(a[0], b[0]) or min(c[0], d[0]) > max(a[0], b[0]) or
                    max(c[1], d[1]) < min(a[1], b[1]) or min(c[1], d[1]) > max(a[1], b[1])):
                continue
            if segments_clash(a, b, c, d):
                found.append((edges[e], edges[f]))
    return found


def untangle(rings, reach=4):
    """Rounding can tie a tiny knot where a ring doubles back on itself
    within a few points; the points inside such a knot go. Any other clash
    is left for the caller to report."""
    while True:
        found = clashes(rings)
        if not found:
            return rings
        (r1, i1, _, _), (r2, i2, _, _) = found[0]
        n = len(rings[r1])
        gap = (i2 - i1) % n
        if r1 != r2 or min(gap, n - gap) > reach or n - reach < 3:
            return rings
        if gap > n - gap:
            i1, i2 = i2, i1
            gap = n - gap
        drop = {(i1 + k) % n for k in range(1, gap + 1)}
        rings[r1] = [p for k, p in enumerate(rings[r1]) if k not in drop]


def _distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2
    t = max(0.0, min(1.0, t))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


class _Ring:
    def __init__(self, points):
        self.source = points          # the quantised ring before thinning
        self.keep = list(range(len(points)))  # source positions still in the ring
        self.errors = {}              # chord error by the source positions it joins

    def points(self):
        return [self.source[k] for k in self.keep]

    def removal_error(self, i):
        """How far the source path strays from the chord that would replace
        kept point i and its two edges."""
        n = len(self.keep)
        a = self.keep[i - 1]
        b = self.keep[(i + 1) % n]
        if (a, b) not in self.errors:
            self.errors[(a, b)] = self._chord_error(a, b)
        return self.errors[(a, b)]

    def _chord_error(self, a, b):
        pa, pb = self.source[a], self.source[b]
        m = len(self.source)
        worst = 0.0
        k = (a + 1) % m
        while k != b:
            worst = max(worst, _distance(self.source[k], pa, pb))
            k = (k + 1) % m
        return worst


def _removal_keeps_topology(rings, r, i):
    """Whether kept point i of ring r can go: the triangle it cuts off holds
    no other point and the chord that replaces its edges clashes with no
    other edge, so every ring stays simple and apart from the others."""
    ring = rings[r].points()
    n = len(ring)
    if n <= 3:
        return False
    before, after = (i - 1) % n, (i + 1) % n
    u, v, w = ring[before], ring[i], ring[after]
    turn = orient(u, v, w)
    a, b, c = (u, v, w) if turn > 0 else (u, w, v)
    for s, other in enumerate(rings):
        pts = ring if s == r else other.points()
        m = len(pts)
        for j in range(m):
            own = s == r
            if turn != 0 and not (own and j in (before, i, after)) and in_triangle(pts[j], a, b, c):
                return False
            if own and j in (before, i):
                continue
            if segments_clash(u, w, pts[j], pts[(j + 1) % m]):
                return False
    return True


def thin(contours, tolerance, budget_for):
    """Thins the quantised rings of one glyph. Points go while the outline
    moves by at most tolerance units, and further, least visible first,
    until the glyph fits the budget that budget_for(rings) allows."""
    rings = [_Ring(c) for c in contours]
    while True:
        total = sum(len(r.keep) for r in rings)
        over = total > budget_for([r.points() for r in rings])
        candidates = []
        for r, ring in enumerate(rings):
            if len(ring.keep) <= 3:
                continue
            for i in range(len(ring.keep)):
                candidates.append((ring.removal_error(i), r, i))
        candidates.sort()
        removed = False
        for error, r, i in candidates:
            if error > tolerance and not over:
                break
            if _removal_keeps_topology(rings, r, i):
                del rings[r].keep[i]
                removed = True
                break
        if not removed:
            if over:
                raise ValueError("glyph cannot be thinned to its budget")
            return [r.points() for r in rings]

