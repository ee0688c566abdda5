"""The circle check on small trees of its own: the uses it follows and the
ones it leaves alone."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_circles  # noqa: E402
from test_check_layers import make_tree  # noqa: E402


def circles(files):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        return check_circles.circles(check_circles.uses(root, ("tools",)))


class CirclesTest(unittest.TestCase):
    def test_sources_calling_each_other_through_a_shared_header(self):
        # The entry calls a mode, and the mode calls back into the entry.
        self.assertEqual(circles({
            "tools/runs.h": "int stills();\nint fails(int code);\n",
            "tools/main.cpp": '#include "tools/runs.h"\nint fails(int code) { return code; }\n'
                              "int main() { return stills(); }\n",
            "tools/stills.cpp": '#include "tools/runs.h"\nint stills() { return fails(1); }\n',
        }), [["tools/main.cpp", "tools/stills.cpp", "tools/main.cpp"]])

    def test_headers_including_each_other(self):
        self.assertEqual(circles({
            "tools/a.h": '#include "tools/b.h"\n',
            "tools/b.h": '#include "tools/c.h"\n',
            "tools/c.h": '#include "tools/a.h"\n',
        }), [["tools/a.h", "tools/b.h", "tools/c.h", "tools/a.h"]])

    def test_types_names_in_comments_and_alternatives_are_no_calls(self):
        self.assertEqual(circles({
            # The file's record, used by the system's half, which it calls.
            "tools/file.h": "struct File { int handle; };\nbool commit(File& file);\n",
            "tools/file.cpp": '#include "tools/file.h"\n#include "tools/system.h"\n'
                              "bool commit(File& file) { return replace(file.handle); }\n",
            "tools/system.h": "bool replace(int handle);\n",
            "tools/posix.cpp": '#include "tools/file.h"\n#include "tools/system.h"\n'
                               "// commit() calls this\nbool replace(int handle) { return handle; }\n",
            "tools/win32.cpp": '#include "tools/system.h"\n'
                               "bool replace(int handle) { return handle > 0; }\n",
        }), [])
