#!/usr/bin/python3
"""Compares rendered pictures with golden PNGs.

With --capture, captures --ticks of the intro with invtro-capture and
compares each frame with DIR/tick-NNNN.png in the --golden directory. With
--program, runs a program that writes one PNG (its only argument) and
compares that with the --golden file.

Rasterisers differ a little at line edges, so a picture passes when at most
--max-fraction of its pixels differ by more than --tolerance in some
channel. --update writes the rendered pictures as the new goldens instead."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

FAILURES = os.path.join(tempfile.gettempdir(), "invtro-golden-failures")


def without_display():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return env


def matches(made, golden, label, kept_name, args):
    """Compares one picture with its golden; prints the outcome and keeps a
    differing picture for inspection."""
    if args.update:
        os.makedirs(os.path.dirname(golden) or ".", exist_ok=True)
        shutil.copyfile(made, golden)
        print("updated", golden)
        return True
    if not os.path.exists(golden):
        print("%s: no golden picture %s" % (label, golden))
        return False
    a = np.asarray(Image.open(made).convert("RGB"), dtype=np.int16)
    b = np.asarray(Image.open(golden).convert("RGB"), dtype=np.int16)
    if a.shape != b.shape:
        print("%s: size %s, golden %s" % (label, a.shape, b.shape))
        return False
    off = np.abs(a - b).max(axis=2) > args.tolerance
    fraction = off.mean()
    ok = fraction <= args.max_fraction
    print("%s: %d pixels off (%.4f%%) %s" % (label, off.sum(), 100 * fraction, "ok" if ok else "DIFFERS"))
    if not ok:
        os.makedirs(FAILURES, exist_ok=True)
        shutil.copyfile(made, os.path.join(FAILURES, kept_name))
        print("  the rendered picture is kept in", FAILURES)
    return ok


def compare_ticks(args, out):
    command = [args.capture, "--ticks", args.ticks]
    if args.language is not None:
        command += ["--language", str(args.language)]
    if args.antialias is not None:
        command += ["--antialias", str(args.antialias)]
    if args.all_pages:
        command += ["--all-pages"]
    subprocess.run(command + ["--out", out], check=True, env=without_display())
    ok = True
    for tick in args.ticks.split(","):
        name = "tick-%04d.png" % int(tick)
        kept = os.path.basename(args.golden) + "-" + name
        ok &= matches(os.path.join(out, name), os.path.join(args.golden, name), name, kept, args)
    return ok


def compare_program(args, out):
    made = os.path.join(out, "picture.png")
    subprocess.run([args.program, made], check=True, env=without_display())
    name = os.path.basename(args.golden)
    return matches(made, args.golden, name, name, args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--capture", help="the invtro-capture executable")
    source.add_argument("--program", help="a program that writes one PNG to its argument")
    parser.add_argument("--golden", required=True,
                        help="directory of tick-NNNN.png goldens, or with --program the golden file")
    parser.add_argument("--ticks", help="comma-separated ticks, with --capture")
    parser.add_argument("--language", type=int)
    parser.add_argument("--antialias", type=int)
    parser.add_argument("--all-pages", action="store_true", help="capture the whole invitation")
    parser.add_argument("--tolerance", type=int, default=64)
    parser.add_argument("--max-fraction", type=float, default=0.002)
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args()
    if args.capture and not args.ticks:
        parser.error("--capture needs --ticks")

    with tempfile.TemporaryDirectory() as out:
        ok = compare_ticks(args, out) if args.capture else compare_program(args, out)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
