"""The r of the glyph set. The face's r is its n with a ball on the stem:
stem, shoulder and a leg that runs down to the baseline into an exit
stroke, as the n's does. Filled, at the face's own sizes, the ball and the
slit between stem and leg tell the two apart; drawn as outlines 20 pixels
tall they do not (the ball is 2 pixels across), and "korvane" reads
"konvane". Thinning is not what loses them: the thinned outline keeps to
the face's within the thinning tolerance (1.1 units, a third of a pixel).

So the r keeps what is the r's own in the face (the stem, the ball, the
notch and the shoulder) and drops what it shares with the n: the leg
ends well above the baseline with a round end, and leans right as it
comes down, as the arm of an r does, until the glyph reaches as far right
as the face's r. Its extent, and with it every line's pen path, stays
the face's."""
import math

# Where the leg ends: this far above the baseline (font units, y down).
ARM_END_Y = -40.0
# The leg is the part of the outline right of this x; the stem is left of it.
STEM_RIGHT_X = 28.0
# The arm leans from this height down.
LEAN_FROM_Y = -60.0
# Points on the round end.
END_STEPS = 24


def _crossings(ring, y, right_of):
    """Where the ring crosses the line at height y right of x = right_of,
    as (index of the edge's first point, x), in ring order."""
    found = []
    n = len(ring)
    for i in range(n):
        (x0, y0), (x1, y1) = ring[i], ring[(i + 1) % n]
        if (y0 - y) * (y1 - y) < 0:
            x = x0 + (y - y0) / (y1 - y0) * (x1 - x0)
            if x > right_of:
                found.append((i, x))
    return found


def _cut_leg(ring):
    """The ring with the leg below ARM_END_Y replaced by a round end from
    the leg's outer side to its inner side."""
    found = _crossings(ring, ARM_END_Y, STEM_RIGHT_X)
    if len(found) != 2:
        raise ValueError("r: the leg crosses height %g %d times" % (ARM_END_Y, len(found)))
    (outer, x_outer), (inner, x_inner) = found
    centre, radius = (x_outer + x_inner) / 2, abs(x_outer - x_inner) / 2
    end = [(centre + radius * math.cos(math.pi * k / END_STEPS),
            ARM_END_Y + radius * math.sin(math.pi * k / END_STEPS)) for k in range(END_STEPS + 1)]
    return ring[:outer + 1] + end + ring[inner + 1:]


def _lean(ring, right):
    """The arm sheared right below LEAN_FROM_Y, by the amount that brings
    the ring's rightmost x to `right`."""
    def moved(a):
        return [(x + a * max(0.0, y - LEAN_FROM_Y) if x > STEM_RIGHT_X else x, y) for x, y in ring]

    low, high = 0.0, 4.0
    for _ in range(60):
        middle = (low + high) / 2
        if max(x for x, _ in moved(middle)) > right:
            high = middle
        else:
            low = middle
    return moved(low)


def shape_r(contours):
    """The face's r contours (one ring) as the glyph set's r."""
    if len(contours) != 1:
        raise ValueError("r: the face's r has %d contours" % len(contours))
    ring = contours[0]
    right = max(x for x, _ in ring)
    return [_lean(_cut_leg(ring), right)]
