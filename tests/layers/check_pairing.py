#!/usr/bin/python3
"""Checks that the product's headers and sources pair by name.

Every product source x.cpp has the header x.h beside it, and the functions
and variables a header x.h declares are defined in x.cpp (or in the header
itself), so that grep finds a function in the file its header names.
pairing.txt lists the files that may do otherwise, each with its reason.
Prints each offending file and exits 1; prints a summary and exits 0 when
everything pairs.

The reading of C++ is a small one, enough for this tree: comments, strings
and preprocessor lines dropped, braces counted, and at namespace scope a
statement ending in ';' is a declaration and one ending in '{' a
definition."""
import argparse
import fnmatch
import os
import re
import sys

import check_layers

# The product folders: those of layers.txt but the tools and the fuzz targets.
FOLDERS = ("base", "platform", "data", "view", "text", "assets", "replay", "audio", "shell")
SKIPPED = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.S)
PREPROCESSOR = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)
NAME = re.compile(r"((?:[A-Za-z_]\w*\s*::\s*)*(?:operator\s*[^\s(]+|~?[A-Za-z_]\w*))\s*$")
NAMESPACE = re.compile(r"^(?:inline\s+)?namespace\b\s*([\w:]*)\s*$")
LINKAGE = re.compile(r'^extern\s*""\s*$')
NOT_A_NAME = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "alignas",
              "static_assert", "noexcept"}


class Parsed:
    def __init__(self):
        self.declared = set()  # qualified names declared without a body
        self.defined = set()  # qualified names with a body or storage here


def strip(text):
    """The text without comments, the contents of literals or preprocessor
    lines; newlines are kept where they are not inside those."""
    text = SKIPPED.sub(lambda m: '""' if m.group(0)[0] in "\"'" else " ", text)
    return PREPROCESSOR.sub("", text)


def declared_name(statement):
    """The qualified name a namespace-scope statement declares and whether
    it names a function, or (None, False) for one that names nothing here:
    records, aliases, assertions, static names, pointers to functions."""
    head = re.sub(r"\[\[.*?\]\]|^template\s*<[^>]*>", " ", statement).strip()
    words = head.split()
    if (not words or words[0] in ("using", "typedef", "static_assert", "friend", "static")
            or words[0] in ("struct", "class", "union", "enum") and "(" not in head):
        return None, False
    before = head.split("=", 1)[0]
    paren = before.find("(")
    if paren >= 0 and before[paren + 1:].lstrip().startswith("*"):
        return None, False
    match = NAME.search(before[:paren] if paren >= 0 else re.sub(r"\[[^\]]*\]", "", before))
    if not match or match.group(1).split("::")[-1] in NOT_A_NAME:
        return None, False
    if paren < 0 and len(before.split()) < 2:
        return None, False
    return re.sub(r"\s+", "", match.group(1)), paren >= 0


def parse(text):
    """The names a file declares and defines at namespace scope, qualified
    by the namespaces around them; the anonymous namespace's and static
    names are left out, being no one else's."""
    parsed = Parsed()
    scopes = []  # the namespaces around: a name, "" the anonymous one, None extern "C"
    head = ""
    body_depth = 0  # inside the braces of a function, a record or an initialiser
    for char in strip(text):
        if body_depth:
            body_depth += {"{": 1, "}": -1}.get(char, 0)
            continue
        if char not in "{};":
            head += char
            continue
        statement, head = " ".join(head.split()), ""
        if char == "}":
            if scopes:
                scopes.pop()
            continue
        namespace = NAMESPACE.match(statement) if char == "{" else None
        if namespace or char == "{" and LINKAGE.match(statement):
            scopes.append(namespace.group(1) if namespace else None)
            continue
        name, function = declared_name(statement.rstrip("= "))
        body_depth = 1 if char == "{" else 0
        if not name or "" in scopes:
            continue
        name = "::".join([scope for scope in scopes if scope] + [name])
        if char == ";" and (function or "extern" in statement.split()[:2]):
            parsed.declared.add(name)
        else:
            parsed.defined.add(name)
    return parsed


def source_files(root, folders):
    for folder in folders:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")


class Exceptions:
    def __init__(self):
        self.alone = []  # source patterns that need no header of their name
        self.shared = {}  # header -> patterns of other sources that may define its names
        self.outside = set()  # headers whose names are defined by no source of the tree
        self.unmarked = []  # sources of another folder's library whose first line says nothing yet


def parse_exceptions(path):
    """Reads pairing.txt: 'alone PATTERN...', 'shared HEADER PATTERN...',
    'outside HEADER...' and 'unmarked PATTERN...' lines; '#' starts a
    comment. Raises ValueError on a malformed line."""
    exceptions = Exceptions()
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            kind, rest = words[0], words[1:]
            if kind == "alone" and rest:
                exceptions.alone += rest
            elif kind == "shared" and len(rest) >= 2:
                exceptions.shared.setdefault(rest[0], []).extend(rest[1:])
            elif kind == "outside" and rest:
                exceptions.outside |= set(rest)
            elif kind == "unmarked" and rest:
                exceptions.unmarked += rest
            else:
                raise ValueError("%s:%d: expected 'alone', 'shared', 'outside' or 'unmarked' "
                                 "with its files" % (path, number))
    return exceptions


def matches(path, patterns):
    return any(fnmatch.fnmatchcase(path, p) for p in patterns)


def check(root, exceptions, folders=FOLDERS):
    """The files that do not pair, and the exceptions that no longer apply,
    each a message."""
    problems = []
    files = list(source_files(root, folders))
    parsed = {}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            parsed[path] = parse(f.read())
    definers = {}
    for path in files:
        if path.endswith(".cpp"):
            for name in parsed[path].defined:
                definers.setdefault(name, set()).add(path)

    lone = [p for p in files if p.endswith(".cpp") and p[:-4] + ".h" not in parsed]
    for path in lone:
        if not matches(path, exceptions.alone):
            problems.append("%s: no header %s.h beside it" % (path, os.path.basename(path)[:-4]))
    for pattern in exceptions.alone:
        if not any(fnmatch.fnmatchcase(p, pattern) for p in lone):
            problems.append("pairing.txt: alone %s: no source without its header matches"
                            % pattern)

    for header in sorted(p for p in files if p.endswith(".h")):
        own = header[:-2] + ".cpp"
        allowed = exceptions.shared.get(header, [])
        used = set()
        names = sorted(parsed[header].declared - parsed[header].defined)
        undefined = [n for n in names if not definers.get(n)]
        for name in names:
            where = definers.get(name, set())
            others = sorted(p for p in where if p != own and not matches(p, allowed))
            used |= {p for p in where if p != own}
            if others:
                problems.append("%s: %s is defined in %s, not in %s"
                                % (header, name, " and ".join(others), own))
        if undefined and header not in exceptions.outside:
            problems.append("%s: no source defines %s" % (header, ", ".join(undefined)))
        if header in exceptions.outside and not undefined:
            problems.append("pairing.txt: outside %s: every name it declares is defined here"
                            % header)
        for pattern in allowed:
            if not any(fnmatch.fnmatchcase(p, pattern) for p in used):
                problems.append("pairing.txt: shared %s %s: defines nothing it declares"
                                % (header, pattern))
    for header in sorted(set(exceptions.shared) | exceptions.outside):
        if header not in parsed:
            problems.append("pairing.txt: %s: no header of %s" % (header, " ".join(folders)))
    return problems


def first_comment(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.strip():
                return line.strip() if line.lstrip().startswith("//") else ""
    return ""


def check_marks(root, exceptions, libraries, folders=FOLDERS):
    """A source that a library of another folder compiles, and the header
    of its name, name that library in their first comment line."""
    problems = []
    compiled = set()
    for name, (folder, sources, _) in sorted(libraries.items()):
        for source in sources:
            if (folder is None or source.startswith(folder + "/")
                    or not source.startswith(tuple(f + "/" for f in folders))):
                continue
            compiled.add(source)
            if matches(source, exceptions.unmarked):
                continue
            header = source.rsplit(".", 1)[0] + ".h"
            paths = [source] + ([header] if os.path.isfile(os.path.join(root, header)) else [])
            for path in paths:
                if name not in first_comment(root, path):
                    problems.append("%s: compiled into %s (%s/), which its first line does "
                                    "not name" % (path, name, folder))
    for pattern in exceptions.unmarked:
        if not any(fnmatch.fnmatchcase(p, pattern) for p in compiled):
            problems.append("pairing.txt: unmarked %s: no source of another folder's library"
                            % pattern)
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--list", default=os.path.join(here, "pairing.txt"))
    parser.add_argument("--libraries",
                        help="the libraries' sources and links, as CMake writes them")
    args = parser.parse_args()
    try:
        exceptions = parse_exceptions(args.list)
    except (OSError, ValueError) as error:
        print(error)
        return 1
    problems = check(args.root, exceptions)
    if args.libraries:
        libraries = check_layers.read_libraries(args.libraries, os.path.abspath(args.root))
        problems += check_marks(args.root, exceptions, libraries)
    for problem in problems:
        print(problem)
    if problems:
        print("%d problems with the pairing of headers and sources (exceptions: %s)"
              % (len(problems), args.list))
        return 1
    print("every header pairs with its source but for the exceptions in %s" % args.list)
    return 0


if __name__ == "__main__":
    sys.exit(main())
