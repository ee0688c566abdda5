"""The document check on small trees of its own: what it finds and what it
lets through."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_docs  # noqa: E402

TREE = {
    "tools/run.sh": "",
    "audio/tempo.h": "",
    "docs/page.md": "# The page\n\n## Two words, and more\n",
}


def problems(readme):
    with tempfile.TemporaryDirectory() as root:
        for path, text in dict(TREE, **{"README.md": readme}).items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return check_docs.check(root)


class CheckDocsTest(unittest.TestCase):
    def test_what_is_there_passes(self):
        self.assertEqual(problems(
            "See [the page](docs/page.md#two-words-and-more), [here](#usage) and\n"
            "[a site](http://example.org/x).\n\n## Usage\n\n"
            "Run `tools/run.sh`, `audio/tempo.*`, `audio/tempo` or `tools/`;\n"
            "`build/invtro`, `tools/NAME/` and `web/web_gl.h` are no paths to check.\n\n"
            "    bash tools/run.sh --out=tools/run.sh build-web/site\n"), [])

    def test_dangling_names_are_named(self):
        cases = [
            ("[a](docs/gone.md)", "a link to docs/gone.md, which is not there"),
            ("[a](docs/page.md#no-such)", "a link to docs/page.md#no-such, whose page has no such heading"),
            ("[a](#nowhere)", "a link to #nowhere, whose page has no such heading"),
            ("Run `tools/gone.sh`.", "names tools/gone.sh, which is not there"),
            ("    bash tools/run.sh tools/old/", "names tools/old/, which is not there"),
            ("`audio/mixer.*`", "names audio/mixer.*, which is not there"),
        ]
        for readme, message in cases:
            with self.subTest(readme):
                self.assertEqual(problems(readme + "\n"), ["README.md: " + message])


if __name__ == "__main__":
    unittest.main()
