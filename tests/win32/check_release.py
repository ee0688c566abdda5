#!/usr/bin/python3
"""Checks the party release that the release target of the Windows build
wrote: the zip holds the two intros as built, an .nfo (plain ASCII, at most
80 columns, naming the makers, the event, when and where, the credits, what
it needs, how to run each executable and the exit keys), a file_id.diz (at
most 45 columns and 10 lines) and a 640x480 screenshot; beside it lies the
MP4 of the run, H.264 and AAC.
    check_release.py WIN32_DIR NAME"""
import io
import json
import pathlib
import shutil
import subprocess
import sys
import zipfile

import numpy as np
from PIL import Image


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def text_lines(data, what, columns):
    if any(b >= 128 or (b < 32 and b not in (10, 13)) for b in data):
        fail(f"{what} is not plain ASCII")
    lines = data.decode("ascii").split("\r\n")
    if lines[-1] == "":
        lines.pop()
    if any("\n" in line or "\r" in line for line in lines):
        fail(f"{what} does not end its lines with CR LF")
    widest = max(len(line) for line in lines)
    if widest > columns:
        fail(f"{what} has a line of {widest} columns (at most {columns})")
    return lines


def check_nfo(data, name):
    text = "\n".join(text_lines(data, "the .nfo", 80))
    for needed in ("korvane", "tolvex party 01", "tiny intro coding battle",
                   "may 14, 15 and 16, 2027", "santa eulalia", "www.tinybattle.example",
                   "code .......... brindle", "music ......... halvard", "Windows 7",
                   "OpenGL", "sound device", "invtro.exe ....", "invtro-windowed.exe ...",
                   "Esc", "Alt+F4", "file_id.diz", name + ".png"):
        if needed not in text:
            fail(f"the .nfo does not say {needed!r}")


def check_screenshot(data):
    picture = np.asarray(Image.open(io.BytesIO(data)).convert("L"))
    if picture.shape != (480, 640):
        fail(f"the screenshot is {picture.shape[1]}x{picture.shape[0]}")
    if np.count_nonzero(picture > 96) < 0.01 * picture.size:
        fail("the screenshot shows nothing")


def check_video(path):
    if not path.is_file():
        fail(f"no video {path}")
    if shutil.which("ffprobe") is None:
        print("no ffprobe: the video's streams are not checked")
        return
    probe = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json", str(path)],
        check=True, capture_output=True).stdout)
    codecs = sorted(s["codec_name"] for s in probe["streams"])
    video = [s for s in probe["streams"] if s["codec_type"] == "video"]
    seconds = float(probe["format"]["duration"])
    print(f"video: {codecs}, {seconds:.2f} s")
    if codecs != ["aac", "h264"] or (video[0]["width"], video[0]["height"]) != (640, 480):
        fail("the video is not H.264 at 640x480 with AAC")
    if not 28.0 < seconds < 29.5:
        fail(f"the video lasts {seconds} s")


def main():
    win32 = pathlib.Path(sys.argv[1])
    name = sys.argv[2]
    release = win32 / "release"
    archive = zipfile.ZipFile(release / (name + ".zip"))
    names = archive.namelist()
    expected = ["invtro.exe", "invtro-windowed.exe", name + ".nfo", "file_id.diz", name + ".png"]
    if names != expected:
        fail(f"the zip holds {names}, not {expected}")
    for member, built in (("invtro.exe", win32 / "invtro.exe"),
                          ("invtro-windowed.exe", win32 / "variants" / "invtro-windowed.exe")):
        if archive.read(member) != built.read_bytes():
            fail(f"{member} in the zip is not {built}")
    check_nfo(archive.read(name + ".nfo"), name)
    diz = text_lines(archive.read("file_id.diz"), "file_id.diz", 45)
    if len(diz) > 10:
        fail(f"file_id.diz has {len(diz)} lines (at most 10)")
    check_screenshot(archive.read(name + ".png"))
    check_video(release / (name + ".mp4"))
    print("release:", ", ".join(names), "and the video")
    print("PASS")


if __name__ == "__main__":
    main()
