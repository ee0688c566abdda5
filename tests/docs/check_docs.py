#!/usr/bin/python3
"""Checks that the documents point at things that are there.

Reads README.md, the other Markdown files at the top of the tree and those
under docs/. Every relative link must name a file or folder of the tree,
and a link's "#part" a heading of the page it names (as the heading's
anchor is spelt: lower case, punctuation dropped, spaces as hyphens).
Every path of the tree named in code (between backticks or in a command
block) must exist: a word counts as such a path when its first part is a
folder at the top of the tree; "*" matches as in the shell, a name
without its suffix ("platform/emulated_messages") stands for its files,
and a word with a placeholder in capitals ("tests/fuzz/NAME/") or a
folder at the top whose name starts with "build" (made by a build) is
not checked. Prints each dangling name and exits 1; exits 0 when all are
there."""
import argparse
import glob
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
CODE_SPAN = re.compile(r"`([^`\n]+)`")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
PLACEHOLDER = re.compile(r"^[A-Z][A-Z0-9_]*$")
WORD_EDGES = "\"'()[],;:"


def documents(root):
    names = sorted(n for n in os.listdir(root) if n.endswith(".md"))
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        names += sorted("docs/" + n for n in os.listdir(docs) if n.endswith(".md"))
    return names


def anchor(heading):
    """The anchor a heading gets: lower case, punctuation but hyphens
    dropped, spaces as hyphens."""
    text = re.sub(r"`|\[([^\]]*)\]\([^)]*\)", r"\1", heading).strip().lower()
    return re.sub(r"\s", "-", re.sub(r"[^\w\s-]", "", text))


def anchors(path):
    found = set()
    fenced = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fenced = not fenced
            match = None if fenced else HEADING.match(line)
            if match:
                found.add(anchor(match.group(1)))
    return found


def code_words(text):
    """The words of the code spans, the indented and the fenced blocks."""
    fenced = False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            yield from line.split()
        else:
            for span in CODE_SPAN.findall(line):
                yield from span.split()


def tree_path_exists(root, word):
    """None when the word is no path of the tree, else whether it is there."""
    word = word.strip(WORD_EDGES)
    word = word.split("=", 1)[1] if re.match(r"^-*[A-Za-z_]+=", word) else word
    parts = word.split("/")
    top = parts[0]
    if len(parts) < 2 or not top or top.startswith(("build", ".")) or \
            not os.path.isdir(os.path.join(root, top)):
        return None
    if any(PLACEHOLDER.match(part) for part in parts):
        return None
    path = os.path.join(root, word)
    return bool(glob.glob(path) or glob.glob(path.rstrip("/") + ".*"))


def check(root):
    problems = []
    pages = {}
    for name in documents(root):
        with open(os.path.join(root, name), encoding="utf-8") as f:
            pages[name] = f.read()
    for name, text in pages.items():
        here = os.path.dirname(name)
        for target in LINK.findall(text):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            path, _, part = target.partition("#")
            full = os.path.normpath(os.path.join(root, here, path)) if path else os.path.join(root, name)
            if not os.path.exists(full):
                problems.append("%s: a link to %s, which is not there" % (name, target))
            elif part and full.endswith(".md") and part not in anchors(full):
                problems.append("%s: a link to %s, whose page has no such heading" % (name, target))
        for word in sorted(set(code_words(text))):
            if tree_path_exists(root, word) is False:
                problems.append("%s: names %s, which is not there" % (name, word))
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    args = parser.parse_args()
    problems = check(args.root)
    for problem in problems:
        print(problem)
    if problems:
        print("%d dangling names in the documents" % len(problems))
        return 1
    print("%d documents, every link and path there" % len(documents(args.root)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
