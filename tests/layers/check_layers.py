#!/usr/bin/python3
"""Checks the include lines of the product folders against the layers.

layers.txt names the layers, from the bottom up, with the files each holds
and the layers it may include. A file belongs to the layer of the longest
pattern that matches it: a pattern ending in "/" matches everything under
that folder ("platform/*/": under each of its folders), any other is a file
pattern ("audio/tempo.*"). Every quoted
#include of a file in a scanned folder must name a file of the tree, of the
same layer or of one it may include; the layers themselves may not form a
cycle. Prints each offending line and exits 1; prints the layers and exits 0
when everything holds."""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Layers:
    def __init__(self):
        self.order = []     # layer names as listed, bottom first
        self.patterns = []  # (pattern, layer)
        self.uses = {}      # layer -> set of layers it may include
        self.scanned = []   # folders whose files are checked
        self.common = set()  # layers every layer may include


def parse_list(path):
    """Reads layers.txt: 'scan FOLDER...', 'common LAYER...' and
    'NAME: PATTERN... -> LAYER...' lines; '#' starts a comment. Raises ValueError on a malformed line."""
    layers = Layers()
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("scan "):
                layers.scanned += line.split()[1:]
                continue
            if line.startswith("common "):
                layers.common |= set(line.split()[1:])
                continue
            name, sep, rest = line.partition(":")
            files, arrow, uses = rest.partition("->")
            name = name.strip()
            if not sep or not arrow or not name or not files.split() or name in layers.uses:
                raise ValueError("%s:%d: expected 'NAME: PATTERN... -> LAYER...'" % (path, number))
            layers.order.append(name)
            layers.uses[name] = set(uses.split()) - {"-"}
            layers.patterns += [(p, name) for p in files.split()]
    for name, used in layers.uses.items():
        used |= layers.common - {name}
        for other in sorted(used - set(layers.order)):
            raise ValueError("%s: layer %s uses %s, which is no layer" % (path, name, other))
    return layers


def layer_of(layers, path):
    best = None
    for pattern, name in layers.patterns:
        glob = pattern + "*" if pattern.endswith("/") else pattern
        if fnmatch.fnmatchcase(path, glob) and (best is None or len(pattern) > len(best[0])):
            best = (pattern, name)
    return best[1] if best else None


def find_cycle(layers):
    """A cycle among the layers' uses as a list of names, or None."""
    state = {}

    def visit(name, trail):
        state[name] = "open"
        for other in sorted(layers.uses[name]):
            if state.get(other) == "open":
                return trail[trail.index(other):] + [other]
            if other not in state:
                cycle = visit(other, trail + [other])
                if cycle:
                    return cycle
        state[name] = "done"
        return None

    for name in layers.order:
        if name not in state:
            cycle = visit(name, [name])
            if cycle:
                return cycle
    return None


def source_files(root, folders):
    for folder in folders:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")


def check(root, layers):
    """The offending lines, each a message."""
    problems = []
    cycle = find_cycle(layers)
    if cycle:
        problems.append("the layers form a cycle: %s" % " -> ".join(cycle))
    for path in source_files(root, layers.scanned):
        mine = layer_of(layers, path)
        if mine is None:
            problems.append("%s: in no layer" % path)
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if not os.path.isfile(os.path.join(root, target)):
                    problems.append("%s:%d: includes %s, no file of the tree" % (path, number, target))
                    continue
                theirs = layer_of(layers, target)
                if theirs is None:
                    problems.append("%s:%d: includes %s, in no layer" % (path, number, target))
                elif theirs != mine and theirs not in layers.uses[mine]:
                    problems.append("%s:%d: %s includes %s of %s, which it may not use"
                                    % (path, number, mine, target, theirs))
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--list", default=os.path.join(here, "layers.txt"))
    args = parser.parse_args()
    try:
        layers = parse_list(args.list)
    except (OSError, ValueError) as error:
        print(error)
        return 1
    problems = check(args.root, layers)
    for problem in problems:
        print(problem)
    if problems:
        print("%d include edges outside %s" % (len(problems), args.list))
        return 1
    for name in layers.order:
        own = sorted(layers.uses[name] - layers.common)
        print("%-14s -> %s" % (name, " ".join(own) or "-"))
    print("and every layer -> %s" % " ".join(sorted(layers.common)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
