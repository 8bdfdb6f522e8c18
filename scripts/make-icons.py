#!/usr/bin/env python3
"""Draws the shop's shovel icons (wooden, iron, steel, golden) and the game's own icon as small
anti-aliased PNGs.

Run it again after changing a colour: python3 scripts/make-icons.py. Output:
content/resources/Icons/shovel_<id>.png, 128 x 128, transparent background, and the desktop icon
(the golden shovel over a patch of dug floor) in the hicolor sizes,
packaging/linux/icons/hicolor/<N>x<N>/apps/burrow.png. The output depends on nothing but this file,
so a second run writes the same bytes. Only the standard library is used (zlib and struct for the
PNG). --out DIR writes both sets under DIR instead (content/..., packaging/...)."""
import math
import os
import struct
import sys
import zlib

SIZE = 128  # the drawing's own frame; other sizes sample it scaled
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SHOVELS = os.path.join("content", "resources", "Icons")
APP_ICONS = os.path.join("packaging", "linux", "icons", "hicolor")
APP_SIZES = (16, 24, 32, 48, 64, 128, 256)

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


FLOOR = ((92, 64, 40), (70, 48, 30))  # the dug floor's earth, light and dark
HOLE = (28, 20, 14)


def floor_colour(sx, sy):
    """The app icon's ground: a rounded square of earth with a dark hole dug into it."""
    r = 22.0
    qx, qy = max(abs(sx - 64) - (60 - r), 0.0), max(abs(sy - 64) - (60 - r), 0.0)
    if math.hypot(qx, qy) > r:
        return None
    if math.hypot((sx - 50) / 34, (sy - 88) / 22) < 1:
        return HOLE
    return FLOOR[0] if (int(sx / 9) + int(sy / 7)) % 3 else FLOOR[1]


def draw(blade, size=SIZE, ground=None):
    rows = []
    scale = SIZE / size
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            rgba = [0, 0, 0, 0]
            samples = [((x + (i + 0.5) / 3) * scale, (y + (j + 0.5) / 3) * scale)
                       for i in range(3) for j in range(3)]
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
                elif ground is not None:
                    col = ground(sx, sy)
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


def png(pixels, size=SIZE):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", os.path.relpath(path))


def main(argv):
    root = ROOT
    if len(argv) == 2 and argv[0] == "--out":
        root = argv[1]
    elif argv:
        sys.exit("usage: make-icons.py [--out DIR]")
    for sid, blade in BLADES.items():
        write(os.path.join(root, SHOVELS, "shovel_%d.png" % sid), png(draw(blade)))
    for n in APP_SIZES:
        path = os.path.join(root, APP_ICONS, "%dx%d" % (n, n), "apps", "burrow.png")
        write(path, png(draw(BLADES[3], n, floor_colour), n))


if __name__ == "__main__":
    main(sys.argv[1:])
