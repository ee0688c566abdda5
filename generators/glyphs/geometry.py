"""Exact predicates on points with integer coordinates. Orientation is taken
in the glyph set's own axes (y downwards), so a positive area is a turn from
+x towards +y."""


def orient(o, a, b):
    """Twice the signed area of the triangle o, a, b."""
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def ring_area2(points):
    """Twice the signed area of a closed ring of points."""
    total = 0
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        total += x0 * y1 - x1 * y0
    return total


def on_segment(p, a, b):
    """p lies on the closed segment a-b (p collinear with it)."""
    return (min(a[0], b[0]) <= p[0] <= max(a[0], b[0]) and
            min(a[1], b[1]) <= p[1] <= max(a[1], b[1]))


def segments_meet(a, b, c, d):
    """The closed segments a-b and c-d have a point in common."""
    d1 = orient(c, d, a)
    d2 = orient(c, d, b)
    d3 = orient(a, b, c)
    d4 = orient(a, b, d)
    if ((d1 > 0 and d2 < 0) or (d1 < 0 and d2 > 0)) and ((d3 > 0 and d4 < 0) or (d3 < 0 and d4 > 0)):
        return True
    if d1 == 0 and on_segment(a, c, d):
        return True
    if d2 == 0 and on_segment(b, c, d):
        return True
    if d3 == 0 and on_segment(c, a, b):
        return True
    if d4 == 0 and on_segment(d, a, b):
        return True
    return False


def segments_clash(a, b, c, d):
    """Two segments of one glyph's boundary clash: they meet anywhere except
    at one shared end point, where they only touch."""
    shared = {a, b} & {c, d}
    if not shared:
        return segments_meet(a, b, c, d)
    if len(shared) == 2:
        return True
    s = shared.pop()
    p = b if a == s else a
    q = d if c == s else c
    # Only an overlap along a common line is a clash.
    return orient(s, p, q) == 0 and (p[0] - s[0]) * (q[0] - s[0]) + (p[1] - s[1]) * (q[1] - s[1]) > 0


def in_triangle(p, a, b, c):
    """p lies inside or on the border of the positively turning triangle a, b, c."""
    return orient(a, b, p) >= 0 and orient(b, c, p) >= 0 and orient(c, a, p) >= 0


def in_cone(prev, vertex, nxt, p):
    """The direction from vertex towards p points strictly into the filled
    side of a boundary that runs prev -> vertex -> nxt with the filled side
    on its left."""
    left_of_in = orient(prev, vertex, p) > 0
    left_of_out = orient(vertex, nxt, p) > 0
    if orient(prev, vertex, nxt) >= 0:
        return left_of_in and left_of_out
    return left_of_in or left_of_out
