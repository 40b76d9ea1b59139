#!/usr/bin/env python3
"""Makes src/viewer/vga_font.cc: the 8x16 glyphs of the 256 code page 437
codes, taken from GNU Unifont (Debian's fonts-unifont), and the same glyphs
as a small web font (WOFF) whose outlines are squares on the pixel grid, so
that a browser draws them at 16 px without a seam.

The file is committed; the programs build without this script. Run it again
after a change here or in the code page table of src/text/cp437.h:

    python3 tools/make_vga_font.py [unifont.otf] > src/viewer/vga_font.cc

It needs only python3 and FreeType (libfreetype6, through ctypes) to read
the glyphs at 16 pixels; the output is the same on every machine.
"""

import base64
import ctypes as C
import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEFAULT_UNIFONT = "/usr/share/fonts/opentype/unifont/unifont.otf"

CELL_WIDTH = 9  # VGA text cells: 8 glyph columns and a ninth
CELL_HEIGHT = 16
BASELINE = 14  # glyph rows above the baseline
UNITS_PER_EM = 1024
PIXEL = UNITS_PER_EM // CELL_HEIGHT  # one pixel at 16 px
FAMILY = "Quolvarn VGA"
POSTSCRIPT_NAME = "QuolvarnVGA-Regular"
COPYRIGHT = (
    "Glyphs of GNU Unifont 15.0.01: Copyright (C) 1998-2022 Roman Czyborra, "
    "Paul Hardy, Qianqian Fang, Andrew Miller, Johnnie Weaver, David Corbett, "
    "Nils Moskopp, Rebecca Bettencourt, et al."
)
LICENCE = (
    "This Font Software is licensed under the SIL Open Font License, "
    "Version 1.1 (see VGA_FONT_LICENSE.txt beside src/viewer/vga_font.cc)."
)
LICENCE_URL = "https://openfontlicense.org"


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


# --- the glyphs, read through FreeType -------------------------------------

FT_Pos = C.c_long


class _Generic(C.Structure):
    _fields_ = [("data", C.c_void_p), ("finalizer", C.c_void_p)]


class _BBox(C.Structure):
    _fields_ = [(n, FT_Pos) for n in ("xMin", "yMin", "xMax", "yMax")]


class _Metrics(C.Structure):
    _fields_ = [(n, FT_Pos) for n in (
        "width", "height", "horiBearingX", "horiBearingY", "horiAdvance",
        "vertBearingX", "vertBearingY", "vertAdvance")]


class _Vector(C.Structure):
    _fields_ = [("x", FT_Pos), ("y", FT_Pos)]


class _Bitmap(C.Structure):
    _fields_ = [("rows", C.c_uint), ("width", C.c_uint), ("pitch", C.c_int),
                ("buffer", C.POINTER(C.c_ubyte)), ("num_grays", C.c_ushort),
                ("pixel_mode", C.c_ubyte), ("palette_mode", C.c_ubyte),
                ("palette", C.c_void_p)]


class _Slot(C.Structure):
    _fields_ = [("library", C.c_void_p), ("face", C.c_void_p),
                ("next", C.c_void_p), ("glyph_index", C.c_uint),
                ("generic", _Generic), ("metrics", _Metrics),
                ("linearHoriAdvance", C.c_long),
                ("linearVertAdvance", C.c_long), ("advance", _Vector),
                ("format", C.c_uint), ("bitmap", _Bitmap),
                ("bitmap_left", C.c_int), ("bitmap_top", C.c_int)]


class _Face(C.Structure):
    _fields_ = [("num_faces", C.c_long), ("face_index", C.c_long),
                ("face_flags", C.c_long), ("style_flags", C.c_long),
                ("num_glyphs", C.c_long), ("family_name", C.c_char_p),
                ("style_name", C.c_char_p), ("num_fixed_sizes", C.c_int),
                ("available_sizes", C.c_void_p), ("num_charmaps", C.c_int),
                ("charmaps", C.c_void_p), ("generic", _Generic),
                ("bbox", _BBox), ("units_per_EM", C.c_ushort),
                ("ascender", C.c_short), ("descender", C.c_short),
                ("height", C.c_short), ("max_advance_width", C.c_short),
                ("max_advance_height", C.c_short),
                ("underline_position", C.c_short),
                ("underline_thickness", C.c_short),
                ("glyph", C.POINTER(_Slot))]


def unifont_rows(path, points):
    """Sixteen 8-bit rows (bit 7 leftmost) for each code point."""
    ft = C.CDLL("libfreetype.so.6")
    library = C.c_void_p()
    face = C.POINTER(_Face)()
    if ft.FT_Init_FreeType(C.byref(library)) != 0:
        sys.exit("FreeType does not start")
    if ft.FT_New_Face(library, path.encode(), 0, C.byref(face)) != 0:
        sys.exit("%s: not a font FreeType reads" % path)
    if ft.FT_Set_Pixel_Sizes(face, 0, CELL_HEIGHT) != 0:
        sys.exit("%s: no 16 px size" % path)
    load = 4 | 0x1000 | (2 << 16)  # RENDER | MONOCHROME | TARGET_MONO
    glyphs = []
    for point in points:
        if ft.FT_Get_Char_Index(face, C.c_ulong(point)) == 0:
            sys.exit("%s: no glyph for U+%04X" % (path, point))
        if ft.FT_Load_Char(face, C.c_ulong(point), load) != 0:
            sys.exit("%s: U+%04X does not load" % (path, point))
        slot = face.contents.glyph.contents
        bitmap = slot.bitmap
        if slot.advance.x != 8 * 64 or slot.bitmap_left + bitmap.width > 8:
            sys.exit("%s: U+%04X is not 8 pixels wide" % (path, point))
        rows = [0] * CELL_HEIGHT
        for r in range(bitmap.rows):
            y = BASELINE - slot.bitmap_top + r
            bits = bitmap.buffer[r * bitmap.pitch] >> slot.bitmap_left
            if bits and not 0 <= y < CELL_HEIGHT:
                sys.exit("%s: U+%04X leaves the 16 rows" % (path, point))
            if 0 <= y < CELL_HEIGHT:
                rows[y] = bits
        glyphs.append(rows)
    ft.FT_Done_Face(face)
    ft.FT_Done_FreeType(library)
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
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_UNIFONT
    points = code_points()
    glyphs = unifont_rows(path, points)
    cells = [cell_rows(code, rows) for code, rows in enumerate(glyphs)]
    woff = base64.b64encode(web_font(points, cells)).decode("ascii")

    out = []
    out.append("// Generated by tools/make_vga_font.py from GNU Unifont "
               "15.0.01; do not edit.")
    out.append("// Glyphs: Copyright (C) 1998-2022 Roman Czyborra, Paul Hardy, "
               "et al.; SIL Open")
    out.append("// Font License 1.1, see VGA_FONT_LICENSE.txt beside this "
               "file.")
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
    out.append("std::string_view VgaWebFontBase64() { return {kWebFont, "
               "sizeof kWebFont - 1}; }")
    out.append("")
    out.append("}  // namespace quolvarn")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
