"""README's layer table from a small list of its own: the rows it writes,
and that the check finds a table that is not the list's."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import layer_table  # noqa: E402

LIST = """
scan low high
common base
base:  base/                 -> -
low:   low/                  -> -
high:  high/ low/lifted.*    -> low base
"""
TABLE = """| Layer | Files | May include |
|---|---|---|
| base | `base/` | - |
| low | `low/` | - |
| high | `high/`, `low/lifted.*` | low |

Every layer may also include `base`.
"""


def run(readme, *options):
    """The script's status and the README after it ran."""
    with tempfile.TemporaryDirectory() as root:
        listing, path = os.path.join(root, "layers.txt"), os.path.join(root, "README.md")
        for name, text in ((listing, LIST), (path, readme)):
            with open(name, "w") as f:
                f.write(text)
        status = subprocess.run([sys.executable, os.path.join(HERE, "layer_table.py"), "--list", listing,
                                 "--readme", path] + list(options), capture_output=True).returncode
        with open(path) as f:
            return status, f.read()


def readme(table):
    return "# Title\n\n" + layer_table.BEGIN + "\n" + table + layer_table.END + "\n\nThe end.\n"


class LayerTableTest(unittest.TestCase):
    def test_writes_the_table_between_the_markers(self):
        self.assertEqual(run(readme("old lines\n")), (0, readme(TABLE)))

    def test_check_passes_the_list_and_fails_anything_else(self):
        self.assertEqual(run(readme(TABLE), "--check"), (0, readme(TABLE)))
        stale = readme(TABLE.replace("| low |\n", "| - |\n"))
        self.assertEqual(run(stale, "--check"), (1, stale))
        self.assertEqual(run("# Title without the markers\n", "--check")[0], 1)


if __name__ == "__main__":
    unittest.main()
