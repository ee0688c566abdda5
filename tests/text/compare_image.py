#!/usr/bin/python3
"""Runs a program that writes one PNG and compares the picture with a
committed one, allowing for small rasteriser differences at line edges.
--update writes the new picture over the committed one instead."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--golden", required=True)
    parser.add_argument("--tolerance", type=int, default=64)
    parser.add_argument("--max-fraction", type=float, default=0.002)
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as out:
        made = os.path.join(out, "picture.png")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        subprocess.run([args.program, made], check=True, env=env)
        if args.update:
            shutil.copyfile(made, args.golden)
            print("updated", args.golden)
            return
        a = np.asarray(Image.open(made).convert("RGB"), dtype=np.int16)
        b = np.asarray(Image.open(args.golden).convert("RGB"), dtype=np.int16)
        if a.shape != b.shape:
            sys.exit("size %s, golden %s" % (a.shape, b.shape))
        off = np.abs(a - b).max(axis=2) > args.tolerance
        print("%d pixels off (%.4f%%)" % (off.sum(), 100 * off.mean()))
        if off.mean() > args.max_fraction:
            keep = os.path.join(tempfile.gettempdir(), "invtro-golden-failures")
            os.makedirs(keep, exist_ok=True)
            shutil.copyfile(made, os.path.join(keep, os.path.basename(args.golden)))
            sys.exit("differs from %s; the new picture is kept in %s" % (args.golden, keep))


if __name__ == "__main__":
    main()
