#!/usr/bin/python3
"""Checks the include lines of the tree's code against the layers.

layers.txt names the layers, from the bottom up, with the files each holds
and the layers it may include. A file belongs to the layer of the longest
pattern that matches it: a pattern ending in "/" matches everything under
that folder ("platform/*/": under each of its folders), any other is a file
pattern ("audio/tempo.*"). Every source file of the tree (build folders,
hidden folders and node modules aside) must be in a scanned folder and in a
layer. Every quoted #include of a file in a scanned folder must name a file
of the tree (or one the build writes from NAME.in beside the including
file), of the same layer or of one it may include; the layers themselves
may not form a cycle. With --libraries (the list CMake writes of each library's folder,
sources and links), a library's layer is that of the files it compiles, or
of its folder when it compiles none: it may compile the files of one layer
only, and link only libraries of its layer and the layers that one may
include. Prints each offending line and exits 1; prints the layers and exits
0 when everything holds."""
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


def unscanned_files(root, folders):
    """The source files of the tree outside the scanned folders."""
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")) and d != "node_modules")
        for name in sorted(files):
            path = os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")
            if name.endswith(SOURCE_SUFFIXES) and not any(path.startswith(f + "/") for f in folders):
                yield path


def source_files(root, folders):
    for folder in folders:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            # npm's packages for the web tests (tests/support/) are not ours.
            dirs[:] = sorted(d for d in dirs if d != "node_modules")
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")


def check(root, layers):
    """The offending lines, each a message."""
    problems = []
    cycle = find_cycle(layers)
    if cycle:
        problems.append("the layers form a cycle: %s" % " -> ".join(cycle))
    for path in unscanned_files(root, layers.scanned):
        problems.append("%s: in no scanned folder" % path)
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
                template = os.path.join(os.path.dirname(path), target + ".in")
                if not os.path.isfile(os.path.join(root, target)) and os.path.isfile(
                        os.path.join(root, template)):
                    continue  # written by the build into a folder of its own, from path's folder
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


def read_libraries(path, root):
    """{name: (folder, [sources], [links])} from the list CMake writes; paths
    relative to root, those outside it left out."""
    libraries = {}

    def relative(p):
        rel = os.path.relpath(p, root).replace(os.sep, "/")
        return None if rel.startswith("../") else rel

    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, name, value = (line.rstrip("\n").split(" ", 2) + ["", ""])[:3]
            if kind == "library":
                libraries[name] = (relative(value), [], [])
            elif kind == "source" and relative(value):
                libraries[name][1].append(relative(value))
            elif kind == "link":
                libraries[name][2].append(value)
    return libraries


def library_layers(layers, libraries):
    """Each library's layer (None: outside the layers) and the problems of
    libraries that compile files of more than one layer."""
    problems = []
    found = {}
    for name, (folder, sources, _) in sorted(libraries.items()):
        scanned = [s for s in sources if any(s.startswith(d + "/") for d in layers.scanned)]
        by_layer = {}
        for source in scanned:
            by_layer.setdefault(layer_of(layers, source), []).append(source)
        if len(by_layer) > 1:
            problems.append("%s compiles files of more than one layer: %s" % (name, "; ".join(
                "%s (%s)" % (layer, " ".join(files)) for layer, files in sorted(by_layer.items(), key=str))))
        if by_layer:
            found[name] = min(by_layer, key=str)
        elif folder and any(folder == d or folder.startswith(d + "/") for d in layers.scanned):
            found[name] = layer_of(layers, folder + "/")
        else:
            found[name] = None
    return found, problems


def check_libraries(layers, libraries):
    """The problems of the libraries' sources and links, each a message."""
    found, problems = library_layers(layers, libraries)
    for name, (_, _, links) in sorted(libraries.items()):
        mine = found[name]
        for link in links:
            theirs = found.get(link)
            if mine and theirs and theirs != mine and theirs not in layers.uses[mine]:
                problems.append("%s (%s) links %s of %s, which it may not use" % (name, mine, link, theirs))
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--list", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--libraries", help="the libraries' sources and links, as CMake writes them")
    args = parser.parse_args()
    try:
        layers = parse_list(args.list)
    except (OSError, ValueError) as error:
        print(error)
        return 1
    problems = check(args.root, layers)
    found = {}
    if args.libraries:
        libraries = read_libraries(args.libraries, os.path.abspath(args.root))
        found = library_layers(layers, libraries)[0]
        problems += check_libraries(layers, libraries)
    for problem in problems:
        print(problem)
    if problems:
        print("%d problems with the layers of %s" % (len(problems), args.list))
        return 1
    for name in layers.order:
        own = sorted(layers.uses[name] - layers.common)
        libraries = sorted(library for library, layer in found.items() if layer == name)
        print("%-14s -> %-40s %s" % (name, " ".join(own) or "-", " ".join(libraries)))
    print("and every layer -> %s" % " ".join(sorted(layers.common)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
