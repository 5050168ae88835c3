#!/usr/bin/env python3
# Writes level_mixed.tmx: random cells around a few fixed tiles, two holes,
# spawn points along the top, a lock and some ice. Run from this folder.
TILE = [
    [0, 2, 2, 2, 2, 2, 2, 2, 0],
    [2, 2, 2, 2, 2, 2, 2, 2, 2],
    [2, 2, 14, 2, 2, 2, 15, 2, 2],
    [2, 2, 2, 2, 44, 2, 2, 2, 2],
    [2, 2, 2, 2, 2, 2, 2, 2, 2],
    [2, 20, 2, 2, 2, 2, 2, 27, 2],
    [2, 2, 2, 2, 2, 2, 2, 2, 2],
    [2, 2, 2, 47, 2, 2, 2, 2, 2],
    [2, 2, 2, 2, 2, 2, 2, 2, 2],
]
SPAWN = [[0, 3, 3, 3, 3, 3, 3, 3, 0]] + [[0] * 9 for _ in range(7)] + [[0, 0, 0, 48, 0, 0, 0, 0, 0]]
LOCK = [[0] * 9 for _ in range(9)]
LOCK[4][4] = 12
ICE = [[0] * 9 for _ in range(9)]
ICE[6][2] = ICE[6][3] = 9
ICE[6][4] = 10

def layer(name, rows):
    body = ",\n".join(",".join(str(c) for c in r) for r in rows)
    return f' <layer name="{name}" width="9" height="9">\n  <data encoding="csv">\n{body}\n</data>\n </layer>\n'

with open("level_mixed.tmx", "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
    f.write('<map version="1.10" orientation="orthogonal" width="9" height="9" tilewidth="80" tileheight="80">\n')
    f.write(' <tileset firstgid="1" name="tiles" tilewidth="80" tileheight="80" tilecount="51"/>\n')
    f.write(' <tileset firstgid="52" name="tiles_2" tilewidth="80" tileheight="80" tilecount="20"/>\n')
    for name, rows in (("tile", TILE), ("lock", LOCK), ("spawn", SPAWN), ("ice", ICE)):
        f.write(layer(name, rows))
    f.write('</map>\n')
