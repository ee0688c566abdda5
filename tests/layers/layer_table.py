#!/usr/bin/python3
"""Writes README's table of the layers from layers.txt.

The table sits between the two marker lines below in README.md; this
script rewrites what is between them from the layers as layers.txt lists
them, bottom first: each layer's name, its file patterns and the layers it
may include (the layers every layer may include said once, under the
table). With --check it rewrites nothing and exits 1 when the table in the
README is not the one it would write, so that the two cannot drift apart."""
import argparse
import difflib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

BEGIN = "<!-- layer table: written from tests/layers/layers.txt by tests/layers/layer_table.py -->"
END = "<!-- end of the layer table -->"


def table(layers):
    """The table's lines, from the parsed list."""
    lines = ["| Layer | Files | May include |", "|---|---|---|"]
    for name in layers.order:
        files = ", ".join("`%s`" % p for p, layer in layers.patterns if layer == name)
        own = [other for other in layers.order if other in layers.uses[name] - layers.common]
        lines.append("| %s | %s | %s |" % (name, files, ", ".join(own) or "-"))
    if layers.common:
        lines += ["", "Every layer may also include %s." % ", ".join(
            "`%s`" % name for name in layers.order if name in layers.common)]
    return lines


def with_table(text, lines):
    """text with the lines between the markers replaced; ValueError without
    both markers in order."""
    head, begin, rest = text.partition(BEGIN + "\n")
    _, end, tail = rest.partition(END + "\n")
    if not begin or not end:
        raise ValueError("no lines %r and %r" % (BEGIN, END))
    return head + BEGIN + "\n" + "\n".join(lines) + "\n" + END + "\n" + tail


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--list", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--readme", default=os.path.join(root, "README.md"))
    parser.add_argument("--check", action="store_true", help="compare only, write nothing")
    args = parser.parse_args()
    try:
        layers = check_layers.parse_list(args.list)
        with open(args.readme, encoding="utf-8") as f:
            text = f.read()
        wanted = with_table(text, table(layers))
    except (OSError, ValueError) as error:
        print("%s: %s" % (args.readme, error))
        return 1
    if wanted == text:
        return 0
    if args.check:
        print("%s: the layer table is not %s's; run %s to rewrite it"
              % (args.readme, args.list, os.path.relpath(__file__, root)))
        sys.stdout.writelines(difflib.unified_diff(
            text.splitlines(True), wanted.splitlines(True), "README as it is", "from the list", n=0))
        return 1
    with open(args.readme, "w", encoding="utf-8") as f:
        f.write(wanted)
    return 0


if __name__ == "__main__":
    sys.exit(main())
