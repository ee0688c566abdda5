#!/usr/bin/python3
"""Checks the party release that the release target of the Windows build
wrote, against the facts in cmake/release_facts.cmake:
- the zip holds its entries in their order, dated by the release: the
  intro and the whole invitation's executables as built (PE32 GUI programs
  for i386 that import only the system's DLLs, with no link time stamp and
  a valid checksum), an .nfo (plain ASCII, CR LF, at most 80 columns, giving
  every fact), a file_id.diz (at most 45 columns and 10 lines), the font's
  licence as the tree has it and two 640x480 screenshots;
- beside it lie the videos (H.264 and AAC at 640x480, tagged BT.601 in the
  limited range) of the intro and of the whole invitation in each language,
  as long as their runs.
    check_release.py WIN32_DIR SOURCE_DIR"""
import datetime
import io
import json
import os
import pathlib
import re
import shlex
import shutil
import struct
import subprocess
import sys
import zipfile

import numpy as np
from PIL import Image

SYSTEM_DLLS = {"gdi32.dll", "glu32.dll", "kernel32.dll", "msvcrt.dll", "opengl32.dll",
               "user32.dll", "winmm.dll"}
TICKS_PER_SECOND = 70


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def read_facts(path):
    """The facts file's set() commands, each a string or, with several
    values, a list."""
    facts = {}
    text = path.read_text()
    for match in re.finditer(r"^set\((\w+)\s+(.*?)\)\s*$", text, re.S | re.M):
        name, values = match.group(1), shlex.split(match.group(2), comments=True)
        facts[name] = values[0] if len(values) == 1 else values
    return facts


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


def executables(facts):
    """The zip's executables in their order, each with what the .nfo says
    of it (language, mode, sound; the intro's language is the build's)."""
    names = {"en": "English", "es": "Spanish", "ca": "Catalan"}
    listed = [("invtro.exe", r"\w+, full screen, with sound"),
              ("invtro-windowed.exe", r"\w+, in a window, with sound")]
    for code in facts["INVTRO_RELEASE_LANGUAGE_CODES"]:
        listed += [(f"invitation-{code}.exe", f"{names[code]}, full screen, with sound"),
                   (f"invitation-{code}-windowed.exe", f"{names[code]}, in a window, with sound")]
    listed.append(("invitation-en-windowed-silent.exe", "English, in a window, silent"))
    return listed


def check_nfo(data, facts, files, lengths):
    lines = text_lines(data, "the .nfo", 80)
    text = "\n".join(lines)
    needed = [facts[f"INVTRO_RELEASE_{key}"] for key in (
        "GROUP", "GROUP_SITE", "EVENT", "COMPETITION", "WHEN", "WHERE", "EVENT_SITE",
        "VERSION", "DATE", "FONT", "FONT_AUTHOR")]
    needed += ["code .......... " + facts["INVTRO_RELEASE_CODE"],
               "music ......... " + facts["INVTRO_RELEASE_MUSIC"],
               ", ".join(facts["INVTRO_RELEASE_MACHINES"]),
               "sound of the " + facts["INVTRO_RELEASE_SOUND_CHIP"]]
    needed += facts["INVTRO_RELEASE_OFFERS"]
    needed += ["SSE2", "OpenGL 1.1", "sound device", "no close button", "Esc", "Alt+F4"]
    needed += [f"{seconds:.1f} s" for seconds in lengths]
    needed += [name for name in files if not name.endswith(".exe")]
    needed += [facts["INVTRO_RELEASE_NAME"] + suffix + ".mp4" for suffix in video_suffixes(facts)]
    for fact in needed:
        if fact not in text:
            fail(f"the .nfo does not say {fact!r}")
    for exe, what in executables(facts):
        if not any(re.fullmatch(rf"  {re.escape(exe)} \.+ {what}", line)
                   for line in lines):
            fail(f"the .nfo does not list {exe} as {what!r}")


def check_executable(name, data, objdump):
    header = struct.unpack_from("<I", data, 0x3C)[0]
    machine, = struct.unpack_from("<H", data, header + 4)
    stamp, = struct.unpack_from("<I", data, header + 8)
    optional = header + 24
    magic, = struct.unpack_from("<H", data, optional)
    checksum, = struct.unpack_from("<I", data, optional + 64)
    subsystem, = struct.unpack_from("<H", data, optional + 68)
    if data[:2] != b"MZ" or data[header:header + 4] != b"PE\0\0" or machine != 0x14C \
            or magic != 0x10B:
        fail(f"{name} is not a PE32 executable for i386")
    if subsystem != 2:
        fail(f"{name} is not a GUI program (subsystem {subsystem})")
    if stamp != 0:
        fail(f"{name} carries a link time stamp ({stamp:#x})")
    if checksum != pe_checksum(data, optional + 64):
        fail(f"{name}'s checksum {checksum:#x} is not {pe_checksum(data, optional + 64):#x}")
    if objdump:
        with open(os.path.join(objdump[1], name), "wb") as out:
            out.write(data)
        dump = subprocess.run([objdump[0], "-p", os.path.join(objdump[1], name)],
                              check=True, capture_output=True, text=True).stdout
        dlls = {m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)}
        if not dlls or not dlls <= SYSTEM_DLLS:
            fail(f"{name} imports {sorted(dlls - SYSTEM_DLLS)}")


def pe_checksum(data, field):
    """The image's checksum as the loader computes it: 16-bit words added
    with their carries, the checksum field itself as zero, plus the size."""
    image = bytearray(data)
    image[field:field + 4] = bytes(4)
    if len(image) % 2:
        image.append(0)
    total = sum(np.frombuffer(bytes(image), dtype="<u2").astype(np.uint64))
    total = int(total)
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def check_screenshot(name, data):
    picture = np.asarray(Image.open(io.BytesIO(data)).convert("L"))
    if picture.shape != (480, 640):
        fail(f"{name} is {picture.shape[1]}x{picture.shape[0]}")
    if np.count_nonzero(picture > 96) < 0.01 * picture.size:
        fail(f"{name} shows nothing")


def video_suffixes(facts):
    return [""] + ["-" + code for code in facts["INVTRO_RELEASE_LANGUAGE_CODES"]]


def check_video(path, seconds):
    if not path.is_file():
        fail(f"no video {path}")
    if shutil.which("ffprobe") is None:
        print(f"no ffprobe: the streams of {path.name} are not checked")
        return
    probe = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json", str(path)],
        check=True, capture_output=True).stdout)
    codecs = sorted(s["codec_name"] for s in probe["streams"])
    video = [s for s in probe["streams"] if s["codec_type"] == "video"]
    sound = [s for s in probe["streams"] if s["codec_type"] == "audio"]
    print(f"{path.name}: {codecs}, {float(probe['format']['duration']):.2f} s")
    if codecs != ["aac", "h264"] or (video[0]["width"], video[0]["height"]) != (640, 480):
        fail(f"{path.name} is not H.264 at 640x480 with AAC")
    tags = {key: video[0].get(key) for key in ("color_range", "color_space", "color_primaries",
                                                "color_transfer")}
    if tags != {"color_range": "tv", "color_space": "smpte170m", "color_primaries": "smpte170m",
                "color_transfer": "smpte170m"}:
        fail(f"{path.name} is not tagged BT.601 in the limited range: {tags}")
    # The sound is the run's, sample for sample; the pictures cover it to
    # the next frame at 60 frames a second.
    for stream, slack in ((sound[0], 0.03), (video[0], 1 / 60 + 0.01)):
        length = float(stream["duration"])
        if not seconds - 0.01 <= length <= seconds + slack:
            fail(f"{path.name}'s {stream['codec_type']} lasts {length} s, not {seconds:.2f} s")


def ticks(header, figure):
    return int(re.search(rf"\b{figure} = (\d+);", header.read_text()).group(1))


def release_time(facts):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch:
        moment = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    else:
        moment = datetime.datetime.strptime(facts["INVTRO_RELEASE_DATE"], "%Y-%m-%d")
    return (moment.year, moment.month, moment.day, moment.hour, moment.minute,
            moment.second // 2 * 2)


def main():
    win32 = pathlib.Path(sys.argv[1])
    source = pathlib.Path(sys.argv[2])
    facts = read_facts(source / "cmake" / "release_facts.cmake")
    name = facts["INVTRO_RELEASE_NAME"]
    release = win32 / "release"
    archive = zipfile.ZipFile(release / (name + ".zip"))
    names = archive.namelist()
    exes = [exe for exe, _ in executables(facts)]
    shots = [name + ".png", name + "-page-2.png"]
    expected = exes + [name + ".nfo", "file_id.diz", "glyphs-font-licence.txt"] + shots
    if names != expected:
        fail(f"the zip holds {names}, not {expected}")
    when = release_time(facts)
    for entry in archive.infolist():
        if entry.date_time != when:
            fail(f"{entry.filename} is dated {entry.date_time}, not {when}")

    mingw = shutil.which("i686-w64-mingw32-objdump")
    if not mingw:
        print("no i686-w64-mingw32-objdump: the imports are not checked")
    scratch = release / "check"
    scratch.mkdir(exist_ok=True)
    for exe in exes:
        built = win32 / (exe if exe == "invtro.exe" else "variants/" + exe)
        data = archive.read(exe)
        if data != built.read_bytes():
            fail(f"{exe} in the zip is not {built}")
        check_executable(exe, data, (mingw, scratch) if mingw else None)
    shutil.rmtree(scratch)

    # The runs' lengths in seconds, as the intro is built with them.
    lengths = [ticks(source / header, figure) / TICKS_PER_SECOND for header, figure in (
        ("shell/intro.h", "runTickLimit"), ("data/invitation_length.h", "invitationTicks"))]
    check_nfo(archive.read(name + ".nfo"), facts, names, lengths)
    diz = text_lines(archive.read("file_id.diz"), "file_id.diz", 45)
    if len(diz) > 10:
        fail(f"file_id.diz has {len(diz)} lines (at most 10)")
    licence = archive.read("glyphs-font-licence.txt")
    if licence != (source / "data" / "glyphs-font-licence.txt").read_bytes():
        fail("the font's licence is not data/glyphs-font-licence.txt")
    for needed in ("SIL OPEN FONT LICENSE Version 1.1", "Copyright (c)",
                   facts["INVTRO_RELEASE_FONT"], facts["INVTRO_RELEASE_FONT_AUTHOR"]):
        if needed.encode() not in licence:
            fail(f"the font's licence does not say {needed!r}")
    for shot in shots:
        check_screenshot(shot, archive.read(shot))

    for suffix in video_suffixes(facts):
        check_video(release / f"{name}{suffix}.mp4", lengths[0] if suffix == "" else lengths[1])
    print("release:", ", ".join(names), "and the videos")
    print("PASS")


if __name__ == "__main__":
    main()
