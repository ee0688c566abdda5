#!/usr/bin/python3
"""Captures ticks of the intro with invtro-capture and compares each frame
with its golden PNG. Rasterisers differ a little at line edges, so a frame
passes when at most --max-fraction of its pixels differ by more than
--tolerance in some channel. --update writes the captured frames as the new
goldens instead."""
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
    parser.add_argument("--capture", required=True, help="the invtro-capture executable")
    parser.add_argument("--golden", required=True, help="directory of tick-NNNN.png goldens")
    parser.add_argument("--ticks", required=True, help="comma-separated ticks")
    parser.add_argument("--language", type=int)
    parser.add_argument("--antialias", type=int)
    parser.add_argument("--tolerance", type=int, default=64)
    parser.add_argument("--max-fraction", type=float, default=0.002)
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args()

    command = [args.capture, "--ticks", args.ticks]
    if args.language is not None:
        command += ["--language", str(args.language)]
    if args.antialias is not None:
        command += ["--antialias", str(args.antialias)]

    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        subprocess.run(command + ["--out", out], check=True, env=env)
        failed = False
        for tick in args.ticks.split(","):
            name = "tick-%04d.png" % int(tick)
            captured = os.path.join(out, name)
            golden = os.path.join(args.golden, name)
            if args.update:
                os.makedirs(args.golden, exist_ok=True)
                shutil.copyfile(captured, golden)
                print("updated", golden)
                continue
            if not os.path.exists(golden):
                print("%s: no golden frame %s" % (name, golden))
                failed = True
                continue
            a = np.asarray(Image.open(captured).convert("RGB"), dtype=np.int16)
            b = np.asarray(Image.open(golden).convert("RGB"), dtype=np.int16)
            if a.shape != b.shape:
                print("%s: size %s, golden %s" % (name, a.shape, b.shape))
                failed = True
                continue
            off = (np.abs(a - b).max(axis=2) > args.tolerance)
            fraction = off.mean()
            status = "ok" if fraction <= args.max_fraction else "DIFFERS"
            print("%s: %d pixels off (%.4f%%) %s" % (name, off.sum(), 100 * fraction, status))
            if fraction > args.max_fraction:
                failed = True
                keep = os.path.join(tempfile.gettempdir(), "invtro-golden-failures")
                os.makedirs(keep, exist_ok=True)
                shutil.copyfile(captured, os.path.join(keep, os.path.basename(args.golden) + "-" + name))
                print("  captured frame kept in", keep)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
