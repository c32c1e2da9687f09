#!/usr/bin/env python3
"""Rebuild the program's icons from the hand-drawn SVG artwork.

    python3 tools/make_icon.py            # from the top of the repository

Reads   resources/feecalc.svg      (the artwork, used from 22 px up)
        resources/feecalc-16.svg   (the same picture redrawn pixel by pixel for 16 px)
Writes  resources/icons/feecalc-{16,22,24,32,48,64,128,256}.png   (8-bit RGBA PNGs)
        resources/feecalc.ico      (eight BMP images, see ICO_ENTRIES)

Needs only python3's standard library and rsvg-convert (Debian package librsvg2-bin).
The PNG decoding, colour reduction and ICO container are written here so that every
bit depth and header field is under our control.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SVG = os.path.join(ROOT, "resources", "feecalc.svg")
SVG16 = os.path.join(ROOT, "resources", "feecalc-16.svg")
PNG_DIR = os.path.join(ROOT, "resources", "icons")
ICO = os.path.join(ROOT, "resources", "feecalc.ico")

PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# (size, bits per pixel), in the order they are stored in the ICO.
ICO_ENTRIES = ((16, 32), (32, 32), (48, 32), (16, 8), (32, 8), (48, 8), (48, 4), (32, 1))
ALPHA_CUT = 128  # below this alpha a pixel counts as transparent in the 1-bit AND mask


# ---------------------------------------------------------------------------------------
# Rendering


def svg_for_size(size):
    """The SVG text to render at `size` pixels: the pixel drawing at 16, otherwise the
    artwork with the elements marked class="from-N" (N > size) taken out."""
    if size <= 16:
        with open(SVG16, encoding="utf-8") as f:
            return f.read()
    with open(SVG, encoding="utf-8") as f:
        text = f.read()

    def keep(match):
        return int(match.group(2)) <= size

    # Drop single-line elements <tag class="from-N" .../> and groups <g class="from-N">...</g>.
    text = re.sub(
        r'[ \t]*<g class="from-(\d+)"[^>]*>.*?</g>\n?',
        lambda m: m.group(0) if int(m.group(1)) <= size else "",
        text,
        flags=re.S,
    )
    text = re.sub(
        r'([ \t]*<\w+ class="from-(\d+)"[^>]*/>\n?)',
        lambda m: m.group(1) if keep(m) else "",
        text,
    )
    return text


def render(size, out_png, workdir):
    src = os.path.join(workdir, "icon-%d.svg" % size)
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_for_size(size))
    subprocess.run(
        ["rsvg-convert", "--width", str(size), "--height", str(size),
         "--format", "png", "--output", out_png, src],
        check=True,
    )


# ---------------------------------------------------------------------------------------
# PNG reading (just what rsvg-convert writes: 8-bit RGBA or RGB, not interlaced)


def read_png(path):
    """Returns (width, height, rows) with rows a list of lists of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: unsupported PNG (depth %d, colour %d)" % (path, depth, colour))
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    prev = bytearray(stride)
    rows, pos = [], 0
    for _ in range(height):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
            elif ftype != 0:
                raise ValueError(path + ": bad PNG filter")
        prev = line
        if bpp == 4:
            rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        else:
            rows.append([tuple(line[x * 3:x * 3 + 3]) + (255,) for x in range(width)])
    return width, height, rows


# ---------------------------------------------------------------------------------------
# Colour reduction for the palette images


def dist2(p, q):
    return (p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 + (p[2] - q[2]) ** 2


def median_cut(counts, n):
    """Up to n colours for the weighted colours in `counts` {(r,g,b): weight}."""
    boxes = [list(counts.items())]
    while len(boxes) < n:
        best, best_score, best_axis = None, 0, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for axis in range(3):
                vals = [c[axis] for c, _ in box]
                spread = max(vals) - min(vals)
                score = spread * sum(w for _, w in box)
                if score > best_score:
                    best, best_score, best_axis = i, score, axis
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda cw: cw[0][best_axis])
        half, acc, cut = sum(w for _, w in box) / 2.0, 0, 1
        for j, (_, w) in enumerate(box[:-1]):
            acc += w
            cut = j + 1
            if acc >= half:
                break
        boxes += [box[:cut], box[cut:]]
    return [mean_colour(box) for box in boxes]


def mean_colour(items):
    total = sum(w for _, w in items)
    return tuple(int(round(sum(c[k] * w for c, w in items) / total)) for k in range(3))


def make_palette(counts, n):
    """n colours; slot 0 is black, which the transparent pixels use (AND 1, XOR 0)."""
    if len(counts) <= n - 1:
        colours = sorted(counts)
    else:
        colours = median_cut(counts, n - 1)
        for _ in range(8):  # a few rounds of k-means to settle the cut colours
            groups = [[] for _ in colours]
            for c, w in counts.items():
                k = min(range(len(colours)), key=lambda j: dist2(c, colours[j]))
                groups[k].append((c, w))
            colours = [mean_colour(g) if g else colours[k] for k, g in enumerate(groups)]
    palette = [(0, 0, 0)] + sorted(set(colours))
    return palette + [(0, 0, 0)] * (n - len(palette))


def opaque(px):
    return px[3] >= ALPHA_CUT


def index_image(rows, ncolours):
    counts = {}
    for row in rows:
        for px in row:
            if opaque(px):
                counts[px[:3]] = counts.get(px[:3], 0) + 1
    palette = make_palette(counts, ncolours)
    cache = {}

    def nearest(c):
        if c not in cache:
            # Slot 0 is only for transparency unless black is really wanted.
            cache[c] = min(range(1, ncolours), key=lambda j: (dist2(c, palette[j]), j))
            if dist2(c, palette[0]) < dist2(c, palette[cache[c]]):
                cache[c] = 0
        return cache[c]

    index = [[nearest(px[:3]) if opaque(px) else 0 for px in row] for row in rows]
    return palette, index


def mono_image(rows):
    """Black and white line drawing: the dark outlines black, every fill white.
    The outline colour is far darker (luma about 30) than any fill (85 and up)."""
    palette = [(0, 0, 0), (255, 255, 255)]
    index = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            light = 0.299 * r + 0.587 * g + 0.114 * b
            line.append(1 if a >= ALPHA_CUT and light >= 72 else 0)
        index.append(line)
    return palette, index


# ---------------------------------------------------------------------------------------
# ICO writing


def pack_bits(values, bits):
    """One bottom-up DIB row: pixels packed at `bits` each, padded to 4 bytes."""
    out, acc, n = bytearray(), 0, 0
    for v in values:
        acc = (acc << bits) | v
        n += bits
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def dib_entry(rows, bits):
    size = len(rows)
    mask_rows = [[0 if opaque(px) else 1 for px in row] for row in rows]
    if bits == 32:
        palette = []
        xor = b"".join(
            b"".join(struct.pack("BBBB", b, g, r, a) for r, g, b, a in row)
            for row in reversed(rows)
        )
    else:
        if bits == 1:
            palette, index = mono_image(rows)
        else:
            palette, index = index_image(rows, 1 << bits)
        xor = b"".join(pack_bits(line, bits) for line in reversed(index))
    mask = b"".join(pack_bits(line, 1) for line in reversed(mask_rows))
    header = struct.pack(
        "<IiiHHIIiiII",
        40,          # biSize
        size,        # biWidth
        size * 2,    # biHeight: the XOR image and the AND mask together
        1,           # biPlanes
        bits,        # biBitCount
        0,           # biCompression = BI_RGB
        len(xor) + len(mask),  # biSizeImage
        0, 0,        # resolution
        0, 0,        # biClrUsed = 0 (the full 2^bits table), biClrImportant
    )
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    return header + table + xor + mask


def write_ico(path, images):
    """images: list of (size, bits, dib bytes)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory, blobs = b"", b""
    for size, bits, dib in images:
        colours = (1 << bits) if bits < 8 else 0  # bColorCount: 0 when 256 or more
        directory += struct.pack(
            "<BBBBHHII",
            size if size < 256 else 0, size if size < 256 else 0,
            colours, 0,   # bColorCount, bReserved
            1, bits,      # wPlanes, wBitCount
            len(dib), offset,
        )
        offset += len(dib)
        blobs += dib
    with open(path, "wb") as f:
        f.write(head + directory + blobs)


# ---------------------------------------------------------------------------------------


def main():
    if shutil.which("rsvg-convert") is None:
        sys.exit("make_icon.py: rsvg-convert is missing; install it with "
                 "'apt-get install librsvg2-bin'")
    os.makedirs(PNG_DIR, exist_ok=True)
    pixels = {}
    with tempfile.TemporaryDirectory() as work:
        for size in PNG_SIZES:
            out = os.path.join(PNG_DIR, "feecalc-%d.png" % size)
            render(size, out, work)
            w, h, rows = read_png(out)
            if (w, h) != (size, size):
                sys.exit("make_icon.py: %s came out %dx%d" % (out, w, h))
            pixels[size] = rows
            print("wrote", os.path.relpath(out, ROOT))
    images = [(size, bits, dib_entry(pixels[size], bits)) for size, bits in ICO_ENTRIES]
    write_ico(ICO, images)
    print("wrote", os.path.relpath(ICO, ROOT),
          "(" + ", ".join("%dx%d %d-bit" % (s, s, b) for s, b, _ in images) + ")")


if __name__ == "__main__":
    main()
