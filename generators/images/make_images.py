#!/usr/bin/python3
"""Draws the intro's eight images, each the emblem or word mark of a kind of
computer on a white or grey ground, and writes them as 8-bit palette PCX
files (version 5, run-length encoded, one plane, bytes per line equal to the
width, the 0x0c marker and a 768-byte palette) into data/images/imageN.pcx,
in load order. The images are drawn from primitives and a small block font
of our own, so the output depends on nothing but this file and Pillow's
drawing and PCX writing; the script checks every file it writes.

    make_images.py [--out FOLDER] [--check]

--check makes the images and compares them with the files in FOLDER
(data/images of the repository by default) instead of writing."""
import argparse
import io
import os
import sys

from PIL import Image, ImageDraw

# Load order and sizes the intro expects.
SIZES = [(228, 82), (298, 62), (76, 86), (70, 66), (202, 53), (118, 48), (218, 82), (100, 90)]

# Palette indices. Some colours sit at 0xc0 and above, where a single pixel
# has to be written as a run of one.
WHITE, GREY, BLACK, DARK, LIGHT = 0, 1, 2, 3, 4
RED, ORANGE, YELLOW, GREEN = 0xC0, 0xC1, 0xC2, 0xC3
BLUE, PURPLE, CYAN, SILVER = 0xC8, 0xC9, 0xCA, 0xFF

PALETTE = {
    WHITE: (255, 255, 255), GREY: (192, 192, 192), BLACK: (0, 0, 0), DARK: (72, 72, 80),
    LIGHT: (229, 229, 229), RED: (214, 40, 40), ORANGE: (240, 140, 20), YELLOW: (245, 210, 30),
    GREEN: (40, 170, 70), BLUE: (30, 90, 200), PURPLE: (130, 50, 160), CYAN: (40, 180, 200),
    SILVER: (160, 166, 176),
}

# A 5x7 block font, one string of five cells per row.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".####", "#....", "#....", "#....", "#....", "#....", ".####"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    ">": ["#....", ".#...", "..#..", "...#.", "..#..", ".#...", "#...."],
    "_": [".....", ".....", ".....", ".....", ".....", ".....", "#####"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def draw_text(draw, x, y, text, scale, colour, shadow=None):
    """Block letters with their top-left corner at (x, y); an optional shadow
    one cell down and right."""
    layers = [(scale, shadow)] if shadow is not None else []
    layers.append((0, colour))
    for offset, fill in layers:
        for i, ch in enumerate(text):
            for row, cells in enumerate(GLYPHS[ch]):
                for col, cell in enumerate(cells):
                    if cell == "#":
                        left = x + offset + (i * 6 + col) * scale
                        top = y + offset + row * scale
                        draw.rectangle([left, top, left + scale - 1, top + scale - 1], fill=fill)


def centred_text(draw, size, y, text, scale, colour, shadow=None):
    draw_text(draw, (size[0] - text_width(text, scale)) // 2, y, text, scale, colour, shadow)


def home_micro(draw, size):
    # Word mark over a strip of colour cells, the machine's palette.
    centred_text(draw, size, 6, "MICRO", 6, BLACK, shadow=GREY)
    for i, colour in enumerate([BLACK, RED, ORANGE, YELLOW, GREEN, CYAN, BLUE, PURPLE]):
        left = 34 + i * 20
        draw.rectangle([left, 60, left + 17, 74], fill=colour, outline=DARK)


def workstation(draw, size):
    centred_text(draw, size, 10, "WORKSTATION", 4, BLUE, shadow=DARK)
    draw.rectangle([19, 48, 278, 51], fill=DARK)
    for i in range(8):
        draw.rectangle([19 + i * 33, 54, 19 + i * 33 + 26, 56], fill=SILVER)


def desktop(draw, size):
    # A monitor on its stand, a prompt on the screen, a keyboard in front.
    draw.rounded_rectangle([8, 4, 67, 52], radius=6, fill=SILVER, outline=DARK, width=2)
    draw.rectangle([15, 10, 60, 44], fill=BLACK)
    draw_text(draw, 18, 16, ">_", 2, GREEN)
    draw.polygon([(30, 53), (45, 53), (50, 62), (25, 62)], fill=DARK)
    draw.rectangle([6, 66, 69, 80], fill=SILVER, outline=DARK)
    for row in range(3):
        for key in range(9):
            x = 9 + key * 7
            y = 68 + row * 4
            draw.rectangle([x, y, x + 4, y + 2], fill=WHITE)


def floppy(draw, size):
    # A diskette: shell, shutter with its window, label with ruled lines.
    draw.polygon([(6, 4), (58, 4), (64, 10), (64, 62), (6, 62)], fill=BLUE, outline=BLACK)
    draw.rectangle([18, 4, 50, 24], fill=SILVER, outline=DARK)
    draw.rectangle([38, 8, 45, 20], fill=DARK)
    draw.rectangle([14, 32, 56, 62], fill=WHITE, outline=DARK)
    for i in range(4):
        draw.line([(18, 38 + i * 6), (52, 38 + i * 6)], fill=RED if i == 0 else GREY)
    draw.rectangle([8, 56, 11, 59], fill=BLACK)


def eight_bit(draw, size):
    # Word mark beside a joystick.
    draw_text(draw, 8, 9, "8-BIT", 5, PURPLE, shadow=GREY)
    draw.rectangle([160, 38, 194, 46], fill=BLACK)
    draw.rectangle([175, 14, 179, 38], fill=DARK)
    draw.ellipse([169, 4, 185, 20], fill=RED, outline=BLACK)
    draw.ellipse([162, 33, 168, 39], fill=ORANGE)


def laptop(draw, size):
    # A folding machine: lid with its screen, hinge and base.
    draw.rectangle([4, 4, 32, 24], fill=DARK)
    draw.rectangle([7, 7, 29, 21], fill=CYAN)
    draw.polygon([(0, 26), (36, 26), (32, 32), (4, 32)], fill=SILVER, outline=DARK)
    draw_text(draw, 38, 10, "LAPTOP", 2, BLACK)
    draw.rectangle([38, 30, 107, 33], fill=CYAN)
    draw.rectangle([38, 38, 107, 40], fill=GREY)


def mainframe(draw, size):
    # Two tape reels over the word mark, cabinets at the sides.
    for cx in (80, 138):
        draw.ellipse([cx - 20, 4, cx + 20, 44], fill=SILVER, outline=BLACK, width=2)
        draw.ellipse([cx - 6, 18, cx + 6, 30], fill=WHITE, outline=BLACK)
        for dx, dy in ((0, -13), (11, 7), (-11, 7)):
            draw.ellipse([cx + dx - 3, 24 + dy - 3, cx + dx + 3, 24 + dy + 3], fill=DARK)
    draw.line([(80, 44), (138, 44)], fill=BLACK, width=2)
    for x in (6, 194):
        draw.rectangle([x, 6, x + 17, 50], fill=DARK)
        for i in range(5):
            draw.rectangle([x + 3, 9 + i * 8, x + 14, 12 + i * 8],
                           fill=[RED, GREEN, YELLOW, GREEN, RED][i])
    centred_text(draw, size, 56, "MAINFRAME", 3, BLACK, shadow=GREY)


def processor(draw, size):
    # A chip with pins on all four sides and a die in the middle.
    draw.rectangle([20, 15, 79, 74], fill=DARK, outline=BLACK)
    for i in range(8):
        p = 22 + i * 7
        draw.rectangle([p, 7, p + 3, 14], fill=SILVER)
        draw.rectangle([p, 75, p + 3, 82], fill=SILVER)
        draw.rectangle([12, p - 5, 19, p - 2], fill=SILVER)
        draw.rectangle([80, p - 5, 87, p - 2], fill=SILVER)
    draw.rectangle([32, 27, 67, 62], fill=YELLOW, outline=ORANGE)
    draw_text(draw, 33, 38, "CPU", 2, BLACK)
    draw.ellipse([24, 64, 29, 69], fill=LIGHT)


# (drawing, ground) per load index.
DRAWINGS = [
    (home_micro, WHITE), (workstation, LIGHT), (desktop, WHITE), (floppy, GREY),
    (eight_bit, WHITE), (laptop, LIGHT), (mainframe, WHITE), (processor, GREY),
]


def render(index):
    size = SIZES[index]
    drawing, ground = DRAWINGS[index]
    image = Image.new("P", size, ground)
    palette = bytearray(768)
    for entry, (r, g, b) in sorted(PALETTE.items()):
        palette[entry * 3:entry * 3 + 3] = bytes((r, g, b))
    image.putpalette(bytes(palette))
    drawing(ImageDraw.Draw(image), size)
    return image


def encode(image):
    out = io.BytesIO()
    image.save(out, format="PCX")
    return out.getvalue()


def require(condition, what):
    """A check that holds under python -O too."""
    if not condition:
        raise ValueError(what)


def check(data, image):
    """The file is what the intro's decoder expects, and Pillow reads back the
    same size and pixels."""
    width, height = image.size
    u16 = lambda at: data[at] | data[at + 1] << 8
    require(data[0] == 0x0A and data[1] == 5 and data[2] == 1 and data[3] == 8, "header")
    require((u16(4), u16(6), u16(8), u16(10)) == (0, 0, width - 1, height - 1), "bounds")
    require(data[65] == 1 and u16(66) == width and width % 2 == 0, "planes, bytes per line")
    indices = bytearray()
    at = 128
    for _ in range(height):
        row = bytearray()
        while len(row) < width:
            b = data[at]
            at += 1
            if b < 0xC0:
                row.append(b)
            else:
                row += bytes([data[at]]) * (b & 0x3F)
                at += 1
        require(len(row) == width, "a run crosses a row end")
        indices += row
    require(at == len(data) - 769 and data[at] == 0x0C, "pixel data ends before the marker")
    require(bytes(indices) == image.tobytes(), "pixels")
    palette = data[at + 1:]
    require(palette == bytes(image.getpalette("RGB")).ljust(768, b"\0"), "palette")

    back = Image.open(io.BytesIO(data))
    back.load()
    require(back.size == (width, height), "size read back")
    require(back.convert("RGB").tobytes() == image.convert("RGB").tobytes(), "pixels read back")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "data", "images"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    for index in range(len(SIZES)):
        image = render(index)
        data = encode(image)
        if encode(render(index)) != data:
            raise ValueError("image%d: two runs gave different bytes" % index)
        try:
            check(data, image)
        except ValueError as fault:
            raise ValueError("image%d: %s" % (index, fault)) from None
        path = os.path.join(args.out, "image%d.pcx" % index)
        if args.check:
            if not os.path.exists(path) or read(path) != data:
                stale.append(path)
            continue
        os.makedirs(args.out, exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("image%d.pcx %dx%d %d bytes" % (index, image.size[0], image.size[1], len(data)))
    if stale:
        sys.exit("make_images: %s differ from a fresh run" % ", ".join(stale))
    if args.check:
        print("make_images: the %d images in %s are up to date" % (len(SIZES), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
