#!/usr/bin/env python3
"""Draws the editor frame's pictures as XPM tables: the splash picture, the
model dialog's picture and the older build's Tree Bar tab pictures (the tool
bar buttons' pictures are painted by the
program, resources/Kaldor70/toolbarpictures.cpp). Writes resources/Kaldor70/*_xpm.cpp.

    python3 tools/frameart/makeframeart.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "resources", "Kaldor70")

FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101110011", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111", "1": "010110010010111",
    "2": "110001010100111", "3": "110001010001110", "4": "101101111001001", "5": "111100110001110",
    "6": "011100111101111", "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
    "+": "000010111010000", "-": "000000111000000", "<": "001010100010001", ">": "100010001010100",
    "^": "010101000000000", "v": "000000000101010", "=": "000111000111000", "|": "010010010010010",
    "?": "110001010000010", "*": "101010111010101", " ": "000000000000000",
}

def write_xpm(stem, var, picture_id, rows, colours, comment):
    height = len(rows)
    width = len(rows[0])
    lines = ['"%d %d %d 1"' % (width, height, len(colours))]
    lines += ['"%s c %s"' % (k, v) for k, v in colours]
    lines += ['"%s"' % r for r in rows]
    body = ",\n    ".join(lines)
    text = (
        "// %s Drawn by tools/frameart/makeframeart.py.\n"
        '#include "editor/frame/frameids.h"\n'
        '#include "platform/gdi/picture.h"\n\n'
        "namespace {\n"
        "const char* const kPicture[] = {\n    %s};\n"
        "const hmi::gdi::PictureRegistration kRegistration(%s, kPicture);\n"
        "}  // namespace\n" % (comment, body, var)
    )
    with open(os.path.join(OUT, stem + "_xpm.cpp"), "w") as f:
        f.write(text)


def big_text(rows, text, x0, y0, scale, colour):
    for i, ch in enumerate(text):
        glyph = FONT.get(ch.upper(), FONT["?"])
        for gy in range(5):
            for gx in range(3):
                if glyph[gy * 3 + gx] != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        y = y0 + gy * scale + dy
                        x = x0 + (i * 4 + gx) * scale + dx
                        if 0 <= y < len(rows) and 0 <= x < len(rows[0]):
                            rows[y][x] = colour


def splash():
    width, height = 320, 160
    rows = [["b"] * width for _ in range(height)]
    for x in range(width):
        for y in (0, 1, height - 2, height - 1):
            rows[y][x] = "e"
    for y in range(height):
        for x in (0, 1, width - 2, width - 1):
            rows[y][x] = "e"
    big_text(rows, "KALDOR 70", 34, 40, 7, "t")
    big_text(rows, "ARVELON", 104, 110, 3, "e")
    write_xpm("splash", "IDB_SPLASH", 296, ["".join(r) for r in rows],
              [("b", "#1E3C78"), ("e", "#A0B4DC"), ("t", "#FFFFFF")], "The editor's splash picture.")


def model_picture():
    # A panel: grey bezel, dark screen with a few lines of text, a key row.
    width, height = 48, 36
    rows = [["e"] * width for _ in range(height)]
    for y in range(3, 27):
        for x in range(3, width - 3):
            rows[y][x] = "b"
    for y, (x0, x1) in ((7, (7, 30)), (12, (7, 40)), (17, (7, 24)), (22, (7, 34))):
        for x in range(x0, x1):
            rows[y][x] = "t"
    for k in range(5):
        for y in range(29, 33):
            for x in range(5 + k * 8, 10 + k * 8):
                rows[y][x] = "t"
    write_xpm("modelpicture", "IDB_MODEL_PICTURE", 297, ["".join(r) for r in rows],
              [("b", "#1E3C78"), ("e", "#A0A0A0"), ("t", "#FFFFFF")], "The model dialog's picture of a panel.")


def tree_tabs():
    # The older build's Tree Bar tabs, 16 x 16 each on the light grey that the
    # image list makes see-through: a window for "Windows", a lamp beside a
    # key for "Objects".
    width, height = 32, 16
    rows = [["g"] * width for _ in range(height)]

    def box(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                rows[y][x] = colour

    box(1, 2, 14, 13, "k")
    box(2, 3, 13, 5, "b")
    box(2, 6, 13, 12, "w")
    cx, cy, r = 21, 5, 4
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= r * r:
                rows[y][x] = "k" if d > (r - 1) ** 2 else "y"
    box(25, 10, 30, 14, "k")
    box(26, 11, 29, 13, "w")
    write_xpm("treetabs", "IDB_TREE_TABS", 255, ["".join(r) for r in rows],
              [("g", "#C0C0C0"), ("k", "#000000"), ("b", "#000080"), ("w", "#FFFFFF"), ("y", "#FFFF00")],
              "The older build's Tree Bar tab pictures.")


def main():
    os.makedirs(OUT, exist_ok=True)
    splash()
    model_picture()
    tree_tabs()
    return 0


if __name__ == "__main__":
    sys.exit(main())
