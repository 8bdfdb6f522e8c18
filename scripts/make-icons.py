#!/usr/bin/env python3
"""Draws the shop's shovel icons (wooden, iron, steel, golden) as small anti-aliased PNGs.

Run it again after changing a colour: python3 scripts/make-icons.py. Output:
content/resources/Icons/shovel_<id>.png, 128 x 128, transparent background. Only the standard
library is used (zlib and struct for the PNG)."""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "Icons")

# id: (blade colour, blade highlight)
BLADES = {
    0: ((150, 105, 60), (190, 140, 85)),    # wooden
    1: ((120, 124, 130), (170, 175, 182)),  # iron
    2: ((165, 185, 205), (225, 235, 245)),  # steel
    3: ((215, 170, 40), (250, 220, 110)),   # golden
}
HANDLE = ((110, 72, 38), (150, 102, 58))
GRIP = ((60, 45, 30), (90, 70, 48))


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)), t


def blade_dist(px, py):
    """Signed distance-ish to a rounded spade blade at the lower left, in the shaft's frame."""
    # Work in the shaft's frame: the shaft runs from the top right to the bottom left at 45°.
    c, s = math.cos(math.radians(45)), math.sin(math.radians(45))
    x, y = px - 44, py - 84
    u, v = x * c - y * s, x * s + y * c  # u across the blade, v along the shaft (down = +)
    half_w = 22 - max(0.0, v - 14) * 0.9  # narrows to a point
    if v < -18 or v > 38:
        return 99.0
    top = -18 - v  # positive above the blade's top edge
    side = abs(u) - half_w
    return max(side, top)


def draw(blade):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # filter: none
        for x in range(SIZE):
            rgba = [0, 0, 0, 0]
            samples = [(x + (i + 0.5) / 3, y + (j + 0.5) / 3) for i in range(3) for j in range(3)]
            acc = [0.0, 0.0, 0.0, 0.0]
            for sx, sy in samples:
                col = None
                d, t = seg_dist(sx, sy, 112, 14, 52, 76)  # the shaft
                if seg_dist(sx, sy, 112, 14, 100, 26)[0] < 9:  # the grip at the top
                    col = GRIP[1] if (sx + sy) % 10 < 5 else GRIP[0]
                elif d < 5.5:
                    col = HANDLE[1] if d < 2 else HANDLE[0]
                elif blade_dist(sx, sy) < 0:
                    inner = blade_dist(sx, sy) < -6 and (sx - sy) > -52
                    col = blade[1] if inner else blade[0]
                if col is not None:
                    acc[0] += col[0]
                    acc[1] += col[1]
                    acc[2] += col[2]
                    acc[3] += 1
            if acc[3] > 0:
                n = acc[3]
                rgba = [int(acc[0] / n), int(acc[1] / n), int(acc[2] / n), int(255 * n / len(samples))]
            row += bytes(rgba)
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    os.makedirs(OUT, exist_ok=True)
    for sid, blade in BLADES.items():
        path = os.path.join(OUT, "shovel_%d.png" % sid)
        with open(path, "wb") as f:
            f.write(png(draw(blade)))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
