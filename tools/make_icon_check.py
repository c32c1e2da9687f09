#!/usr/bin/env python3
"""Read resources/feecalc.ico back and check every header field make_icon.py writes.

    python3 tools/make_icon_check.py [ICO] [--dump DIR]

Prints one line per image and exits non-zero on any mismatch. With --dump, each image is
decoded from its XOR bitmap and AND mask and written to DIR as a PNG (enlarged 8 times,
on a grey backdrop) so that it can be looked at.
"""

import os
import struct
import sys
import zlib

from make_icon import ICO_ENTRIES as EXPECTED  # the images the writer stores, in its order

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def row_bytes(width, bits):
    return ((width * bits + 31) // 32) * 4


def decode(dib, size, bits, ncolours):
    table = dib[40:40 + 4 * ncolours]
    palette = [tuple(table[i * 4:i * 4 + 3][::-1]) for i in range(ncolours)]
    xor_stride, mask_stride = row_bytes(size, bits), row_bytes(size, 1)
    xor = dib[40 + 4 * ncolours:]
    mask = xor[xor_stride * size:]
    pixels = []
    for y in range(size):
        src, msk = size - 1 - y, size - 1 - y  # rows are stored bottom-up
        line = []
        for x in range(size):
            transparent = (mask[msk * mask_stride + x // 8] >> (7 - x % 8)) & 1
            if bits == 32:
                b, g, r, a = xor[src * xor_stride + 4 * x:src * xor_stride + 4 * x + 4]
            else:
                per_byte = 8 // bits
                byte = xor[src * xor_stride + x // per_byte]
                shift = 8 - bits * (x % per_byte + 1)
                r, g, b = palette[(byte >> shift) & ((1 << bits) - 1)]
                a = 0 if transparent else 255
            line.append((r, g, b, a))
        pixels.append(line)
    return pixels


def write_png(path, pixels, scale=8, backdrop=(160, 160, 160)):
    raw = bytearray()
    for row in pixels:
        line = bytearray([0])
        for r, g, b, a in row:
            mix = [(c * a + k * (255 - a)) // 255 for c, k in zip((r, g, b), backdrop)]
            line += bytes(mix) * scale
        raw += bytes(line) * scale
    h, w = len(pixels) * scale, len(pixels[0]) * scale

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main(argv):
    path, dump = os.path.join(ROOT, "resources", "feecalc.ico"), None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--dump":
            dump = args.pop(0)
        else:
            path = a
    data = open(path, "rb").read()
    errors = []

    def check(ok, what):
        if not ok:
            errors.append(what)

    reserved, kind, count = struct.unpack("<HHH", data[:6])
    print("%s: %d bytes, ICONDIR reserved=%d type=%d count=%d" % (path, len(data), reserved, kind, count))
    check(reserved == 0 and kind == 1, "ICONDIR must be reserved=0 type=1")
    check(count == len(EXPECTED), "expected %d images" % len(EXPECTED))
    end = 6 + 16 * count
    for i in range(count):
        w, h, ncol, res, planes, bitcount, nbytes, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        dib = data[offset:offset + nbytes]
        (bi_size, bi_w, bi_h, bi_planes, bi_bits, bi_comp, bi_image,
         _, _, bi_used, _) = struct.unpack("<IiiHHIIiiII", dib[:40])
        size = w or 256
        ncolours = (bi_used or (1 << bi_bits)) if bi_bits <= 8 else 0
        expect_len = 40 + 4 * ncolours + (row_bytes(size, bi_bits) + row_bytes(size, 1)) * size
        print("[%d] %2dx%-2d bColorCount=%-2d wPlanes=%d wBitCount=%-2d bytes=%-5d offset=%-5d | "
              "DIB %dx%d planes=%d bits=%d compression=%d palette=%d"
              % (i, w, h, ncol, planes, bitcount, nbytes, offset,
                 bi_w, bi_h, bi_planes, bi_bits, bi_comp, ncolours))
        if i < len(EXPECTED):
            check((size, bitcount) == EXPECTED[i], "[%d] expected %dx%d %d-bit" % ((i,) + (EXPECTED[i][0],) * 2 + (EXPECTED[i][1],)))
        check(w == h and res == 0 and planes == 1, "[%d] bad size/reserved/planes" % i)
        check(ncol == ((1 << bitcount) if bitcount < 8 else 0), "[%d] bad bColorCount" % i)
        check(offset == end, "[%d] offset %d, expected %d" % (i, offset, end))
        check(bi_size == 40 and bi_w == size and bi_h == 2 * size, "[%d] bad BITMAPINFOHEADER size fields" % i)
        check(bi_planes == 1 and bi_bits == bitcount and bi_comp == 0, "[%d] bad DIB planes/bits/compression" % i)
        check(nbytes == expect_len, "[%d] %d bytes, expected %d" % (i, nbytes, expect_len))
        check(bi_image == expect_len - 40 - 4 * ncolours, "[%d] bad biSizeImage" % i)
        end = offset + nbytes
        if dump:
            os.makedirs(dump, exist_ok=True)
            write_png(os.path.join(dump, "ico-%d-%dx%d-%dbit.png" % (i, size, size, bitcount)),
                      decode(dib, size, bitcount, ncolours))
    check(end == len(data), "trailing or missing bytes at the end")
    for e in errors:
        print("ERROR:", e)
    print("OK" if not errors else "FAILED")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
