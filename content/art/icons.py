"""Sprite frames the data tables name: goal icons (goal display table), step
award badges (step award table), barrier and belt pieces (barrier and belt
tables), ice frames and item icons. They go into "elements.plist", the sheet
the board loads before it builds a level."""
import re

import foods
import pictures as P
from svgkit import doc, radial, star_points

# Goal kinds in the order of the goal display table (row = kind).
GOAL_KINDS = ["pepper", "ice", "oil", "water", "tofu", "bamboo", "shrimp", "stockpot", "wooden", "linear", "square",
              "lightning", "blue", "yellow", "red", "purple", "green", "brown"]


def embed(svg, x, y, w, h, prefix):
    """Places a whole picture inside another one; its ids get a prefix so that
    two embedded pictures never share a gradient."""
    svg = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', svg)
    svg = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{prefix}{m.group(1)})', svg)
    m = re.search(r'viewBox="([^"]*)"', svg)
    inner = svg[svg.index(">", svg.index("<svg")) + 1:svg.rindex("</svg>")]
    return f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="{m.group(1)}">{inner}</svg>'


def _goal_picture(kind):
    bodies = foods.all_bodies()
    colour = {"blue": 1, "yellow": 2, "red": 3, "purple": 4, "green": 5, "brown": 6}
    if kind in colour:
        return bodies[f"food_1_{colour[kind]}"]
    if kind == "pepper":
        return bodies["food_8_0"]
    if kind == "tofu":
        return bodies["food_9_0"]
    if kind == "ice":
        return P.ice(3)
    if kind == "oil":
        return P.oil()
    if kind == "water":
        return P.water()
    if kind == "bamboo":
        return P.bamboo(3)
    if kind == "shrimp":
        return P.shrimp()
    if kind == "stockpot":
        return P.stockpot()
    if kind == "wooden":
        return P.crate(2)
    body = embed(bodies["food_1_3"], 0, 0, 80, 80, "f")
    if kind == "linear":
        body += embed(P.stripe_mark(), 0, 20, 80, 40, "m")
    elif kind == "square":
        body += embed(P.bomb_mark(), 0, 0, 80, 80, "m")
    else:
        body += embed(P.bolt(), 22, 2, 36, 72, "m")
    return doc(80, 80, body)


def goal_icon(kind, fire=False):
    """A round badge holding the goal's picture; levels with fire goals show
    the same badge ringed with flames."""
    size = 96
    d = radial("bg", [(0, "#ffffff"), (0.75, "#fff3d6"), (1, "#ffd89a")], cx="50%", cy="40%", r="60%")
    body = ""
    if fire:
        for i in range(10):
            body += (f'<path d="M48 2 C54 10 56 14 52 20 L44 20 C40 14 42 10 48 2 Z" fill="#ff8a1f" stroke="#c0400a" '
                     f'stroke-width="1.5" transform="rotate({i * 36} 48 48)"/>')
    ring = "#c0400a" if fire else "#b06a20"
    body += f'<circle cx="48" cy="48" r="38" fill="url(#bg)" stroke="{ring}" stroke-width="4"/>'
    body += embed(_goal_picture(kind), 14, 14, 68, 68, "p")
    return doc(size, size, body, d)


def step_award(n):
    """The badge shown when a left-over step turns into a bonus special: a
    star that grows brighter with the award index."""
    fills = {1: "#ffe94d", 2: "#ffd42a", 3: "#ffb02e", 4: "#ff8a3a", 5: "#ff5a5a"}
    f = fills[n]
    return doc(80, 80, f'<polygon points="{star_points(40, 40, 36, 17)}" fill="{f}" stroke="#8a3a00" stroke-width="3" stroke-linejoin="round"/>'
                       f'<text x="40" y="50" font-family="DejaVu Sans" font-weight="bold" font-size="24" text-anchor="middle" '
                       f'fill="#ffffff" stroke="#8a3a00" stroke-width="1.2" paint-order="stroke">+{n}</text>')


def barrier(horizontal):
    """A wooden fence along one cell edge (horizontal: the top edge)."""
    w, h = (80, 16) if horizontal else (16, 80)
    long_, short = (w, h) if horizontal else (h, w)
    body = f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="6" fill="#c8843e" stroke="#5a3210" stroke-width="2.5"/>'
    for i in range(1, 4):
        p = long_ * i / 4
        body += (f'<path d="M{p:.0f} 3 V{h - 3}"' if horizontal else f'<path d="M3 {p:.0f} H{w - 3}"') + \
            ' stroke="#8a5220" stroke-width="2"/>'
    _ = short
    return doc(w, h, body)


BELT_ARROWS = {"up": 0, "down": 180, "left": 270, "right": 90}


def belt(frame):
    """A belt piece: a dark tread with chevrons pointing where the tile moves.
    Corner pieces show the turn with a bend in the tread."""
    parts = frame[len("belt_"):].split("_")
    out = parts[-1]
    angle = BELT_ARROWS[out]
    body = '<rect x="2" y="2" width="76" height="76" rx="8" fill="#4a4a5a" stroke="#22222a" stroke-width="3"/>'
    if len(parts) == 2:
        into = parts[0]
        cx = {"left": 6, "right": 74}[into] if into in ("left", "right") else 40
        cy = {"up": 6, "down": 74}[into] if into in ("up", "down") else 40
        body += f'<circle cx="{cx}" cy="{cy}" r="26" fill="#5a5a6c"/>'
    body += f'<g transform="rotate({angle} 40 40)">'
    for y in (18, 44):
        body += f'<path d="M22 {y + 14} L40 {y} L58 {y + 14}" stroke="#ffd42a" stroke-width="7" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
    body += '</g>'
    return doc(80, 80, body)


def item_icon(item):
    """Item pictures by item id; the in-play boosters are 7 (more steps),
    8 (same-colour ball) and 9 (energy)."""
    d = radial("bg", [(0, "#ffffff"), (1, "#ffe0a0")], cx="50%", cy="40%", r="60%")
    back = '<circle cx="40" cy="40" r="36" fill="url(#bg)" stroke="#b06a20" stroke-width="4"/>'
    looks = {
        1: '<path d="M18 30 H62 V38 A6 6 0 0 0 62 50 V58 H18 V50 A6 6 0 0 0 18 38 Z" fill="#ff7a9a" stroke="#8a0a2a" stroke-width="3"/>',
        2: '<circle cx="40" cy="40" r="20" fill="#ffd42a" stroke="#8a5a00" stroke-width="3"/><circle cx="40" cy="40" r="12" fill="none" stroke="#8a5a00" stroke-width="2"/>',
        3: '<path d="M40 16 L60 36 L40 64 L20 36 Z" fill="#7fd0ff" stroke="#1a5a9a" stroke-width="3" stroke-linejoin="round"/>',
        4: '<path d="M18 30 H62 V38 A6 6 0 0 0 62 50 V58 H18 V50 A6 6 0 0 0 18 38 Z" fill="#ffb02e" stroke="#8a3a00" stroke-width="3"/>'
           '<text x="40" y="52" font-family="DejaVu Sans" font-weight="bold" font-size="22" text-anchor="middle" fill="#ffffff">&#8734;</text>',
        5: '<path d="M40 20 V60 M20 40 H60" stroke="#3fb53a" stroke-width="10" stroke-linecap="round"/>',
        6: '<rect x="22" y="22" width="36" height="36" rx="8" fill="#ff5a3a" stroke="#7a1a0a" stroke-width="3"/>',
        7: '<text x="40" y="52" font-family="DejaVu Sans" font-weight="bold" font-size="30" text-anchor="middle" fill="#ff7a2a" stroke="#7a2a00" stroke-width="1.5">+5</text>',
        8: embed(foods.rainbow(), 12, 12, 56, 56, "r"),
        9: f'<polygon points="{star_points(40, 40, 24, 10)}" fill="#5ad05a" stroke="#1a5a1a" stroke-width="3" stroke-linejoin="round"/>',
        10: f'<polygon points="{star_points(40, 40, 24, 10)}" fill="#ffd42a" stroke="#8a5a00" stroke-width="3" stroke-linejoin="round"/>',
    }
    return doc(80, 80, back + looks[item], d)


def element_frames(belt_frames, barrier_frames):
    out = {}
    for kind in GOAL_KINDS:
        out[f"goal_{kind}"] = goal_icon(kind)
        out[f"goal_{kind}_fire"] = goal_icon(kind, fire=True)
    for n in range(1, 6):
        out[f"step_award_{n}"] = step_award(n)
    for lv in (1, 2, 3):
        out[f"ice{lv}"] = P.ice(lv)
    for name in belt_frames:
        out[name[:-len(".png")]] = belt(name[:-len(".png")])
    h, v = barrier_frames
    out[h[:-len(".png")]] = barrier(True)
    out[v[:-len(".png")]] = barrier(False)
    for item in range(1, 11):
        out[f"item_icon_{item}"] = item_icon(item)
    return out
