#!/usr/bin/env python3
"""Starts level maps from a text layout, for designers to finish in Tiled.

    scripts/new-level.py LAYOUT.txt OUT.tmx     one map from a layout file
    scripts/new-level.py --tilesets DIR         (re)draw the editor tilesets

A layout is 9 lines of 9 characters, row 0 first:
    .  hole            o  tile of a random level colour
    B Y R P G N        ordinary tile of a fixed colour (blue, yellow, red,
                       purple, green, brown)
    h v s l            horizontal / vertical / square / lightning special of a
                       random colour
    *                  same-colour tile
    _                  empty cell (filled from the spawn points)
    1 2 3              wooden box of that level
    a b c              bamboo of level 1, 2, 3
    p                  pepper
    d t                soybean, tofu
    x i                shrimp, shrimp injector (level 1)
    k                  stockpot (the level then has soup)
    w j                water, water jet
Lines after the grid may say "lock X Y LEVEL", "ice X Y LEVEL", "crab X Y
LEVEL" (1 small, 2 big), "ice-rect X0 Y0 X1 Y1 LEVEL" (every cell of the
rectangle that exists; a later "ice X Y 0" takes it off one cell again), or "wall v X Y LENGTH" / "wall h X Y LENGTH": a
vertical wall along the left edges of LENGTH cells downwards from (X, Y),
a horizontal one along the top edges of LENGTH cells rightwards (X or Y
may be 9 for the right or bottom border), "exit X Y" (a pepper exit),
"custom X Y KEY..." (a custom spawn point listing what it produces, by the
keys of the map format: t_1_lan .. t_6_he, t_7_huang_dou soybeans,
t_8_tang_guo stockpots; shui_xia makes it produce only under soup),
"oil X Y" / "oil-rect X0 Y0 X1 Y1" (oil under the cells), or "flamer X Y DIR
START" (a flamer shooting in DIR, 0 up, 1 down, 2 left, 3 right, 4..7
up-left, up-right, down-left, down-right, first after START moves; two lines
on one cell make a flamer with two directions), "belt X0 Y0 X1 Y1 cw|ccw" (a
belt running round the border of the rectangle, clockwise or not; straight
pieces and corners are chosen from the way the belt runs) or "portal N X0 Y0
X1 Y1" (portal pair N: tiles falling out of the bottom of (X0, Y0) come in at
the top of (X1, Y1)). Every column gets a spawn
point on its topmost cell (a box or bamboo there holds it until it goes)
unless a custom one stands there.

The map carries the two tilesets the game reads ("tiles" from gid 1, 51 codes;
"tiles_2" from gid 52) and the layers "tile", "lock", "spawn" and "ice" as
CSV. The editor pictures (tiles.png, tiles_2.png beside the maps) only help
the designer see codes; the game does not read them.
"""
import struct
import sys
import zlib
from pathlib import Path

CODES = {".": 0, "_": 1, "o": 2, "h": 4, "v": 5, "s": 6, "*": 7, "l": 8,
         "B": 14, "Y": 15, "R": 16, "P": 17, "G": 18, "N": 19, "1": 44, "2": 45, "3": 46,
         "a": 52 + 12, "b": 52 + 13, "c": 52 + 14, "p": 47, "w": 52 + 1, "j": 52 + 2,
         "d": 52 + 15, "t": 52 + 16, "x": 52 + 17, "i": 52 + 18, "k": 52 + 19}
DIRECTIVES = ("lock", "ice", "crab", "wall", "ice-rect", "exit", "custom", "oil", "flamer", "belt", "portal", "#")
BELT_GID = 72
PORTAL_GID = 84
# Belt pieces by the way a tile moves onto the piece and the way the piece
# carries it on (0 up, 1 down, 2 left, 3 right): straight pieces 0..3,
# corners named after the side the belt comes in from.
BELT_PIECE = {(0, 0): 0, (1, 1): 1, (2, 2): 2, (3, 3): 3,
              (3, 0): 4, (2, 0): 5, (3, 1): 6, (2, 1): 7,
              (1, 2): 8, (0, 2): 9, (1, 3): 10, (0, 3): 11}
OIL = 52
TILE = 80


def parse(text):
    lines = [ln.rstrip("\n") for ln in text.splitlines()]
    grid = [ln for ln in lines if ln and not ln.startswith(DIRECTIVES)]
    if len(grid) != 9 or any(len(r) != 9 for r in grid):
        raise SystemExit("a layout needs 9 rows of 9 characters")
    tile = [[CODES[c] for c in row] for row in grid]
    lock = [[0] * 9 for _ in range(9)]
    ice = [[0] * 9 for _ in range(9)]
    walls = []
    exits = []
    customs = []
    flamers = []
    belts = []
    portals = []
    for ln in lines:
        parts = ln.split()
        if not parts:
            continue
        if parts[0] in ("lock", "ice", "crab"):
            x, y, level = map(int, parts[1:4])
            if parts[0] == "lock":
                lock[y][x] = 11 + level
            elif parts[0] == "crab":
                lock[y][x] = 48 + level
            else:
                ice[y][x] = 8 + level if level else 0
        elif parts[0] == "ice-rect":
            x0, y0, x1, y1, level = map(int, parts[1:6])
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    if tile[y][x] != 0:
                        ice[y][x] = 8 + level
        elif parts[0] == "wall":
            walls.append((parts[1], int(parts[2]), int(parts[3]), int(parts[4])))
        elif parts[0] == "exit":
            exits.append((int(parts[1]), int(parts[2])))
        elif parts[0] == "custom":
            customs.append((int(parts[1]), int(parts[2]), parts[3:]))
        elif parts[0] == "oil":
            x, y = map(int, parts[1:3])
            ice[y][x] = OIL
        elif parts[0] == "oil-rect":
            x0, y0, x1, y1 = map(int, parts[1:5])
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    if tile[y][x] != 0:
                        ice[y][x] = OIL
        elif parts[0] == "flamer":
            x, y, d, start = map(int, parts[1:5])
            flamers.append((x, y, d, start))
        elif parts[0] == "belt":
            belts.extend(belt_ring(*map(int, parts[1:5]), parts[5] == "cw"))
        elif parts[0] == "portal":
            n, x0, y0, x1, y1 = map(int, parts[1:6])
            portals.append((n, x0, y0, x1, y1))
    spawn = [[0] * 9 for _ in range(9)]
    for x in range(9):
        for y in range(9):
            if tile[y][x] != 0:
                if not any(cx == x and cy == y for cx, cy, _ in customs):
                    spawn[y][x] = 3
                break
    for x, y in exits:
        spawn[y][x] = 48
    return tile, lock, spawn, ice, walls, customs, flamers, belts, portals


def belt_ring(x0, y0, x1, y1, clockwise):
    """The pieces (x, y, local id) of a belt round the rectangle's border."""
    ring = ([(x, y0) for x in range(x0, x1)] + [(x1, y) for y in range(y0, y1)]
            + [(x, y1) for x in range(x1, x0, -1)] + [(x0, y) for y in range(y1, y0, -1)])
    if not clockwise:
        ring.reverse()
    def way(a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]
        return 0 if dy < 0 else 1 if dy > 0 else 2 if dx < 0 else 3
    n = len(ring)
    return [(x, y, BELT_PIECE[(way(ring[i - 1], ring[i]), way(ring[i], ring[(i + 1) % n]))])
            for i, (x, y) in enumerate(ring)]


def belt_objects(belts, first_id):
    if not belts:
        return ""
    out = ' <objectgroup id="8" name="conveyor_belt">\n'
    for i, (x, y, piece) in enumerate(belts, start=first_id):
        out += (f'  <object id="{i}" name="" gid="{BELT_GID + piece}" x="{x * TILE}" y="{(y + 1) * TILE}" '
                f'width="{TILE}" height="{TILE}"/>\n')
    return out + " </objectgroup>\n"


def portal_objects(portals, first_id):
    """Each pair is an entrance (local id 1) and an exit (local id 0) named by its number."""
    if not portals:
        return ""
    out = ' <objectgroup id="9" name="portal">\n'
    i = first_id
    for n, x0, y0, x1, y1 in portals:
        for x, y, local in ((x0, y0, 1), (x1, y1, 0)):
            out += (f'  <object id="{i}" name="{n}" gid="{PORTAL_GID + local}" x="{x * TILE}" y="{(y + 1) * TILE}" '
                    f'width="{TILE}" height="{TILE}"/>\n')
            i += 1
    return out + " </objectgroup>\n"


def barriers(walls):
    if not walls:
        return ""
    out = ' <objectgroup id="5" name="barriers">\n'
    for i, (kind, x, y, length) in enumerate(walls, start=1):
        end = f"0,{length * TILE}" if kind == "v" else f"{length * TILE},0"
        out += (f'  <object id="{i}" x="{x * TILE}" y="{y * TILE}">\n'
                f'   <polyline points="0,0 {end}"/>\n  </object>\n')
    return out + " </objectgroup>\n"


def custom_spawns(customs):
    if not customs:
        return ""
    out = ' <objectgroup id="6" name="custom_spawn">\n'
    for i, (x, y, keys) in enumerate(customs, start=100):
        out += f'  <object id="{i}" name="0" gid="3" x="{x * TILE}" y="{(y + 1) * TILE}" width="{TILE}" height="{TILE}">\n'
        out += "   <properties>\n"
        for k in keys:
            out += f'    <property name="{k}" type="bool" value="true"/>\n'
        out += "   </properties>\n  </object>\n"
    return out + " </objectgroup>\n"


def fire_objects(flamers, first_id):
    """The "fire" group: a flamer's tile is tiles_2 + 4 + its direction, its name the moves before it fires."""
    if not flamers:
        return ""
    out = ' <objectgroup id="7" name="fire">\n'
    for i, (x, y, d, start) in enumerate(flamers, start=first_id):
        out += (f'  <object id="{i}" name="{start}" gid="{52 + 4 + d}" x="{x * TILE}" y="{(y + 1) * TILE}" '
                f'width="{TILE}" height="{TILE}"/>\n')
    return out + " </objectgroup>\n"


def layer(lid, name, cells):
    rows = ",\n".join(",".join(str(c) for c in row) for row in cells)
    return (f' <layer id="{lid}" name="{name}" width="9" height="9">\n'
            f'  <data encoding="csv">\n{rows}\n</data>\n </layer>\n')


def tmx(tile, lock, spawn, ice, walls=(), customs=(), flamers=(), belts=(), portals=()):
    objects = len(walls) + len(flamers) + len(belts) + 2 * len(portals)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
            f'width="9" height="9" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" nextlayerid="10" nextobjectid="{objects + 200}">\n'
            f' <tileset firstgid="1" name="tiles" tilewidth="{TILE}" tileheight="{TILE}" tilecount="51" columns="17">\n'
            f'  <image source="tiles.png" width="{17 * TILE}" height="{3 * TILE}"/>\n </tileset>\n'
            f' <tileset firstgid="52" name="tiles_2" tilewidth="{TILE}" tileheight="{TILE}" tilecount="20" columns="5">\n'
            f'  <image source="tiles_2.png" width="{5 * TILE}" height="{4 * TILE}"/>\n </tileset>\n'
            + (f' <tileset firstgid="{BELT_GID}" name="conveyor_belt" tilewidth="{TILE}" tileheight="{TILE}" '
               'tilecount="12" columns="12"/>\n' if belts else "")
            + (f' <tileset firstgid="{PORTAL_GID}" name="portal" tilewidth="{TILE}" tileheight="{TILE}" '
               'tilecount="2" columns="2"/>\n' if portals else "")
            + layer(1, "tile", tile) + layer(2, "lock", lock) + layer(3, "spawn", spawn) + layer(4, "ice", ice)
            + barriers(walls) + custom_spawns(customs) + fire_objects(flamers, len(walls) + 1)
            + belt_objects(belts, len(walls) + len(flamers) + 1)
            + portal_objects(portals, len(walls) + len(flamers) + len(belts) + 1) + '</map>\n')


# Editor pictures: a coloured square per code with its number drawn in a
# 3 x 5 pixel font, so a designer reads codes at a glance.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]
COLOURS = {1: (90, 140, 230), 2: (240, 210, 60), 3: (225, 70, 60), 4: (160, 90, 200), 5: (90, 190, 90),
           6: (150, 100, 60)}


def code_colour(code, second):
    if second:
        return (120, 200, 220)
    if code in (1, 3):
        return (200, 200, 200)
    if code in (2, 4, 5, 6, 8):
        return (235, 235, 235)
    if 14 <= code <= 43:
        return COLOURS[(code - 14) % 6 + 1]
    if 44 <= code <= 46:
        return (170, 120, 70)
    return (120, 120, 120)


def png(width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def sheet(count, columns, second):
    rows = (count + columns - 1) // columns
    scale = 6
    def pixel(x, y):
        index = (y // TILE) * columns + x // TILE
        code = index + 1
        if index >= count:
            return (0, 0, 0)
        lx, ly = x % TILE, y % TILE
        if lx < 2 or ly < 2 or lx >= TILE - 2 or ly >= TILE - 2:
            return (40, 40, 40)
        text = str(code)
        tx0 = (TILE - len(text) * 4 * scale) // 2
        ty0 = (TILE - 5 * scale) // 2
        cx, cy = (lx - tx0) // scale, (ly - ty0) // scale
        if 0 <= cy < 5 and 0 <= cx < len(text) * 4 and lx >= tx0 and ly >= ty0 and cx % 4 < 3:
            if DIGITS[int(text[cx // 4])][cy * 3 + cx % 4] == "1":
                return (20, 20, 20)
        return code_colour(code, second)
    return png(columns * TILE, rows * TILE, pixel)


def main(argv):
    if len(argv) == 3 and argv[1] == "--tilesets":
        out = Path(argv[2])
        (out / "tiles.png").write_bytes(sheet(51, 17, False))
        (out / "tiles_2.png").write_bytes(sheet(20, 5, True))
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    Path(argv[2]).write_text(tmx(*parse(Path(argv[1]).read_text())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
