#!/usr/bin/env python3
"""Builds the panel's ASCII font files data/ASCFONT.8, ASCFONT.16 and
ASCFONT.24 from Linux console fonts (PSF, as Debian's console-setup-linux
package installs them under /usr/share/consolefonts).

Each file holds 256 glyphs in code order, rows top first, the leftmost pixel
in the most significant bit. Codes 0x20..0xFF take the glyph of their
Windows-1252 character; control codes and unassigned codes stay blank.

    8 x 8   from Lat15-VGA8
    8 x 16  from Lat15-VGA16
    16 x 24 from Lat15-Terminus24x12, centred in the 16-pixel cell

Usage: makeascfont.py [CONSOLEFONTS_DIR] [OUT_DIR]
(defaults: /usr/share/consolefonts and the data folder of this checkout).
The fonts' licences are in data/ASCFONT.LICENSE.
"""

import gzip
import os
import struct
import sys

PSF1_MAGIC = b"\x36\x04"
PSF2_MAGIC = b"\x72\xb5\x4a\x86"


def read_psf(path):
    """Returns (width, height, glyphs, unicode -> glyph index)."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    mapping = {}
    if data[:2] == PSF1_MAGIC:
        mode, size = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, height, bpg, offset = 8, size, size, 4
        glyphs = [data[offset + i * bpg: offset + (i + 1) * bpg] for i in range(count)]
        if mode & 2:
            pos = offset + count * bpg
            for index in range(count):
                while True:
                    (code,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if code == 0xFFFF:
                        break
                    if code != 0xFFFE:
                        mapping.setdefault(code, index)
    elif data[:4] == PSF2_MAGIC:
        (_, _, header, flags, count, bpg, height, width) = struct.unpack_from("<8I", data, 0)
        glyphs = [data[header + i * bpg: header + (i + 1) * bpg] for i in range(count)]
        if flags & 1:
            pos = header + count * bpg
            for index in range(count):
                entry = bytearray()
                while data[pos] != 0xFF:
                    entry.append(data[pos])
                    pos += 1
                pos += 1
                # Sequences after 0xFE are combinations; single characters come first.
                text = bytes(entry).split(b"\xfe")[0].decode("utf-8", "replace")
                for ch in text:
                    mapping.setdefault(ord(ch), index)
    else:
        raise SystemExit(f"{path}: not a PSF font")
    return width, height, glyphs, mapping


def glyph_rows(glyph, width, height):
    """Rows of the glyph as integers, leftmost pixel in the highest bit."""
    row_bytes = (width + 7) // 8
    rows = []
    for y in range(height):
        value = int.from_bytes(glyph[y * row_bytes:(y + 1) * row_bytes], "big")
        rows.append(value >> (row_bytes * 8 - width))
    return rows


def build(font_path, cell_width, cell_height):
    width, height, glyphs, mapping = read_psf(font_path)
    if width > cell_width or height != cell_height:
        raise SystemExit(f"{font_path}: {width}x{height} does not fit {cell_width}x{cell_height}")
    shift = (cell_width - width) - (cell_width - width) // 2
    row_bytes = cell_width // 8
    out = bytearray()
    for code in range(256):
        char = None
        if code >= 0x20 and code != 0x7F:
            try:
                char = bytes([code]).decode("cp1252")
            except UnicodeDecodeError:
                char = None
        index = mapping.get(ord(char)) if char else None
        rows = glyph_rows(glyphs[index], width, height) if index is not None else [0] * height
        for row in rows:
            out += (row << shift).to_bytes(row_bytes, "big")
    return bytes(out)


def main():
    fonts = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts"
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "..", "data")
    for name, source, w, h in (("ASCFONT.8", "Lat15-VGA8.psf.gz", 8, 8),
                               ("ASCFONT.16", "Lat15-VGA16.psf.gz", 8, 16),
                               ("ASCFONT.24", "Lat15-Terminus24x12.psf.gz", 16, 24)):
        data = build(os.path.join(fonts, source), w, h)
        assert len(data) == 256 * w * h // 8
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
