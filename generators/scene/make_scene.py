#!/usr/bin/python3
"""Writes the intro's scene stream, data/scene.bin: three materials, no
lights, one camera whose eye moves on three two-key tracks, and three flat
meshes (a floor tile, an arc-shaped ribbon and a diamond) stood upright by a
quarter turn about x. After the 1455 bytes the reader takes come 12 bytes it
never reads. The script reads its output back with a reader of its own,
which follows the intro's, and compares what it reads with the scene it
wrote (scene()); then it checks the faces' vertex indices and the length.

    make_scene.py [--out FILE] [--check]

--check makes the stream and compares it with FILE (data/scene.bin of the
repository by default) instead of writing."""
import argparse
import collections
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
MATERIAL_FLAGS = 0x0002  # no map names

# The flag bits the stream's reader acts on; the generator sets none of the
# ones that would make more bytes follow.
MATERIAL_MAP_NAMES = 0x20 | 0x40
OBJECT_MESH = 0x02
OBJECT_UV_SETS = 0x04 | 0x08
OBJECT_INSTANCE = 0x80


# An animated value's track: mode, first and last time, and its keys as
# (time, value, in tangent, out tangent).
Track = collections.namedtuple("Track", "mode first last keys")


def eye_track(start, end):
    """Two keys from time 0 to 100 in mode 2; the first key leaves and the
    second arrives with the change of value as tangent."""
    change = end - start
    return Track(2, 0.0, 100.0, ((0.0, start, 0.0, change), (100.0, end, change, 0.0)))


def scene():
    """The scene as the stream holds it, in the stream's order: what build()
    writes and what Reader.scene() gives back."""
    materials = tuple(
        (MATERIAL_FLAGS, (25.0, 5.0, 1.0),
         tuple(tuple(c / 255.0 for c in rgb) for rgb in (DARK_RED, colour, LIGHT_GREY)))
        for colour in MATERIAL_COLOURS)
    camera = (CAMERA_IDS, tuple(eye_track(a, b) for a, b in zip(EYE_FROM, EYE_TO)), TARGET,
              (1.0, 10000.0, 45.0, 0.0),  # zNear, zFar, fov, roll
              (0.0, 0.0, 1.0, 1.0))  # camera parameters
    objects = tuple(
        (OBJECT_FLAGS, node, 255, material, position,
         (0.0, 0.0, 0.0),  # auxiliary vector
         (1.0, 1.0, 1.0),  # scale
         rotation, tuple(vertices), tuple(faces))
        for node, material, position, rotation, vertices, faces in OBJECTS)
    return {
        "vectors": ((0.1, 0.1, 0.1), (0.0, 0.0, 0.0)),
        "materials": materials,
        "lights": (),
        "cameras": (camera,),
        "objects": objects,
    }


class Writer:
    def __init__(self):
        self.out = bytearray()

    def byte(self, v):
        self.out += struct.pack("<B", v)

    def word(self, v):
        self.out += struct.pack("<H", v)

    def float(self, v):
        self.out += struct.pack("<f", v)

    def value(self, v):
        """An animated value: a constant, or a track of keys."""
        if isinstance(v, Track):
            self.byte(len(v.keys))
            self.byte(v.mode)
            self.float(v.first)
            self.float(v.last)
            for key in v.keys:
                for f in key:
                    self.float(f)
        else:
            self.byte(1)
            self.float(v)

    def values(self, vs):
        for v in vs:
            self.value(v)

    def scene(self, s):
        for part in ("materials", "lights", "cameras", "objects"):
            self.byte(len(s[part]))
        for vector in s["vectors"]:
            self.values(vector)
        for flags, shine, colours in s["materials"]:
            require(flags & MATERIAL_MAP_NAMES == 0, "a material with map names")
            self.word(flags)
            self.values(shine)
            for colour in colours:
                self.values(colour)
        require(not s["lights"], "a light")
        for ids, eye, target, lens, params in s["cameras"]:
            for node in ids:
                self.byte(node)
            for vector in (eye, target, lens, params):
                self.values(vector)
        for flags, node, parent, material, position, aux, scale, rotation, vertices, faces in s[
                "objects"]:
            require(flags & (OBJECT_UV_SETS | OBJECT_INSTANCE) == 0 and flags & OBJECT_MESH,
                    "an object without a mesh of its own, or with texture coordinates")
            self.word(flags)
            for b in (node, parent, material):
                self.byte(b)
            self.word(len(vertices))
            self.word(len(faces))
            for vector in (position, aux, scale, rotation):
                self.values(vector)
            for vertex in vertices:
                for v in vertex:
                    self.float(v)
            for face in faces:
                for index in face:
                    self.word(index)


def build():
    w = Writer()
    w.scene(scene())
    require(len(w.out) == STREAM_LENGTH, "the stream is %d bytes" % len(w.out))
    return bytes(w.out) + TRAILER


class Reader:
    """Reads the stream the way the intro does (assets/scene.cpp), for the
    parts this generator writes, into the shape scene() has."""

    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        (v,) = struct.unpack_from(fmt, self.data, self.at)
        self.at += struct.calcsize(fmt)
        return v

    def value(self):
        tag = self.take("<B")
        if tag == 1:
            return self.take("<f")
        mode, first, last = self.take("<B"), self.take("<f"), self.take("<f")
        keys = tuple(tuple(self.take("<f") for _ in range(4)) for _ in range(tag))
        return Track(mode, first, last, keys)

    def vec(self, n=3):
        return tuple(self.value() for _ in range(n))

    def material(self):
        flags = self.take("<H")
        require(flags & MATERIAL_MAP_NAMES == 0, "a material with map names, which this reader does not read")
        return (flags, self.vec(), (self.vec(), self.vec(), self.vec()))

    def light(self):
        return (self.take("<B"), self.take("<B"), self.vec(), self.vec())

    def camera(self):
        ids = tuple(self.take("<B") for _ in range(4))
        return (ids, self.vec(), self.vec(), self.vec(4), self.vec(4))

    def object(self):
        flags = self.take("<H")
        require(flags & (OBJECT_UV_SETS | OBJECT_INSTANCE) == 0 and flags & OBJECT_MESH,
                "an object this reader does not know (instance, no mesh or texture coordinates)")
        node, parent, material = self.take("<B"), self.take("<B"), self.take("<B")
        vertex_count, face_count = self.take("<H"), self.take("<H")
        vectors = (self.vec(), self.vec(), self.vec(), self.vec(4))
        vertices = tuple(tuple(self.take("<f") for _ in range(3)) for _ in range(vertex_count))
        faces = tuple(tuple(self.take("<H") for _ in range(3)) for _ in range(face_count))
        return (flags, node, parent, material) + vectors + (vertices, faces)

    def scene(self):
        counts = [self.take("<B") for _ in range(4)]
        vectors = (self.vec(), self.vec())
        parts = {"vectors": vectors}
        for name, count, read in zip(("materials", "lights", "cameras", "objects"), counts,
                                     (self.material, self.light, self.camera, self.object)):
            parts[name] = tuple(read() for _ in range(count))
        return parts


def require(condition, what):
    """A check that holds under python -O too."""
    if not condition:
        raise ValueError(what)


def single(x):
    """x with every float as the stream keeps it, in single precision."""
    if isinstance(x, float):
        return struct.unpack("<f", struct.pack("<f", x))[0]
    if isinstance(x, Track):
        return Track(*(single(v) for v in x))
    if isinstance(x, dict):
        return {k: single(v) for k, v in x.items()}
    if isinstance(x, tuple):
        return tuple(single(v) for v in x)
    return x


def first_difference(got, want, path="scene"):
    """Where two readings part, for the error message."""
    if isinstance(want, dict):
        for k in want:
            found = first_difference(got.get(k), want[k], "%s.%s" % (path, k))
            if found:
                return found
        return None
    if isinstance(want, tuple) and isinstance(got, tuple) and len(got) == len(want):
        for i, (g, w) in enumerate(zip(got, want)):
            found = first_difference(g, w, "%s[%d]" % (path, i))
            if found:
                return found
        return None
    return None if got == want else "%s: read %r, written %r" % (path, got, want)


def check(data):
    """Reads the stream back and compares it with the scene it was made
    from; then what the intro relies on beyond the values themselves."""
    r = Reader(data)
    got = r.scene()
    require(r.at == STREAM_LENGTH and data[r.at:] == TRAILER, "the stream's length or trailer")
    difference = first_difference(got, single(scene()))
    require(difference is None, "the stream does not read back as written: %s" % difference)
    for flags, node, parent, *_, vertices, faces in got["objects"]:
        require(all(i < len(vertices) for f in faces for i in f), "a face index past the vertices")
        used = {i for f in faces for i in f}
        require(used == set(range(len(vertices))), "a vertex on no face")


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
