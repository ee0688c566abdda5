#!/usr/bin/python3
"""Checks that no files of the development wing include or call each other
in a circle.

A file uses the headers it includes, and the sources that define what it
names of the functions and variables those headers declare (it calls
them; a file that defines such a name itself, as each of a system's
alternatives does, calls none of the others). Among the files of the wing's
folders no use may lead back to where it started. Prints each circle and exits 1; prints the number of files and
exits 0 when there is none."""
import argparse
import os
import re
import sys

import check_layers
import check_pairing

INCLUDE = check_layers.INCLUDE
WORD = re.compile(r"[A-Za-z_]\w*")

WING = ("tools", "generators", "bench", "tests", "fuzz")


def uses(root, folders=WING):
    """{file: set of the files it uses}, within the folders."""
    files = list(check_layers.source_files(root, folders))
    texts = {}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            texts[path] = f.read()
    parsed = {path: check_pairing.parse(text) for path, text in texts.items()}
    words = {path: set(WORD.findall(check_pairing.strip(text))) for path, text in texts.items()}
    definers = {}
    for path in files:
        if not path.endswith(".h"):
            for name in parsed[path].defined:
                definers.setdefault(name, set()).add(path)
    graph = {path: set() for path in files}
    for path in files:
        for line in texts[path].splitlines():
            match = INCLUDE.match(line)
            if not match or match.group(1) not in parsed:
                continue
            header = match.group(1)
            graph[path].add(header)
            for name in parsed[header].declared - parsed[header].defined:
                if name.split("::")[-1] in words[path] and name not in parsed[path].defined:
                    graph[path] |= definers.get(name, set())
        graph[path].discard(path)
    return graph


def circles(graph):
    """A circle through each group of files that use each other, as the
    list of its files from the first and back to it."""
    found = []
    index, low, stack, on_stack = {}, {}, [], set()

    def visit(node):  # Tarjan's strongly connected components
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(graph[node]):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            component = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                component.append(other)
                if other == node:
                    break
            if len(component) > 1:
                found.append(path_around(graph, sorted(component)))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def path_around(graph, component):
    """A shortest circle through the component's first unit."""
    start, members = component[0], set(component)
    trails = [[start]]
    while trails:
        trail = trails.pop(0)
        for other in sorted(graph[trail[-1]] & members):
            if other == start:
                return trail + [start]
            if other not in trail:
                trails.append(trail + [other])
    return component


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    args = parser.parse_args()
    graph = uses(args.root)
    found = circles(graph)
    for circle in found:
        print("a circle: %s" % " -> ".join(circle))
    if found:
        print("%d circles among the files of %s" % (len(found), " ".join(WING)))
        return 1
    print("%d files of %s, no circle among them" % (len(graph), " ".join(WING)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
