#!/usr/bin/python3
"""Decodes data/images/imageN.pcx with Pillow and compares size and pixels
with what the intro's decoder makes of the embedded copies."""
import os
import struct
import subprocess
import sys

from PIL import Image


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    data = subprocess.run([dump], check=True, stdout=subprocess.PIPE).stdout
    at = 0
    failures = 0
    for i in range(8):
        width, height = struct.unpack_from("<II", data, at)
        at += 8
        words = struct.unpack_from("<%dI" % (width * height), data, at)
        at += 4 * width * height
        image = Image.open(os.path.join(folder, "image%d.pcx" % i)).convert("RGB")
        expected = [r << 16 | g << 8 | b for r, g, b in image.getdata()]
        if (width, height) != image.size or list(words) != expected:
            print("image%d: decoded %dx%d, Pillow %dx%d, pixels %s" % (
                i, width, height, image.size[0], image.size[1],
                "differ" if (width, height) == image.size else "not compared"))
            failures += 1
    assert at == len(data), "dump length"
    print("%d passed, %d failed" % (8 - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
