"""The glyph-set blob: a header with the glyph count and the byte size of
the records, then one record per glyph (point count, triangle count, the
points as signed byte pairs, the triangles as byte triples)."""
import struct


def encode_record(points, triangles):
    out = bytearray(struct.pack("<bb", len(points), len(triangles)))
    for x, y in points:
        out += struct.pack("<bb", x, y)
    for tri in triangles:
        out += bytes(tri)
    return bytes(out)


# The record after the last glyph: no points, no triangles. No character
# maps to it.
EMPTY_RECORD = bytes([0xFF, 0x00])


def encode_set(records):
    body = b"".join(records)
    return struct.pack("<iI", len(records), len(body)) + body


def decode_set(blob):
    """The records of a blob as (points, triangles) lists, for checking."""
    count, size = struct.unpack_from("<iI", blob, 0)
    if size != len(blob) - 8:
        raise ValueError("header size %d, records %d bytes" % (size, len(blob) - 8))
    at = 8
    glyphs = []
    for _ in range(count):
        p, t = struct.unpack_from("<bb", blob, at)
        at += 2
        pn, tn = max(p, 0), max(t, 0)
        points = [struct.unpack_from("<bb", blob, at + 2 * i) for i in range(pn)]
        at += 2 * pn
        triangles = [tuple(blob[at + 3 * i: at + 3 * i + 3]) for i in range(tn)]
        at += 3 * tn
        glyphs.append((p, t, points, triangles))
    if at != len(blob):
        raise ValueError("%d bytes left after the records" % (len(blob) - at))
    return glyphs
