"""The pairing check on small trees of its own, and its reading of C++ on
the shapes this tree's files have."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_pairing  # noqa: E402
from test_check_layers import make_tree  # noqa: E402


def problems(files, listing="", folders=("low", "high")):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        make_tree(root, {"pairing.txt": listing})
        exceptions = check_pairing.parse_exceptions(os.path.join(root, "pairing.txt"))
        return check_pairing.check(root, exceptions, folders)


class ParseTest(unittest.TestCase):
    def test_declared_and_defined_names(self):
        cases = [
            ("a function and a variable", "int f(int a);\nextern const char t[];\n",
             {"f", "t"}, set()),
            ("definitions", "int f(int a) { return a; }\nconst char t[] = \"{\";\nint n = g(1);\n"
             "S s = {1, 2};\nVoice voices[voiceCount];\n", set(), {"f", "t", "n", "s", "voices"}),
            ("namespaces qualify", "namespace a::b {\nvoid f();\n}\nnamespace c {\nint v;\n}\n"
             "void a::b::g() {}\n", {"a::b::f"}, {"c::v", "a::b::g"}),
            ("the anonymous namespace and statics are private",
             "namespace {\nint f() { return 0; }\n}\nstatic int g() { return 1; }\n",
             set(), set()),
            ("records, aliases and constants name nothing",
             "struct S {\n    int f();\n    int x = 1;\n};\nusing P = int (*)(int);\n"
             "constexpr int k = 3;\ntypedef void (*Q)();\nenum class E { a, b };\nstruct T;\n"
             "extern void (*hook)(int);\n",
             set(), {"k"}),
            ("an inline function is defined in its header",
             "inline int f(int& d);\ninline int f(int& d) {\n    if (d) { return 1; }\n"
             "    return 0;\n}\n", {"f"}, {"f"}),
            ("C linkage and attributes", 'extern "C" {\nvoid webglEnd(void);\n}\n'
             "[[noreturn]] void stop(int t);\n// void commented();\n#define M(x) void m(x);\n",
             {"webglEnd", "stop"}, set()),
            ("a template and an operator", "template <typename T>\nT pick(T a) { return a; }\n"
             "void* operator new(std::size_t n) { return nullptr; }\n",
             set(), {"pick", "operatornew"}),
        ]
        for name, text, declared, defined in cases:
            with self.subTest(name):
                parsed = check_pairing.parse(text)
                self.assertEqual(parsed.declared, declared)
                self.assertEqual(parsed.defined, defined)


class CheckTest(unittest.TestCase):
    def test_paired_files_pass(self):
        self.assertEqual(problems({
            "low/a.h": "int f();\nextern int v;\ninline int g() { return 1; }\n",
            "low/a.cpp": '#include "low/a.h"\nint v = 0;\nint f() { return g(); }\n',
            "low/records.h": "struct R { int x; };\n",
            "high/b.h": "namespace b {\nvoid h();\n}\n",
            "high/b.cpp": "namespace b {\nvoid h() {}\nnamespace {\nvoid i() {}\n}\n}\n",
        }), [])

    def test_each_fault_is_named(self):
        self.assertEqual(sorted(problems({
            "low/a.h": "int f();\nint g();\nint lost();\n",
            "low/a.cpp": "int f() { return 0; }\n",
            "low/more.cpp": "int g() { return 1; }\n",
            "high/b.cpp": "void h() {}\n",
        })), sorted([
            "low/more.cpp: no header more.h beside it",
            "high/b.cpp: no header b.h beside it",
            "low/a.h: g is defined in low/more.cpp, not in low/a.cpp",
            "low/a.h: no source defines lost",
        ]))

    def test_exceptions_let_through_what_they_name(self):
        files = {
            "low/seam.h": "void open();\nvoid js();\n",
            "low/x/x_open.cpp": "void open() {}\nint main() { return 0; }\n",
            "low/y/y_open.cpp": "void open() {}\n",
            "high/page.h": "void js();\n",
        }
        listing = ("alone low/*/*_open.cpp  # the backends\n"
                   "shared low/seam.h low/*/*.cpp\noutside high/page.h\n")
        self.assertEqual(problems(files, listing),
                         ["low/seam.h: no source defines js"])
        self.assertEqual(problems(files, listing + "outside low/seam.h\n"), [])

    def test_exceptions_that_no_longer_apply(self):
        self.assertEqual(sorted(problems({
            "low/a.h": "int f();\n",
            "low/a.cpp": "int f() { return 0; }\n",
            "low/b.cpp": "int g() { return 1; }\n",
        }, "alone low/b.cpp low/gone.cpp\nshared low/a.h low/b.cpp\noutside low/a.h\n"
           "shared high/none.h low/b.cpp\n")), sorted([
            "pairing.txt: alone low/gone.cpp: no source without its header matches",
            "pairing.txt: shared low/a.h low/b.cpp: defines nothing it declares",
            "pairing.txt: outside low/a.h: every name it declares is defined here",
            "pairing.txt: high/none.h: no header of low high",
        ]))

    def test_malformed_lists(self):
        for listing in ("alone\n", "shared low/a.h\n", "paired low/a.cpp\n"):
            with self.subTest(listing=listing), self.assertRaises(ValueError):
                problems({}, listing)


class MarksTest(unittest.TestCase):
    def marks(self, files, listing=""):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            make_tree(root, {"pairing.txt": listing})
            exceptions = check_pairing.parse_exceptions(os.path.join(root, "pairing.txt"))
            libraries = {
                "lib_low": ("low", ["low/a.cpp", "build/gen.cpp"], []),
                "lib_high": ("high", ["high/b.cpp", "low/lent.cpp", "low/bare.cpp"], []),
            }
            return check_pairing.check_marks(root, exceptions, libraries, ("low", "high"))

    def test_a_lent_source_and_its_header_name_their_library(self):
        files = {
            "low/a.cpp": "", "high/b.cpp": "",
            "low/lent.cpp": "// In lib_high, which reads high/.\n#include <x>\n",
            "low/lent.h": "\n// In lib_high as well.\n#pragma once\n",
            "low/bare.cpp": "#include <x>\n// lib_high, too late\n",
        }
        self.assertEqual(self.marks(files), [
            "low/bare.cpp: compiled into lib_high (high/), which its first line does not name"])
        self.assertEqual(self.marks(files, "unmarked low/bare.cpp\n"), [])
        self.assertEqual(self.marks(files, "unmarked low/bare.cpp low/a.cpp\n"), [
            "pairing.txt: unmarked low/a.cpp: no source of another folder's library"])


if __name__ == "__main__":
    unittest.main()
