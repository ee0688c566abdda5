"""Checks one triangulated glyph against the rings it was made from."""
from geometry import orient, ring_area2


def outline_edges(triangles):
    """The border as the font builder finds it: a triangle side is border
    unless some other triangle has the same side in either direction."""
    edges = []
    for t, tri in enumerate(triangles):
        for k in range(3):
            a, b = tri[k], tri[(k + 1) % 3]
            shared = False
            for u, other in enumerate(triangles):
                if u == t:
                    continue
                for d in range(3):
                    c, e = other[d], other[(d + 1) % 3]
                    if (c == a and e == b) or (c == b and e == a):
                        shared = True
                        break
                if shared:
                    break
            if not shared:
                edges.append((a, b))
    return edges


def _interiors_overlap(p, q):
    """Whether two positively turning triangles share interior points,
    by separating axes: they are apart when some side of one has the whole
    other triangle on or beyond it."""
    for s, t in ((p, q), (q, p)):
        for k in range(3):
            a, b = s[k], s[(k + 1) % 3]
            if all(orient(a, b, v) <= 0 for v in t):
                return False
    return True


def check_glyph(char, rings, points, triangles):
    """Raises ValueError naming the fault when the triangulation is not an
    exact, clean cover of the filled shape."""
    def fail(what):
        raise ValueError("glyph %r: %s" % (char, what))

    if len(points) > 127 or len(triangles) > 127:
        fail("%d points and %d triangles do not fit a record" % (len(points), len(triangles)))
    if any(not (-128 <= c <= 127) for p in points for c in p):
        fail("a point lies outside the byte range")
    if len(set(points)) != len(points):
        fail("two points share a position")
    used = {i for tri in triangles for i in tri}
    if used != set(range(len(points))):
        fail("some point belongs to no triangle")

    for tri in triangles:
        if orient(*(points[i] for i in tri)) <= 0:
            fail("triangle %s is degenerate or flipped" % (tri,))

    shape = sum(ring_area2(r) for r in rings)
    covered = sum(orient(*(points[i] for i in tri)) for tri in triangles)
    if shape != covered:
        fail("triangles cover %d half-units, the shape %d" % (covered, shape))

    # The rings' own sides, by point index in ring order (triangulate keeps it).
    ring_sides = []
    base = 0
    for r in rings:
        n = len(r)
        ring_sides += [(base + i, base + (i + 1) % n) for i in range(n)]
        base += n
    directed = {}
    for tri in triangles:
        for k in range(3):
            side = (tri[k], tri[(k + 1) % 3])
            directed[side] = directed.get(side, 0) + 1
    if any(count > 1 for count in directed.values()):
        fail("a side is used twice in one direction")
    for a, b in directed:
        if (b, a) not in directed and (a, b) not in set(ring_sides):
            fail("side %d-%d is neither inner nor on the outline" % (a, b))
    for a, b in ring_sides:
        if (a, b) not in directed or (b, a) in directed:
            fail("outline side %d-%d does not belong to exactly one triangle" % (a, b))

    border = outline_edges(triangles)
    if sorted(border) != sorted(ring_sides):
        fail("the all-pairs border differs from the outline")

    tri_points = [tuple(points[i] for i in tri) for tri in triangles]
    for i in range(len(tri_points)):
        for j in range(i + 1, len(tri_points)):
            if _interiors_overlap(tri_points[i], tri_points[j]):
                fail("triangles %d and %d overlap" % (i, j))
