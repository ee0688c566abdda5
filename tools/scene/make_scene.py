#!/usr/bin/python3
"""Writes the intro's scene stream, data/scene.bin: three materials, no
lights, one camera whose eye moves on three two-key tracks, and three flat
meshes (a floor tile, an arc-shaped ribbon and a diamond) stood upright by a
quarter turn about x. After the 1455 bytes the reader takes come 12 bytes it
never reads. The script reads its output back with a reader of its own and
checks every count, id and value the intro relies on.

    make_scene.py [--out FILE] [--check]

--check makes the stream and compares it with FILE (data/scene.bin of the
repository by default) instead of writing."""
import argparse
import math
import os
import struct
import sys

STREAM_LENGTH = 1455
TRAILER = b"END OF SCENE"

DARK_RED = (45, 16, 16)
LIGHT_GREY = (229, 229, 229)
MATERIAL_COLOURS = [(200, 60, 40), (60, 140, 210), (230, 190, 50)]

CAMERA_IDS = (1, 255, 2, 255)
EYE_FROM = (-180.0, 90.0, -160.0)
EYE_TO = (-120.0, 60.0, -220.0)
TARGET = (15.3154, -0.258721, 22.6131)

QUARTER = math.sqrt(0.5)


def arc_ribbon():
    """Twenty spokes across a ring from 0 to 270 degrees, inner radius 20,
    outer 32: 40 vertices and 38 faces in the plane y = 0."""
    vertices = []
    for i in range(20):
        a = math.radians(270.0 * i / 19)
        for r in (20.0, 32.0):
            vertices.append((r * math.cos(a), 0.0, r * math.sin(a)))
    faces = []
    for i in range(19):
        faces.append((2 * i, 2 * i + 2, 2 * i + 1))
        faces.append((2 * i + 1, 2 * i + 2, 2 * i + 3))
    return vertices, faces


# (node id, material, position, rotation as x y z w, vertices, faces)
TILE = ([(-40.0, 0.0, -40.0), (40.0, 0.0, -40.0), (40.0, 0.0, 40.0), (-40.0, 0.0, 40.0)],
        [(0, 2, 1), (0, 3, 2)])
DIAMOND = ([(0.0, 0.0, -18.0), (12.0, 0.0, 0.0), (0.0, 0.0, 18.0), (-12.0, 0.0, 0.0)],
           [(0, 2, 1), (0, 3, 2)])
OBJECTS = [
    (0, 0, (0.0, -40.0, 0.0), (QUARTER, 0.0, 0.0, QUARTER)) + TILE,
    (3, 1, (0.0, 0.0, 10.0), (-QUARTER, 0.0, 0.0, QUARTER)) + arc_ribbon(),
    (4, 2, (30.0, 10.0, 20.0), (QUARTER, 0.0, 0.0, QUARTER)) + DIAMOND,
]
OBJECT_FLAGS = 0x0012  # mesh data, display lists


class Writer:
    def __init__(self):
        self.out = bytearray()

    def byte(self, v):
        self.out += struct.pack("<B", v)

    def word(self, v):
        self.out += struct.pack("<H", v)

    def float(self, v):
        self.out += struct.pack("<f", v)

    def constant(self, v):
        self.byte(1)
        self.float(v)

    def constants(self, values):
        for v in values:
            self.constant(v)

    def track(self, start, end):
        """Two keys from time 0 to 100 in mode 2; the first key leaves and the
        second arrives with the change of value as tangent."""
        change = end - start
        self.byte(2)
        self.byte(2)
        self.float(0.0)
        self.float(100.0)
        for time, value, tan_in, tan_out in ((0.0, start, 0.0, change), (100.0, end, change, 0.0)):
            for v in (time, value, tan_in, tan_out):
                self.float(v)


def build():
    w = Writer()
    w.byte(len(MATERIAL_COLOURS))
    w.byte(0)
    w.byte(1)
    w.byte(len(OBJECTS))
    w.constants((0.1, 0.1, 0.1))  # first header vector
    w.constants((0.0, 0.0, 0.0))  # second header vector
    for colour in MATERIAL_COLOURS:
        w.word(0x0002)
        w.constants((25.0, 5.0, 1.0))
        for rgb in (DARK_RED, colour, LIGHT_GREY):
            w.constants([c / 255.0 for c in rgb])
    for node in CAMERA_IDS:
        w.byte(node)
    for start, end in zip(EYE_FROM, EYE_TO):
        w.track(start, end)
    w.constants(TARGET)
    w.constants((1.0, 10000.0, 45.0, 0.0))  # zNear, zFar, fov, roll
    w.constants((0.0, 0.0, 1.0, 1.0))  # camera parameters
    for node, material, position, rotation, vertices, faces in OBJECTS:
        w.word(OBJECT_FLAGS)
        w.byte(node)
        w.byte(255)
        w.byte(material)
        w.word(len(vertices))
        w.word(len(faces))
        w.constants(position)
        w.constants((0.0, 0.0, 0.0))  # auxiliary vector
        w.constants((1.0, 1.0, 1.0))  # scale
        w.constants(rotation)
        for vertex in vertices:
            for v in vertex:
                w.float(v)
        for face in faces:
            for index in face:
                w.word(index)
    require(len(w.out) == STREAM_LENGTH, "the stream is %d bytes" % len(w.out))
    return bytes(w.out) + TRAILER


class Reader:
    """Reads the stream back the way the intro does, recording the tracks."""

    def __init__(self, data):
        self.data = data
        self.at = 0
        self.tracks = []

    def take(self, fmt):
        (v,) = struct.unpack_from(fmt, self.data, self.at)
        self.at += struct.calcsize(fmt)
        return v

    def anim(self):
        tag = self.take("<B")
        if tag == 1:
            return self.take("<f")
        mode, first, last = self.take("<B"), self.take("<f"), self.take("<f")
        keys = [tuple(self.take("<f") for _ in range(4)) for _ in range(tag)]
        self.tracks.append((mode, first, last, keys))
        return None

    def vec(self, n=3):
        return [self.anim() for _ in range(n)]


def require(condition, what):
    """A check that holds under python -O too."""
    if not condition:
        raise ValueError(what)


def near(a, b, eps=1e-5):
    return abs(a - b) <= eps * max(1.0, abs(b))


def check(data):
    r = Reader(data)
    counts = [r.take("<B") for _ in range(4)]
    require(counts == [3, 0, 1, 3], "counts %s" % counts)
    r.vec()
    r.vec()
    for colour in MATERIAL_COLOURS:
        require(r.take("<H") == 0x0002, "a material's flags")
        shine = r.vec()
        require(all(near(a, b) for a, b in zip(shine, (25.0, 5.0, 1.0))), "a material's shine")
        for rgb in (DARK_RED, colour, LIGHT_GREY):
            require(all(near(a, c / 255.0) for a, c in zip(r.vec(), rgb)), "a material's colours")
    require(tuple(r.take("<B") for _ in range(4)) == CAMERA_IDS, "the camera ids")
    require(r.vec() == [None, None, None], "the eye is three tracks")
    require(all(near(a, b) for a, b in zip(r.vec(), TARGET)), "the camera target")
    require(r.vec(4) == [1.0, 10000.0, 45.0, 0.0], "the camera lens")
    require(r.vec(4) == [0.0, 0.0, 1.0, 1.0], "the camera's fourth vector")
    require(len(r.tracks) == 3, "the eye's tracks")
    for mode, first, last, keys in r.tracks:
        require((mode, first, last, len(keys)) == (2, 0.0, 100.0, 2), "a track's mode or keys")
        (t0, v0, in0, out0), (t1, v1, in1, out1) = keys
        require((t0, t1, in0, out1) == (0.0, 100.0, 0.0, 0.0), "a track's key times")
        require(out0 == in1 and near(out0, v1 - v0), "a track's tangents")
    shapes = []
    for _ in range(3):
        require(r.take("<H") == OBJECT_FLAGS, "an object's flags")
        node, parent, material = r.take("<B"), r.take("<B"), r.take("<B")
        require(parent == 255, "an object with a parent")
        vertex_count, face_count = r.take("<H"), r.take("<H")
        r.vec()
        require(r.vec() == [0.0, 0.0, 0.0], "an object's auxiliary vector")
        require(r.vec() == [1.0, 1.0, 1.0], "an object's scale")
        x, y, z, qw = r.vec(4)
        turn = near(abs(x), QUARTER) and y == 0.0 and z == 0.0 and near(qw, QUARTER)
        require(turn, "an object's quarter turn about x")
        vertices = [[r.take("<f") for _ in range(3)] for _ in range(vertex_count)]
        require(all(abs(v[1]) <= 1e-6 for v in vertices), "vertices in y = 0")
        faces = [[r.take("<H") for _ in range(3)] for _ in range(face_count)]
        require(all(i < vertex_count for f in faces for i in f), "a face index past the vertices")
        used = {i for f in faces for i in f}
        require(used == set(range(vertex_count)), "every vertex on a face")
        shapes.append((node, material, vertex_count, face_count))
    require(shapes == [(0, 0, 4, 2), (3, 1, 40, 38), (4, 2, 4, 2)], "shapes %s" % shapes)
    require(len(r.tracks) == 3, "no track but the eye's")
    require(r.at == STREAM_LENGTH and data[r.at:] == TRAILER, "the stream's length or trailer")


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "data", "scene.bin"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    data = build()
    require(build() == data, "two runs gave different bytes")
    check(data)
    if args.check:
        with open(args.out, "rb") as f:
            if f.read() != data:
                sys.exit("make_scene: %s differs from a fresh run" % args.out)
        print("make_scene: %s is up to date" % args.out)
        return 0
    with open(args.out, "wb") as f:
        f.write(data)
    print("scene.bin %d bytes, %d read" % (len(data), STREAM_LENGTH))
    return 0


if __name__ == "__main__":
    sys.exit(main())
