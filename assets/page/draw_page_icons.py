#!/usr/bin/env python3
"""Draws the page's icons (a white die showing three on the page's red) into PNG files, with the
Python standard library only: icon-192.png and icon-512.png (rounded, transparent corners),
icon-maskable-512.png (red to the edges, the die inside the safe circle), apple-touch-icon.png
(180 px) and favicon.ico (a 32 px PNG in an ICO container). Run it once after changing the
drawing and commit its output."""

import os
import struct
import zlib

RED = (187, 34, 34)
WHITE = (255, 255, 255)
SAMPLES = 4  # per side of a pixel, for smooth edges


def in_rounded_square(x, y, left, top, size, radius):
    right, bottom = left + size, top + size
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y, full_bleed):
    """The colour at a point of the unit square, or None where the icon is transparent."""
    if not full_bleed and not in_rounded_square(x, y, 0, 0, 1, 0.18):
        return None
    die, left = (0.50, 0.25) if full_bleed else (0.62, 0.19)
    if in_rounded_square(x, y, left, left, die, die * 0.18):
        for i in (0.25, 0.5, 0.75):  # three pips on the diagonal
            px, py = left + die * i, left + die * i
            if (x - px) ** 2 + (y - py) ** 2 <= (die * 0.1) ** 2:
                return RED
        return WHITE
    return RED


def draw(size, full_bleed):
    rows = []
    for j in range(size):
        row = bytearray([0])  # no filter
        for i in range(size):
            totals, covered = [0, 0, 0], 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    colour = colour_at((i + (si + 0.5) / SAMPLES) / size, (j + (sj + 0.5) / SAMPLES) / size, full_bleed)
                    if colour is not None:
                        covered += 1
                        totals = [t + c for t, c in zip(totals, colour)]
            alpha = covered * 255 // (SAMPLES * SAMPLES)
            row += bytes([t // covered for t in totals] + [alpha]) if covered else bytes(4)
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return struct.pack("!I", len(data)) + kind + data + struct.pack("!I", zlib.crc32(kind + data))
    header = struct.pack("!IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(size, image):
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    files = {
        "icon-192.png": draw(192, False),
        "icon-512.png": draw(512, False),
        "icon-maskable-512.png": draw(512, True),
        "apple-touch-icon.png": draw(180, True),  # iOS rounds the corners itself
        "favicon.ico": ico(32, draw(32, False)),
    }
    for name, data in files.items():
        with open(os.path.join(here, name), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
