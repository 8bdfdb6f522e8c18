#!/usr/bin/env python3
"""Paints the cell's surface textures as tileable PNGs: concrete, the painted block wall, steel,
wood, the rug, earth with stones, porcelain and the mattress ticking.

Run it again after changing a recipe: python3 scripts/make-textures.py. Output:
content/resources/Textures/<name>.png (RGB, square, tiling on both axes: every noise lattice and
every stone wraps around the edges). The materials that use them are content/resources/Materials/
(written by scripts/make-cell-scene.py), which say how many repeats a metre of world space gets.
The output depends on nothing but this file (an integer hash, no random module), so a second run
writes the same bytes. Only the standard library is used. --out DIR writes under DIR instead.

Sections: noise · the PNG file · recipes · main."""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FOLDER = os.path.join("content", "resources", "Textures")


# ------------------------------------------------------------------ noise
def hash01(x, y, seed):
    """A repeatable value in [0, 1) for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0


def value_grid(size, cells, seed, rows=None):
    """Smooth value noise over size x size pixels from a lattice that wraps: cells across and
    `rows` (as many unless told) down."""
    rows = rows or cells
    lat = [[hash01(i, j, seed) for i in range(cells)] for j in range(rows)]
    step, ystep = cells / size, rows / size
    out = []
    for y in range(size):
        fy = y * ystep
        j0 = int(fy)
        ty = fy - j0
        ty = ty * ty * (3 - 2 * ty)
        r0, r1 = lat[j0 % rows], lat[(j0 + 1) % rows]
        row = []
        for x in range(size):
            fx = x * step
            i0 = int(fx)
            tx = fx - i0
            tx = tx * tx * (3 - 2 * tx)
            i1 = (i0 + 1) % cells
            i0 %= cells
            a = r0[i0] + (r0[i1] - r0[i0]) * tx
            b = r1[i0] + (r1[i1] - r1[i0]) * tx
            row.append(a + (b - a) * ty)
        out.append(row)
    return out


def fbm(size, cells, octaves, seed, gain=0.5, rows=None):
    """Octaves of value noise, each twice as fine; values about 0..1. `rows`: lattice rows of the
    first octave when they differ from its cells (streaks)."""
    total = [[0.0] * size for _ in range(size)]
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        c = min(cells << o, size)
        g = value_grid(size, c, seed + 101 * o, min((rows or cells) << o, size))
        for y in range(size):
            ty, gy = total[y], g[y]
            for x in range(size):
                ty[x] += amp * gy[x]
        norm += amp
        amp *= gain
    return [[v / norm for v in row] for row in total]


def scatter(count, size, seed, rmin, rmax):
    """Round spots (stones, stains) placed by the hash: (x, y, rx, ry, shade)."""
    spots = []
    for k in range(count):
        x = hash01(k, 1, seed) * size
        y = hash01(k, 2, seed) * size
        r = rmin + (rmax - rmin) * hash01(k, 3, seed) ** 2
        squash = 0.6 + 0.4 * hash01(k, 4, seed)
        spots.append((x, y, r, r * squash, hash01(k, 5, seed)))
    return spots


def wrap_d(a, b, size):
    d = abs(a - b) % size
    return min(d, size - d)


def clamp8(v):
    return max(0, min(255, int(v + 0.5)))


# ------------------------------------------------------------------ the PNG file
def png(rgb_rows, size):
    def chunk(kind, data):
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)

    raw = b"".join(b"\x00" + bytes(clamp8(c) for px in row for c in px) for row in rgb_rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def picture(size, colour):
    """Rows of colour(x, y) -> (r, g, b) in 0..255."""
    return [[colour(x, y) for x in range(size)] for y in range(size)]


# ------------------------------------------------------------------ recipes
def concrete(size=256):
    """Cast floor, 2 m a repeat: grain, aggregate specks, water stains, a seam on two edges and a
    hairline crack."""
    grain = fbm(size, 16, 4, 11)
    blot = fbm(size, 4, 3, 12)
    speck = value_grid(size, size // 2, 13)
    crack = fbm(size, 8, 3, 14)

    def colour(x, y):
        v = 132 + 46 * (grain[y][x] - 0.5)
        if speck[y][x] > 0.86:
            v -= 22
        elif speck[y][x] < 0.1:
            v += 12
        stain = max(0.0, blot[y][x] - 0.55) * 2.4
        r, g, b = v * (1 - 0.38 * stain), v * (1 - 0.42 * stain), v * (1 - 0.5 * stain)
        if min(x, y) < 2 or max(x, y) > size - 2:  # the expansion joint between slabs
            r, g, b = r * 0.45, g * 0.45, b * 0.45
        elif abs(crack[y][x] - 0.5) < 0.004 and 0.3 * size < x < 0.8 * size:
            r, g, b = r * 0.6, g * 0.6, b * 0.6
        return (r, g * 0.99, b * 0.96)

    return picture(size, colour)


def blocks(size=512):
    """A wall of painted concrete blocks, 4 across and 8 high a repeat (0.4 x 0.2 m each at 0.625
    repeats a metre), rows staggered; recessed mortar, chipped paint, grime in the pores and
    water stains running down. Light and nearly grey: the wall's materials tint it (two-tone
    paint)."""
    bw, bh = size // 4, size // 8
    pores = fbm(size, 64, 3, 21)
    chips = fbm(size, 16, 4, 22)
    stain = fbm(size, 8, 3, 24, rows=2)  # long down the wall, narrow across
    shade = [[hash01(i, j, 23) for i in range(4)] for j in range(8)]

    def colour(x, y):
        row = y // bh
        xs = (x + (bw // 2 if row % 2 else 0)) % size
        col = xs // bw
        mx, my = xs % bw, y % bh
        edge = min(mx, bw - 1 - mx, my, bh - 1 - my)
        v = 208 + 14 * (shade[row][col] - 0.5) + 26 * (pores[y][x] - 0.5)
        if pores[y][x] > 0.68:
            v -= 30  # a pore the paint did not fill
        if chips[y][x] > 0.76:
            v -= 48  # bare block where the paint chipped
        if edge < 3:
            v = 120 + 20 * pores[y][x]  # mortar
        elif edge < 5:
            v *= 0.86  # the block's rounded edge in shadow
        k = max(0.0, stain[y][x] - 0.56) * 1.6  # a stain where water ran down
        return (v * (1 - 0.5 * k), v * (1 - 0.52 * k), v * (1 - 0.6 * k))

    return picture(size, colour)


def steel(size=128):
    """Worn steel for the bars, the bunk and the blades: streaks along v, scratches, rust."""
    streak = fbm(size, 4, 3, 31)
    fine = value_grid(size, 64, 32)
    rust = fbm(size, 8, 4, 33)

    def colour(x, y):
        s = streak[x][y]  # transposed: streaks run along y
        v = 128 + 40 * (s - 0.5) + 16 * (fine[y][(x * 7) % size] - 0.5)
        r, g, b = v, v * 1.02, v * 1.07
        k = max(0.0, rust[y][x] - 0.62) * 3.2
        if k > 0:
            r, g, b = r + (120 - r) * k, g + (62 - g) * k, b + (34 - b) * k
        return (r, g, b)

    return picture(size, colour)


def wood(size=256):
    """Four boards across, grain along u with knots."""
    warp = fbm(size, 4, 3, 41)
    fine = fbm(size, 32, 2, 42)
    knots = scatter(5, size, 43, 6, 12)

    def colour(x, y):
        board = y * 4 // size
        by = (y % (size // 4)) / (size // 4)
        w = 18 * warp[y][x] + 7 * board
        for kx, ky, rx, ry, _ in knots:
            dx, dy = wrap_d(x, kx, size), wrap_d(y, ky, size)
            d = math.hypot(dx / (rx * 2.5), dy / ry)
            if d < 2.5:
                w += 4 / (0.3 + d)
        ring = 0.5 + 0.5 * math.sin(by * 34 + w)
        v = 0.78 + 0.14 * ring + 0.12 * (fine[y][x] - 0.5) + 0.06 * (hash01(board, 0, 44) - 0.5)
        if by < 0.02 or by > 0.98:
            v *= 0.45  # the gap between boards
        return (150 * v, 102 * v, 60 * v)

    return picture(size, colour)


def rug(size=256):
    """A woven rug: a dark border, a band of teeth, a field of diamonds, wear and weave."""
    wear = fbm(size, 8, 3, 51)
    RED, DARK, OCHRE, NAVY, CREAM = (150, 46, 36), (70, 22, 20), (196, 146, 62), (38, 48, 86), (214, 196, 160)

    def colour(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        e = min(u, v, 1 - u, 1 - v)
        if e < 0.035:
            c = DARK
        elif e < 0.05:
            c = OCHRE
        elif e < 0.11:
            t = (u if min(v, 1 - v) < min(u, 1 - u) else v) * 24
            tooth = abs((t % 1) - 0.5) * 2
            c = CREAM if (e - 0.05) / 0.06 < tooth else NAVY
        elif e < 0.125:
            c = OCHRE
        else:
            du, dv = (u - 0.5) * 6, (v - 0.5) * 6
            d = abs(du - round(du)) + abs(dv - round(dv))
            centre = abs(u - 0.5) + abs(v - 0.5)
            if centre < 0.12:
                c = NAVY if centre > 0.07 else OCHRE
            elif d < 0.22:
                c = OCHRE
            elif d < 0.32:
                c = NAVY
            else:
                c = RED
        weave = 0.92 + 0.08 * ((x + y) % 3 == 0) + 0.05 * (x % 2)
        f = weave * (1 - 0.28 * max(0.0, wear[y][x] - 0.45))
        return (c[0] * f, c[1] * f, c[2] * f)

    return picture(size, colour)


def earth(size=256):
    """Packed earth with stones, 2 m a repeat: the blocks, the pit and the dug pile."""
    soil = fbm(size, 8, 5, 61)
    clod = value_grid(size, 64, 62)
    stones = scatter(48, size, 63, 2.0, 9)

    def colour(x, y):
        s = soil[y][x]
        v = 0.78 + 0.5 * (s - 0.5) + 0.12 * (clod[y][x] - 0.5)
        r, g, b = 112 * v, 78 * v, 50 * v
        for sx, sy, rx, ry, shade in stones:
            dx, dy = wrap_d(x, sx, size), wrap_d(y, sy, size)
            if dx > rx + 1 or dy > ry + 1:
                continue
            d = (dx / rx) ** 2 + (dy / ry) ** 2
            if d < 1:
                # lit from above: lighter at the top of the stone, a dark rim
                top = ((y - sy + size / 2) % size - size / 2) / ry
                g0 = 62 + 40 * shade - 22 * top - 18 * d
                return (g0 * 1.02, g0 * 0.96, g0 * 0.88)
            if d < 1.4:
                r, g, b = r * 0.78, g * 0.78, b * 0.78  # the hollow around it
        return (r, g, b)

    return picture(size, colour)


def porcelain(size=128):
    """Glazed white with faint wear and a few specks."""
    cloud = fbm(size, 4, 3, 71)
    speck = value_grid(size, size, 72)

    def colour(x, y):
        v = 238 + 12 * (cloud[y][x] - 0.5)
        if speck[y][x] > 0.97:
            v -= 40
        return (v, v * 0.995, v * 0.97)

    return picture(size, colour)


def ticking(size=128):
    """Mattress ticking: blue-grey stripes on worn cloth."""
    dirt = fbm(size, 4, 3, 81)

    def colour(x, y):
        s = x % 32
        base = (70, 82, 104) if s < 6 else ((176, 178, 172) if s < 28 else (110, 120, 134))
        f = (0.94 + 0.06 * (y % 2)) * (1 - 0.3 * max(0.0, dirt[y][x] - 0.5))
        return (base[0] * f, base[1] * f, base[2] * f)

    return picture(size, colour)


TEXTURES = {
    "concrete": concrete, "blocks": blocks, "steel": steel, "wood": wood, "rug": rug,
    "earth": earth, "porcelain": porcelain, "ticking": ticking,
}


# ------------------------------------------------------------------ main
def main(argv):
    root = ROOT
    if len(argv) == 2 and argv[0] == "--out":
        root = argv[1]
    elif argv:
        sys.exit("usage: make-textures.py [--out DIR]")
    os.makedirs(os.path.join(root, FOLDER), exist_ok=True)
    for name, recipe in TEXTURES.items():
        rows = recipe()
        path = os.path.join(root, FOLDER, name + ".png")
        with open(path, "wb") as f:
            f.write(png(rows, len(rows)))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main(sys.argv[1:])
