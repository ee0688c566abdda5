"""The include check on small trees of its own: what it lets through and
what it names, so that the check of the real tree cannot pass by accident."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

LIST = """
scan base low high
common base
base:  base/                 -> -
low:   low/                  -> -
high:  high/ low/lifted.*    -> low
"""


def make_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


def problems(files, listing=LIST):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        make_tree(root, {"layers.txt": listing})
        layers = check_layers.parse_list(os.path.join(root, "layers.txt"))
        return check_layers.check(root, layers)


class CheckTest(unittest.TestCase):
    def test_allowed_edges_pass(self):
        self.assertEqual(problems({
            "base/arith.h": "",
            "low/a.h": '#include "base/arith.h"\n',
            "low/a.cpp": '#include "low/a.h"\n#include <vector>\n',
            "high/b.cpp": '#include "low/a.h"\n  #  include "high/b.h"\n',
            "high/b.h": "",
            # A file of low/ that its pattern puts in high may include high.
            "low/lifted.cpp": '#include "high/b.h"\n',
        }), [])

    def test_each_fault_is_named_with_its_line(self):
        found = problems({
            "low/a.h": "",
            "high/b.h": "",
            "low/up.cpp": '// an edge the other way\n#include "high/b.h"\n',
            "low/gone.cpp": '#include "low/missing.h"\n',
            "high/c.cpp": '#include "other/x.h"\n',
            "other/x.h": "",
            "low/sub/deep.h": '#include "high/b.h"\n',
        })
        self.assertEqual(sorted(found), sorted([
            "low/up.cpp:2: low includes high/b.h of high, which it may not use",
            "low/gone.cpp:1: includes low/missing.h, no file of the tree",
            "high/c.cpp:1: includes other/x.h, in no layer",
            "other/x.h: in no scanned folder",
            "low/sub/deep.h:1: low includes high/b.h of high, which it may not use",
        ]))

    def test_a_file_in_no_layer(self):
        listing = "scan low stray\nlow: low/ -> -\n"
        self.assertEqual(problems({"low/a.h": "", "stray/s.h": ""}, listing),
                         ["stray/s.h: in no layer"])

    def test_code_outside_the_scanned_folders(self):
        # Build folders, hidden folders and node modules hold no code of ours.
        self.assertEqual(problems({
            "low/a.h": "", "loose.cpp": "", "tools/t.cpp": "", "build-x/gen.cpp": "",
            ".git/x.h": "", "web/node_modules/m.h": "",
        }), ["loose.cpp: in no scanned folder", "tools/t.cpp: in no scanned folder"])

    def test_a_header_the_build_writes_from_a_template(self):
        self.assertEqual(problems({
            "high/facts.h.in": "", "high/b.cpp": '#include "facts.h"\n',
            "low/a.cpp": '#include "facts.h"\n',
        }), ["low/a.cpp:1: includes facts.h, no file of the tree"])

    def test_a_cycle_among_the_layers(self):
        listing = "scan a\na: a/ -> c\nb: b/ -> a\nc: c/ -> b\n"
        self.assertEqual(problems({"a/x.h": ""}, listing),
                         ["the layers form a cycle: a -> c -> b -> a"])

    def test_malformed_lists(self):
        for listing in ("a: a/\n", "a a/ -> -\n", "a: a/ -> b\n", "a: a/ -> -\na: b/ -> -\n"):
            with self.subTest(listing=listing), self.assertRaises(ValueError):
                problems({}, listing)


class LibraryTest(unittest.TestCase):
    ROOT = "/src"

    def libraries(self, lines):
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as f:
            f.write("".join(line.replace("@", self.ROOT + "/") + "\n" for line in lines))
            f.flush()
            return check_layers.read_libraries(f.name, self.ROOT)

    def check(self, lines):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"layers.txt": LIST})
            layers = check_layers.parse_list(os.path.join(root, "layers.txt"))
        return check_layers.check_libraries(layers, self.libraries(lines))

    def test_sources_and_links_within_the_layers_pass(self):
        self.assertEqual(self.check([
            "library lib_base @base",  # no sources: the layer of its folder
            "library lib_low @low", "source lib_low @low/a.cpp", "source lib_low /build/gen.cpp",
            "link lib_low lib_base",
            "library lib_high @high", "source lib_high @high/b.cpp", "source lib_high @low/lifted.cpp",
            "link lib_high lib_low", "link lib_high Threads::Threads",
            "library lib_outside @", "link lib_low lib_outside",
        ]), [])

    def test_a_library_of_two_layers_and_a_link_the_wrong_way(self):
        self.assertEqual(self.check([
            "library lib_low @low", "source lib_low @low/a.cpp", "source lib_low @low/lifted.cpp",
            "library lib_high @high", "source lib_high @high/b.cpp",
            "library lib_up @low", "source lib_up @low/c.cpp", "link lib_up lib_high",
        ]), [
            "lib_low compiles files of more than one layer: high (low/lifted.cpp); low (low/a.cpp)",
            "lib_up (low) links lib_high of high, which it may not use",
        ])


if __name__ == "__main__":
    unittest.main()
