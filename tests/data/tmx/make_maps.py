#!/usr/bin/env python3
# Writes the same small map in every layer encoding the reader accepts.
# Run from this folder; the outputs are committed beside it.
import base64, gzip, struct, zlib

W, H = 4, 3
TILE = [2, 14, 0, 52,
        1, 3, 0x80000000 | 7, 53,
        0, 0, 20, 2]
LOCK = [0, 12, 0, 0,
        0, 0, 0, 13,
        0, 0, 0, 0]

def data(gids, enc):
    if enc == "xml":
        return "<data>\n" + "".join(f'   <tile gid="{g}"/>\n' for g in gids) + "  </data>"
    if enc == "csv":
        rows = [",".join(str(g) for g in gids[r * W:(r + 1) * W]) for r in range(H)]
        return '<data encoding="csv">\n' + ",\n".join(rows) + "\n</data>"
    raw = b"".join(struct.pack("<I", g) for g in gids)
    comp = ""
    if enc == "zlib":
        raw, comp = zlib.compress(raw), ' compression="zlib"'
    elif enc == "gzip":
        raw, comp = gzip.compress(raw, mtime=0), ' compression="gzip"'
    return f'<data encoding="base64"{comp}>\n   {base64.b64encode(raw).decode()}\n  </data>'

OBJECTS = """ <objectgroup id="3" name="custom_spawn">
  <properties><property name="kind" value="spawns"/></properties>
  <object id="1" name="7" gid="3" x="80" y="80" width="80" height="80">
   <properties>
    <property name="shui_xia" type="bool" value="true"/>
    <property name="t_1_lan" type="bool" value="true"/>
    <property name="weight" type="int" value="-3"/>
    <property name="speed" type="float" value="1.5"/>
    <property name="note" value="left spawn"/>
   </properties>
  </object>
  <object id="2" name="" gid="3" x="240" y="240" width="80" height="80"/>
 </objectgroup>
 <objectgroup id="4" name="conveyor_belt">
  <object id="3" name="belt" x="40" y="40">
   <polyline points="0,0 160,0 160,80"/>
  </object>
 </objectgroup>"""

for enc in ["xml", "csv", "base64", "zlib", "gzip"]:
    with open(f"map_{enc}.tmx", "w") as f:
        f.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{W}" height="{H}" tilewidth="80" tileheight="80" infinite="0">
 <properties><property name="level" type="int" value="12"/></properties>
 <tileset firstgid="1" name="tiles" tilewidth="80" tileheight="80" tilecount="51" columns="17">
  <image source="tiles.png" width="1360" height="240"/>
 </tileset>
 <tileset firstgid="52" name="tiles_2" tilewidth="80" tileheight="80" tilecount="20" columns="5">
  <image source="tiles_2.png" width="400" height="320"/>
 </tileset>
 <tileset firstgid="72" name="portal" tilewidth="80" tileheight="80"/>
 <layer id="1" name="tile" width="{W}" height="{H}">
  {data(TILE, enc)}
 </layer>
 <layer id="2" name="lock" width="{W}" height="{H}" visible="0" opacity="0.5">
  {data(LOCK, enc)}
 </layer>
{OBJECTS}
</map>
""")
# map_tsx.tmx is map_csv.tmx with "tiles_2" moved into tiles_2.tsx (made by hand).
