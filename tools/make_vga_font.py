#!/usr/bin/env python3
"""Makes src/viewer/vga_font.cc: the IBM VGA 8x16 glyphs of the 256 code page
437 codes and the IBM 8x8 glyphs, both as ansilove (Debian's ansilove, BSD
licence) draws them, and the 8x16 glyphs as a small web font (WOFF) whose
outlines are squares on the pixel grid, so that a browser draws them at
16 px without a seam.

The file is committed; the programs build without this script. Run it again
after a change here or in the code page table of src/text/cp437.h:

    python3 tools/make_vga_font.py > src/viewer/vga_font.cc

It needs python3 and ansilove: ansilove draws a binary screen holding every
code once (`-f 80x25 -b 9` for the 8x16 font with its ninth column, `-f
80x50` for the 8x8 one), and the glyphs are read back from its pictures.
"""

import base64
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

CELL_WIDTH = 9  # VGA text cells: 8 glyph columns and a ninth
CELL_HEIGHT = 16
SMALL_HEIGHT = 8  # the 8x8 font
BASELINE = 14  # glyph rows above the baseline
UNITS_PER_EM = 1024
PIXEL = UNITS_PER_EM // CELL_HEIGHT  # one pixel at 16 px
FAMILY = "Quolvarn VGA"
POSTSCRIPT_NAME = "QuolvarnVGA-Regular"
COPYRIGHT = (
    "IBM VGA glyphs as drawn by ansilove: Copyright (c) 2011-2019 Stefan "
    "Vogt, Brian Cassidy, 2011-2022 Frederic Cambus."
)
LICENCE = (
    "Redistributed under the BSD 2-Clause licence of ansilove (see "
    "VGA_FONT_LICENSE.txt beside src/viewer/vga_font.cc)."
)
LICENCE_URL = "https://opensource.org/license/bsd-2-clause"


# --- the code page ---------------------------------------------------------

def code_points():
    """The Unicode character of each of the 256 codes, from cp437.h."""
    with open(os.path.join(ROOT, "src/text/cp437.h"), encoding="utf-8") as f:
        text = f.read()
    body = text[text.index("kCp437Glyphs = {"):]
    body = body[: body.index("};")]
    points = [int(x, 16) for x in re.findall(r"0x([0-9A-Fa-f]{4})", body)]
    if len(points) != 256:
        sys.exit("src/text/cp437.h: %d code points, not 256" % len(points))
    return points


# --- the glyphs, read from ansilove's pictures ----------------------------

def png_pixels(path):
    """The rows of a palette PNG as lists of (r, g, b), as ansilove writes
    them (8-bit or smaller palette indices, any filter)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG" % path)
    at = 8
    idat = b""
    palette = []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if colour != 3 or body[12] != 0:
                sys.exit("%s: not a plain palette PNG" % path)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - 1] if i else 0
            b = previous[i]
            c = previous[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                near = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + near) & 0xFF
        previous = line
        per_byte = 8 // depth
        indices = []
        for x in range(width):
            byte = line[x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            indices.append((byte >> shift) & ((1 << depth) - 1))
        rows.append([palette[i] for i in indices])
    return rows


def ansilove_glyphs(font, cell_width, cell_height, ninth=False):
    """The 256 glyphs as ansilove draws them with `font`: a binary screen
    of 16 x 16 cells holding every code in bright white on black, read
    back from its picture. Rows of cell_width bits, the leftmost the
    highest."""
    with tempfile.TemporaryDirectory() as folder:
        screen = os.path.join(folder, "codes.bin")
        picture = os.path.join(folder, "codes.png")
        with open(screen, "wb") as f:
            f.write(bytes(b for code in range(256) for b in (code, 0x0F)))
        command = ["ansilove", "-q", "-t", "bin", "-c", "16", "-f", font,
                   "-o", picture, screen]
        if ninth:
            command[2:2] = ["-b", "9"]
        subprocess.run(command, check=True)
        pixels = png_pixels(picture)
    if len(pixels) != 16 * cell_height or len(pixels[0]) != 16 * cell_width:
        sys.exit("ansilove -f %s: a picture of %dx%d pixels" %
                 (font, len(pixels[0]), len(pixels)))
    glyphs = []
    for code in range(256):
        left = (code % 16) * cell_width
        top = (code // 16) * cell_height
        rows = []
        for y in range(cell_height):
            bits = 0
            for x in range(cell_width):
                ink = pixels[top + y][left + x] != (0, 0, 0)
                bits = bits << 1 | ink
            rows.append(bits)
        glyphs.append(rows)
    return glyphs


def cell_rows(code, rows):
    """The rows as the VGA draws the cell, 9 bits (bit 8 leftmost): the
    ninth column repeats the eighth for the line glyphs 192-223, else it
    stays blank."""
    out = []
    for bits in rows:
        wide = bits << 1
        if 192 <= code <= 223 and bits & 1:
            wide |= 1
        out.append(wide)
    return out


# --- the web font ----------------------------------------------------------

def rectangles(rows9):
    """Pixel runs of each row, joined with the same run on the rows below:
    squares on the grid that do not overlap."""
    open_runs = {}  # (x0, x1) -> top row
    done = []
    for y in range(CELL_HEIGHT + 1):
        runs = set()
        if y < CELL_HEIGHT:
            bits = rows9[y]
            x = 0
            while x < CELL_WIDTH:
                if bits & (1 << (CELL_WIDTH - 1 - x)):
                    start = x
                    while x < CELL_WIDTH and bits & (1 << (CELL_WIDTH - 1 - x)):
                        x += 1
                    runs.add((start, x))
                else:
                    x += 1
        for run in list(open_runs):
            if run not in runs:
                done.append((run[0], open_runs.pop(run), run[1], y))
        for run in runs:
            open_runs.setdefault(run, y)
    return sorted(done, key=lambda r: (r[1], r[0]))


def glyph_data(rows9):
    """A simple TrueType glyph, clockwise squares, and its bounding box."""
    boxes = rectangles(rows9)
    if not boxes:
        return b"", None, 0, 0
    points = []
    for x0, top, x1, bottom in boxes:
        left, right = x0 * PIXEL, x1 * PIXEL
        high = (BASELINE - top) * PIXEL
        low = (BASELINE - bottom) * PIXEL
        points.append([(left, low), (left, high), (right, high), (right, low)])
    flat = [p for contour in points for p in contour]
    xs = [p[0] for p in flat]
    ys = [p[1] for p in flat]
    box = (min(xs), min(ys), max(xs), max(ys))
    out = struct.pack(">hhhhh", len(points), *box)
    end = -1
    for contour in points:
        end += len(contour)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    flags, x_bytes, y_bytes = b"", b"", b""
    px = py = 0
    for x, y in flat:
        flag = 0x01  # on the curve
        dx, dy = x - px, y - py
        px, py = x, y
        for delta, short, same, where in ((dx, 0x02, 0x10, "x"),
                                          (dy, 0x04, 0x20, "y")):
            if delta == 0:
                flag |= same
                data = b""
            elif -255 <= delta <= 255:
                flag |= short | (same if delta > 0 else 0)
                data = struct.pack(">B", abs(delta))
            else:
                data = struct.pack(">h", delta)
            if where == "x":
                x_bytes += data
            else:
                y_bytes += data
        flags += struct.pack(">B", flag)
    out += flags + x_bytes + y_bytes
    return out, box, len(flat), len(points)


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def name_table():
    records = [(0, COPYRIGHT), (1, FAMILY), (2, "Regular"),
               (3, POSTSCRIPT_NAME + " 1.0"), (4, FAMILY),
               (5, "Version 1.0"), (6, POSTSCRIPT_NAME), (13, LICENCE),
               (14, LICENCE_URL)]
    strings = b""
    entries = b""
    for name_id, text in records:
        data = text.encode("utf-16-be")
        entries += struct.pack(">6H", 3, 1, 0x409, name_id, len(data),
                               len(strings))
        strings += data
    return struct.pack(">3H", 0, len(records), 6 + len(entries)) + entries + \
        strings


def cmap_table(mapping):
    """Format 4: runs of consecutive characters on consecutive glyphs."""
    points = sorted(mapping)
    segments = []
    for point in points:
        if segments and point == segments[-1][1] + 1 and \
                mapping[point] == mapping[segments[-1][1]] + 1:
            segments[-1][1] = point
        else:
            segments.append([point, point])
    segments.append([0xFFFF, 0xFFFF])
    count = len(segments)
    ends = b"".join(struct.pack(">H", s[1]) for s in segments)
    starts = b"".join(struct.pack(">H", s[0]) for s in segments)
    deltas = b"".join(
        struct.pack(">h", ((mapping[s[0]] - s[0] + 0x8000) % 0x10000) - 0x8000
                    if s[0] != 0xFFFF else 1) for s in segments)
    offsets = b"\0\0" * count
    search = 1
    selector = 0
    while search * 2 <= count:
        search *= 2
        selector += 1
    body = struct.pack(">4H", count * 2, search * 2, selector,
                       count * 2 - search * 2) + ends + b"\0\0" + starts + \
        deltas + offsets
    subtable = struct.pack(">3H", 4, 6 + len(body), 0) + body
    return struct.pack(">HH", 0, 2) + \
        struct.pack(">HHI", 0, 3, 4 + 8 * 2) + \
        struct.pack(">HHI", 3, 1, 4 + 8 * 2) + subtable


def web_font(points, glyph_rows9):
    """The TrueType font, then wrapped as WOFF."""
    characters = sorted(set(points))
    rows_of = {}
    for code, point in enumerate(points):
        rows_of.setdefault(point, glyph_rows9[code])
    # Glyph 0 is the missing glyph (a hollow box); then one per character.
    notdef = [0] * CELL_HEIGHT
    for y in range(2, 14):
        notdef[y] = 0b011111100 if y in (2, 13) else 0b010000100
    glyphs = [glyph_data(notdef)] + [glyph_data(rows_of[p]) for p in characters]
    mapping = {p: i + 1 for i, p in enumerate(characters)}

    glyf = b""
    loca = []
    boxes = []
    max_points = max_contours = 0
    for data in glyphs:
        loca.append(len(glyf))
        glyf += data[0] + b"\0" * (-len(data[0]) % 4)
        if data[1] is not None:
            boxes.append(data[1])
            max_points = max(max_points, data[2])
            max_contours = max(max_contours, data[3])
    loca.append(len(glyf))
    count = len(glyphs)
    advance = CELL_WIDTH * PIXEL
    x_min = min(b[0] for b in boxes)
    y_min = min(b[1] for b in boxes)
    x_max = max(b[2] for b in boxes)
    y_max = max(b[3] for b in boxes)
    ascent = BASELINE * PIXEL
    descent = (CELL_HEIGHT - BASELINE) * PIXEL

    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0,
                       0x5F0F3CF5, 0x000B, UNITS_PER_EM, 0, 0, x_min, y_min,
                       x_max, y_max, 0, 8, 2, 1, 0)
    hmtx = b""
    min_rsb = advance
    for data in glyphs:
        lsb = data[1][0] if data[1] else 0
        if data[1]:
            min_rsb = min(min_rsb, advance - data[1][2])
        hmtx += struct.pack(">Hh", advance, lsb)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, ascent, -descent, 0,
                       advance, x_min, min_rsb, x_max, 1, 0, 0, 0, 0, 0, 0,
                       0, count)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, count, max_points,
                       max_contours, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    panose = bytes([2, 0, 5, 9, 0, 0, 0, 0, 0, 0])  # text, monospaced
    os2 = struct.pack(">HhHHHhhhhhhhhhhh", 4, advance, 400, 5, 0,
                      8 * PIXEL, 8 * PIXEL, 0, 2 * PIXEL, 8 * PIXEL,
                      8 * PIXEL, 0, 6 * PIXEL, PIXEL, 4 * PIXEL, 0)
    os2 += panose + struct.pack(">IIII", 0x00000003, 0, 0, 0) + b"QVGA"
    os2 += struct.pack(">HHHhhhHHII", 0x00C0, min(characters),
                       min(max(characters), 0xFFFF), ascent, -descent, 0,
                       ascent, descent, 0x00000001, 0x80000000)
    os2 += struct.pack(">hhHHH", 8 * PIXEL, 10 * PIXEL, 0, 32, 1)
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -2 * PIXEL, PIXEL, 1, 0,
                       0, 0, 0)
    tables = {
        b"OS/2": os2,
        b"cmap": cmap_table(mapping),
        b"glyf": glyf,
        b"head": head,
        b"hhea": hhea,
        b"hmtx": hmtx,
        b"loca": b"".join(struct.pack(">I", o) for o in loca),
        b"maxp": maxp,
        b"name": name_table(),
        b"post": post,
    }
    tags = sorted(tables)

    # The TrueType file, for the checksum adjustment in 'head'.
    def sfnt(tables):
        search = 1
        selector = 0
        while search * 2 <= len(tags):
            search *= 2
            selector += 1
        out = struct.pack(">IHHHH", 0x00010000, len(tags), search * 16,
                          selector, len(tags) * 16 - search * 16)
        offset = 12 + 16 * len(tags)
        body = b""
        for tag in tags:
            data = tables[tag]
            out += struct.pack(">4sIII", tag, checksum(data), offset,
                               len(data))
            padded = data + b"\0" * (-len(data) % 4)
            body += padded
            offset += len(padded)
        return out + body

    whole = sfnt(tables)
    adjustment = (0xB1B0AFBA - checksum(whole)) & 0xFFFFFFFF
    tables[b"head"] = head[:8] + struct.pack(">I", adjustment) + head[12:]
    total = len(sfnt(tables))

    directory = b""
    body = b""
    offset = 44 + 20 * len(tags)
    for tag in tags:
        data = tables[tag]
        packed = zlib.compress(data, 9)
        if len(packed) >= len(data):
            packed = data
        directory += struct.pack(">4sIIII", tag, offset, len(packed),
                                 len(data), checksum(data))
        padded = packed + b"\0" * (-len(packed) % 4)
        body += padded
        offset += len(padded)
    header = struct.pack(">4sIIHHIHHIIIII", b"wOFF", 0x00010000,
                         offset, len(tags), 0, total, 1, 0, 0, 0, 0, 0, 0)
    return header + directory + body


# --- the C++ file ----------------------------------------------------------

def main():
    points = code_points()
    wide = ansilove_glyphs("80x25", CELL_WIDTH, CELL_HEIGHT, ninth=True)
    glyphs = [[row >> 1 for row in rows] for rows in wide]
    cells = [cell_rows(code, rows) for code, rows in enumerate(glyphs)]
    if cells != wide:
        sys.exit("ansilove -b 9: the ninth column is not the VGA's")
    small = ansilove_glyphs("80x50", 8, SMALL_HEIGHT)
    woff = base64.b64encode(web_font(points, cells)).decode("ascii")

    out = []
    out.append("// Generated by tools/make_vga_font.py from ansilove's "
               "drawing of the IBM VGA")
    out.append("// fonts; do not edit. Copyright (c) 2011-2022 Stefan Vogt, "
               "Brian Cassidy,")
    out.append("// Frederic Cambus; BSD 2-Clause, see VGA_FONT_LICENSE.txt "
               "beside this file.")
    out.append('#include "viewer/vga_font.h"')
    out.append("")
    out.append("namespace quolvarn {")
    out.append("namespace {")
    out.append("")
    out.append("// Sixteen rows a code of 9 bits, bit 8 the leftmost pixel; "
               "the ninth")
    out.append("// column repeats the eighth for the line glyphs 192-223.")
    out.append("// clang-format off")
    out.append("constexpr std::array<VgaGlyph, 256> kGlyphs = {{")
    for code, rows in enumerate(cells):
        out.append("    {" + ",".join("0x%03x" % r for r in rows) +
                   "},  // %02X" % code)
    out.append("}};")
    out.append("")
    out.append("// Eight rows a code of 8 bits, bit 7 the leftmost pixel.")
    out.append("constexpr std::array<SmallGlyph, 256> kSmallGlyphs = {{")
    for code, rows in enumerate(small):
        out.append("    {" + ",".join("0x%02x" % r for r in rows) +
                   "},  // %02X" % code)
    out.append("}};")
    out.append("")
    out.append("// The WOFF font, base64.")
    out.append("constexpr char kWebFont[] =")
    for i in range(0, len(woff), 72):
        out.append('    "' + woff[i:i + 72] + '"')
    out[-1] += ";"
    out.append("// clang-format on")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const VgaGlyph& VgaGlyphRows(uint8_t code) { return "
               "kGlyphs[code]; }")
    out.append("")
    out.append("const SmallGlyph& SmallGlyphRows(uint8_t code) { return "
               "kSmallGlyphs[code]; }")
    out.append("")
    out.append("std::string_view VgaWebFontBase64() { return {kWebFont, "
               "sizeof kWebFont - 1}; }")
    out.append("")
    out.append("}  // namespace quolvarn")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
