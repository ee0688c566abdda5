#!/usr/bin/python3
"""Makes the site from the linked page: the program's JS and wasm under
names that carry a hash of both (a host's cache then never pairs a new JS
with an old wasm), index.html naming them and the run lengths, the icon,
the preview picture for shared links, and a brotli copy beside each file
that a host may serve instead (when Python's brotli module is there).

Usage: make_site.py --program DIR/invtro --html index.html --lengths H
       --icon ICO --preview PNG --out SITE
"""
import argparse
import glob
import hashlib
import os
import re
import shutil


def brotli_copy(path):
    try:
        import brotli
    except ImportError:
        return
    with open(path, "rb") as f:
        data = f.read()
    with open(path + ".br", "wb") as f:
        f.write(brotli.compress(data, quality=11))


def main():
    parser = argparse.ArgumentParser()
    for name in ("program", "html", "lengths", "icon", "preview", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    with open(args.program + ".js", "rb") as f:
        js = f.read()
    with open(args.program + ".wasm", "rb") as f:
        wasm = f.read()
    tag = hashlib.sha256(js + b"\0" + wasm).hexdigest()[:12]
    with open(args.lengths) as f:
        ticks = re.search(r"invitationTicks\s*=\s*(\d+)", f.read()).group(1)
    os.makedirs(args.out, exist_ok=True)
    for old in glob.glob(os.path.join(args.out, "invtro.*")):
        os.remove(old)
    names = {"js": f"invtro.{tag}.js", "wasm": f"invtro.{tag}.wasm"}
    for kind, data in (("js", js), ("wasm", wasm)):
        with open(os.path.join(args.out, names[kind]), "wb") as f:
            f.write(data)
    with open(args.html, encoding="utf-8") as f:
        html = f.read()
    html = (html.replace("@INVTRO_JS@", names["js"]).replace("@INVTRO_WASM@", names["wasm"])
            .replace("@INVITATION_TICKS@", ticks))
    if "@" + "INVTRO" in html:
        raise SystemExit("make_site.py: index.html names an unknown @INVTRO...@")
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(html)
    shutil.copyfile(args.icon, os.path.join(args.out, "favicon.ico"))
    shutil.copyfile(args.preview, os.path.join(args.out, "preview.png"))
    for name in ("index.html", names["js"], names["wasm"], "favicon.ico"):
        brotli_copy(os.path.join(args.out, name))


if __name__ == "__main__":
    main()
