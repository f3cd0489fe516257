#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws vidquill.ico: a play mark on a rounded blue tile, at 16, 24, 32, 48 and 256 pixels.

The small sizes are 32-bit DIBs (every Windows and Wine reads them), the large one is PNG.
Run from this folder; the result is committed.
"""
import struct
import zlib

SIZES = (16, 24, 32, 48, 256)
SUPER = 4  # samples per pixel along each axis


def coverage(x, y):
    """Colour (r, g, b, a) of the design at (x, y) in the unit square."""
    # Rounded tile.
    r = 0.2
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r or not (0.02 <= x <= 0.98 and 0.02 <= y <= 0.98):
        return (0, 0, 0, 0)
    # Play triangle, pointing right, slightly left of centre.
    ax, ay, bx, by, px = 0.36, 0.26, 0.36, 0.74, 0.76
    if x >= ax and abs(y - 0.5) <= (px - x) / (px - ax) * (by - ay) / 2:
        return (255, 255, 255, 255)
    # A quill stroke under it.
    if 0.24 <= x <= 0.76 and 0.80 <= y <= 0.85:
        return (255, 255, 255, 255)
    top, bottom = (58, 134, 255), (22, 82, 200)
    t = y
    return tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (255,)


def render(size):
    pixels = []
    n = SUPER * SUPER
    for row in range(size):
        line = []
        for col in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c = coverage((col + (sx + 0.5) / SUPER) / size, (row + (sy + 0.5) / SUPER) / size)
                    a = c[3]
                    for i in range(3):
                        acc[i] += c[i] * a
                    acc[3] += a
            alpha = acc[3] / n
            if acc[3]:
                rgb = [int(acc[i] / acc[3] + 0.5) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            line.append((rgb[0], rgb[1], rgb[2], int(alpha + 0.5)))
        pixels.append(line)
    return pixels


def dib(size, pixels):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b"".join(bytes((b, g, r, a)) for line in reversed(pixels) for (r, g, b, a) in line)
    mask_row = ((size + 31) // 32) * 4
    and_mask = bytes(mask_row * size)
    return header + xor + and_mask


def png(size, pixels):
    raw = b"".join(b"\0" + bytes(v for px in line for v in px) for line in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    images = []
    for size in SIZES:
        pixels = render(size)
        images.append((size, png(size, pixels) if size >= 256 else dib(size, pixels)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open("vidquill.ico", "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
