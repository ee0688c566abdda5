"""Triangulates the filled shape of one glyph, holes included. Holes are
joined to their outer ring by bridges (each bridge is walked once in each
direction, so its side ends up shared by two triangles), then the joined
ring is cut into ears. Points are shared by index throughout."""
from geometry import in_cone, in_triangle, orient, ring_area2, segments_clash


def _contains(ring, p):
    """Even-odd test of point p against a ring (p is not on the ring)."""
    inside = False
    n = len(ring)
    for i in range(n):
        (x0, y0), (x1, y1) = ring[i], ring[(i + 1) % n]
        if (y0 > p[1]) != (y1 > p[1]):
            # x of the crossing compared with p[0], without division
            lhs = (p[0] - x0) * (y1 - y0)
            rhs = (x1 - x0) * (p[1] - y0)
            if (lhs < rhs) == (y1 > y0):
                inside = not inside
    return inside


def components(rings):
    """Groups the rings into filled pieces: (outer ring number, hole ring
    numbers). An outer ring turns positively, a hole negatively; a hole
    belongs to the smallest outer ring around it."""
    areas = [ring_area2(r) for r in rings]
    outers = [k for k in range(len(rings)) if areas[k] > 0]
    pieces = {k: [] for k in outers}
    for h in range(len(rings)):
        if areas[h] > 0:
            continue
        around = [k for k in outers if _contains(rings[k], rings[h][0])]
        if not around:
            raise ValueError("hole outside every outer ring")
        pieces[min(around, key=lambda k: areas[k])].append(h)
    for k in outers:
        for other in outers:
            if other != k and _contains(rings[other], rings[k][0]):
                raise ValueError("a filled island inside a hole is not handled")
    return [(k, pieces[k]) for k in outers]


def _bridge(points, ring, hole, obstacles):
    """Joins one hole (a list of point indices) into the ring by the
    shortest bridge that crosses nothing and runs inside the shape."""
    counts = {}
    for idx in ring:
        counts[idx] = counts.get(idx, 0) + 1
    candidates = []
    for hi, h in enumerate(hole):
        for ri, r in enumerate(ring):
            if counts[r] > 1:
                continue
            d = (points[h][0] - points[r][0]) ** 2 + (points[h][1] - points[r][1]) ** 2
            candidates.append((d, hi, ri))
    candidates.sort()
    n, m = len(ring), len(hole)
    for _, hi, ri in candidates:
        h, r = hole[hi], ring[ri]
        ph, pr = points[h], points[r]
        if not in_cone(points[ring[ri - 1]], pr, points[ring[(ri + 1) % n]], ph):
            continue
        if not in_cone(points[hole[hi - 1]], ph, points[hole[(hi + 1) % m]], pr):
            continue
        if any(segments_clash(pr, ph, points[a], points[b]) for a, b in obstacles):
            continue
        joined = ring[:ri + 1] + hole[hi:] + hole[:hi] + [h, r] + ring[ri + 1:]
        return joined, (r, h)
    raise ValueError("no bridge found for a hole")


def _ear_clip(points, ring):
    """Cuts a positively turning ring (which may pass a bridge point twice)
    into positively turning triangles."""
    ring = list(ring)
    triangles = []
    start = 0
    while len(ring) > 3:
        n = len(ring)
        for step in range(n):
            i = (start + step) % n
            a, b, c = ring[i - 1], ring[i], ring[(i + 1) % n]
            pa, pb, pc = points[a], points[b], points[c]
            if orient(pa, pb, pc) <= 0:
                continue
            blocked = False
            for j in range(n):
                p = points[ring[j]]
                if p == pa or p == pb or p == pc:
                    continue
                if in_triangle(p, pa, pb, pc):
                    blocked = True
                    break
            if blocked:
                continue
            triangles.append((a, b, c))
            del ring[i]
            start = i % len(ring)
            break
        else:
            raise ValueError("no ear left to cut")
    a, b, c = ring
    if orient(points[a], points[b], points[c]) <= 0:
        raise ValueError("last triangle is degenerate")
    triangles.append((a, b, c))
    return triangles


def triangulate(rings):
    """Points and triangles of the filled shape bounded by the rings. The
    points are the rings' points in ring order."""
    points = []
    index_rings = []
    for ring in rings:
        index_rings.append(list(range(len(points), len(points) + len(ring))))
        points.extend(ring)
    triangles = []
    for outer, holes in components(rings):
        obstacles = []
        for k in [outer] + holes:
            idx = index_rings[k]
            obstacles += [(idx[i], idx[(i + 1) % len(idx)]) for i in range(len(idx))]
        joined = index_rings[outer]
        # Holes farthest to the right first, ties by ring order.
        order = sorted(holes, key=lambda k: (-max(x for x, _ in rings[k]), k))
        for k in order:
            joined, bridge = _bridge(points, joined, index_rings[k], obstacles)
            obstacles.append(bridge)
        triangles += _ear_clip(points, joined)
    return points, triangles
