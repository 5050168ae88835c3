"""Pictures of the board elements and heroes that came after the first set:
portals, flames, soup, dishes, crab looks, turret looks, aim marker, heroes and
their badges."""
from foods import COLOURS
from svgkit import doc, linear, radial, shine, star_points


def portal():
    d = radial("g", [(0, "#ffffff"), (0.35, "#c8a0ff"), (0.75, "#6a3ad8"), (1, "#6a3ad800")], cx="50%", cy="50%", r="50%")
    body = '<ellipse cx="40" cy="40" rx="38" ry="38" fill="url(#g)"/>'
    for a in range(0, 360, 60):
        body += (f'<path d="M40 40 Q54 26 40 8" stroke="#ffffff" stroke-width="3" fill="none" opacity="0.8" '
                 f'stroke-linecap="round" transform="rotate({a} 40 40)"/>')
    return doc(80, 80, body, d)


def flame_line(length):
    """A flame jet from the left edge (the flamer) to the right."""
    d = linear("g", [(0, "#fff6a0"), (0.3, "#ffb02e"), (0.85, "#ff4a1a"), (1, "#ff4a1a00")], x2="1", y2="0")
    h = 60
    return doc(length, h, f'<path d="M0 30 C{length * 0.2:.0f} 2 {length * 0.7:.0f} 8 {length} 30 C{length * 0.7:.0f} 52 '
                          f'{length * 0.2:.0f} 58 0 30 Z" fill="url(#g)"/>'
                          f'<path d="M0 30 C{length * 0.3:.0f} 20 {length * 0.6:.0f} 24 {length * 0.9:.0f} 30 C{length * 0.6:.0f} 36 '
                          f'{length * 0.3:.0f} 40 0 30 Z" fill="#ffffff" opacity="0.7"/>', d)


def impact():
    return doc(80, 80, f'<polygon points="{star_points(40, 40, 38, 16, 8)}" fill="#ffb02e" stroke="#ff4a1a" stroke-width="3" stroke-linejoin="round"/>'
                       f'<polygon points="{star_points(40, 40, 22, 10, 8)}" fill="#fff6a0"/>')


def charge():
    d = radial("g", [(0, "#ffffff"), (0.4, "#ffd42a"), (1, "#ff4a1a00")], cx="50%", cy="50%", r="50%")
    return doc(80, 80, '<circle cx="40" cy="40" r="40" fill="url(#g)"/>', d)


def soup_surface(width=720):
    d = linear("g", [(0, "#ffe08a"), (1, "#f0a03a")])
    wave = " ".join(f"Q{x + 20} {6 if (x // 40) % 2 else 22} {x + 40} 14" for x in range(0, width, 40))
    return doc(width, 60, f'<path d="M0 14 {wave} L{width} 60 L0 60 Z" fill="url(#g)" opacity="0.85"/>'
                          f'<path d="M0 14 {wave}" stroke="#fff6d0" stroke-width="4" fill="none"/>', d)


def plated_dish(judge):
    """A dish served to a judge: a plate with that judge's food on it."""
    food = {0: "#ef2b2b", 1: "#ef2b2b", 2: "#3a6fe0", 3: "#3fb53a", 4: "#8a2fd0", 5: "#ffb02e", 6: "#8a2fd0"}[judge]
    body = ('<ellipse cx="60" cy="70" rx="56" ry="22" fill="#ffffff" stroke="#8a8aa0" stroke-width="4"/>'
            '<ellipse cx="60" cy="66" rx="40" ry="13" fill="#eef2ff"/>'
            f'<ellipse cx="60" cy="54" rx="30" ry="20" fill="{food}" stroke="#4a2a10" stroke-width="3"/>'
            + shine(50, 46, 8, 4, -20, 0.7) +
            '<path d="M40 26 q6 -8 0 -16 M60 22 q6 -8 0 -16 M80 26 q6 -8 0 -16" stroke="#ffffff" stroke-width="4" fill="none" '
            'stroke-linecap="round" opacity="0.8"/>')
    return doc(120, 100, body)


def steam():
    return doc(80, 80, '<path d="M24 70 q10 -14 0 -28 q-10 -14 0 -28 M44 70 q10 -14 0 -28 q-10 -14 0 -28 M64 70 q10 -14 0 -28" '
                       'stroke="#ffffff" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.85"/>')


def crab(size="small", hurt=False):
    s = 1.0 if size == "small" else 1.18
    shell = "#f0502a" if not hurt else "#d8785a"
    body = (f'<g transform="translate(40 44) scale({s}) translate(-40 -44)">'
            f'<ellipse cx="40" cy="46" rx="26" ry="18" fill="{shell}" stroke="#7a1a0a" stroke-width="3"/>'
            f'<circle cx="12" cy="26" r="9" fill="{shell}" stroke="#7a1a0a" stroke-width="3"/>'
            f'<circle cx="68" cy="26" r="9" fill="{shell}" stroke="#7a1a0a" stroke-width="3"/>'
            '<path d="M18 58 L8 68 M24 62 L18 72 M62 58 L72 68 M56 62 L62 72" stroke="#7a1a0a" stroke-width="3" stroke-linecap="round"/>'
            '<circle cx="32" cy="32" r="4" fill="#fff"/><circle cx="48" cy="32" r="4" fill="#fff"/>'
            '<circle cx="32" cy="32" r="2" fill="#222"/><circle cx="48" cy="32" r="2" fill="#222"/>')
    if size == "big":
        body += '<path d="M26 50 q14 8 28 0" stroke="#7a1a0a" stroke-width="3" fill="none"/>'
    if hurt:
        body += ('<rect x="44" y="38" width="22" height="9" rx="3" fill="#ffffff" stroke="#b0b0b0" stroke-width="1.5" '
                 'transform="rotate(-25 55 42)"/>')
    return doc(80, 80, body + "</g>")


def turret_top(kind):
    """The flamer's turret: one barrel up, one barrel on the diagonal, or two."""
    col, edge = "#d84a1a", "#5a1a06"
    barrel = f'<rect x="32" y="4" width="16" height="36" rx="4" fill="{col}" stroke="{edge}" stroke-width="3"'
    if kind == "shang":
        body = barrel + '/>'
    elif kind == "xie":
        body = barrel + ' transform="rotate(45 40 44)"/>'
    else:
        body = barrel + ' transform="rotate(-30 40 44)"/>' + barrel + ' transform="rotate(30 40 44)"/>'
    return doc(80, 80, body + f'<circle cx="40" cy="44" r="14" fill="#f06a2a" stroke="{edge}" stroke-width="3"/>')


def warning_glow():
    d = radial("g", [(0, "#ff4a1a00"), (0.6, "#ff4a1a60"), (1, "#ff4a1a00")], cx="50%", cy="50%", r="50%")
    return doc(80, 80, '<circle cx="40" cy="40" r="40" fill="url(#g)"/>', d)


def crosshair():
    return doc(80, 80, '<circle cx="40" cy="40" r="28" fill="none" stroke="#ff3a3a" stroke-width="5"/>'
                       '<circle cx="40" cy="40" r="6" fill="#ff3a3a"/>'
                       '<path d="M40 2 V18 M40 62 V78 M2 40 H18 M62 40 H78" stroke="#ff3a3a" stroke-width="5" stroke-linecap="round"/>')


def oil_splash():
    d = radial("g", [(0, "#8a7a4a"), (1, "#2a220c")])
    body = ""
    for cx, cy, r in ((40, 40, 20), (16, 24, 7), (64, 22, 6), (18, 62, 6), (66, 60, 8)):
        body += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#g)" opacity="0.85"/>'
    return doc(80, 80, body, d)


# ---- heroes ---------------------------------------------------------------

HERO_COLOURS = {0: COLOURS[3], 1: COLOURS[1], 2: COLOURS[2], 3: COLOURS[4]}
HERO_TOOLS = {
    0: '<path d="M92 52 L118 20 L124 26 L98 58 Z" fill="#d8dce8" stroke="#3a3a4a" stroke-width="3"/>'
       '<rect x="86" y="54" width="14" height="8" rx="3" fill="#6a3a1a" transform="rotate(-50 93 58)"/>',  # knife
    1: '<path d="M98 16 L110 16 L108 40 L112 44 L112 60 L96 60 L96 44 L100 40 Z" fill="#bfeaff" stroke="#1a5a9a" stroke-width="3"/>',  # ice pick
    2: '<circle cx="106" cy="30" r="14" fill="#3a3a4a"/><rect x="102" y="42" width="8" height="24" rx="3" fill="#6a3a1a"/>',  # pan
    3: '<path d="M104 14 L118 32 L104 58 L90 32 Z" fill="#d8a6ff" stroke="#3f0c6e" stroke-width="3" stroke-linejoin="round"/>',  # crystal
}


def hero(index, size=160):
    """A cook in the hero's colour holding the tool of its skill."""
    c = HERO_COLOURS[index]
    body = ('<ellipse cx="80" cy="150" rx="46" ry="8" fill="#000" opacity="0.18"/>'
            f'<path d="M40 150 C40 110 54 96 80 96 C106 96 120 110 120 150 Z" fill="{c}" stroke="#3a2a1a" stroke-width="4"/>'
            '<path d="M62 100 L80 124 L98 100" fill="#ffffff" stroke="#3a2a1a" stroke-width="3"/>'
            '<circle cx="80" cy="72" r="32" fill="#ffe0c4" stroke="#3a2a1a" stroke-width="4"/>'
            '<path d="M48 50 C40 22 64 10 80 20 C96 10 120 22 112 50 Z" fill="#ffffff" stroke="#3a2a1a" stroke-width="4"/>'
            f'<rect x="50" y="44" width="60" height="12" rx="4" fill="{c}" opacity="0.8"/>'
            '<circle cx="68" cy="74" r="4" fill="#2a1a0a"/><circle cx="92" cy="74" r="4" fill="#2a1a0a"/>'
            '<path d="M68 88 q12 10 24 0" stroke="#2a1a0a" stroke-width="4" fill="none" stroke-linecap="round"/>'
            '<circle cx="60" cy="84" r="5" fill="#ff9a9a" opacity="0.6"/><circle cx="100" cy="84" r="5" fill="#ff9a9a" opacity="0.6"/>')
    return doc(size, size, body + HERO_TOOLS[index])


def hero_aura(index):
    c = HERO_COLOURS[index]
    d = radial("g", [(0, c + "00"), (0.55, c + "00"), (0.8, c + "c0"), (1, c + "00")], cx="50%", cy="50%", r="50%")
    return doc(200, 200, '<circle cx="100" cy="100" r="100" fill="url(#g)"/>', d)


def hero_face(index, mood):
    """Close-up expressions drawn over the body for the mood animations."""
    c = HERO_COLOURS[index]
    marks = {
        "happy": '<path d="M28 30 q8 -8 16 0 M56 30 q8 -8 16 0" stroke="#2a1a0a" stroke-width="4" fill="none" stroke-linecap="round"/>',
        "eager": f'<polygon points="{star_points(36, 30, 9, 4)}" fill="{c}"/><polygon points="{star_points(64, 30, 9, 4)}" fill="{c}"/>',
        "cast": '<path d="M28 26 l16 8 M72 26 l-16 8" stroke="#2a1a0a" stroke-width="4" stroke-linecap="round"/>',
        "calm": '<path d="M28 30 h16 M56 30 h16" stroke="#2a1a0a" stroke-width="4" stroke-linecap="round"/>',
    }
    return doc(100, 60, marks[mood])


def skill_flash():
    d = linear("g", [(0, "#ffffff00"), (0.5, "#ffffffd0"), (1, "#ffffff00")], x2="1", y2="0")
    return doc(60, 200, '<rect width="60" height="200" fill="url(#g)"/>', d)


def feature_banner(index, word):
    c = HERO_COLOURS[index]
    d = linear("g", [(0, c + "00"), (0.2, c), (0.8, c), (1, c + "00")], x2="1", y2="0")
    return doc(720, 220, f'<rect y="20" width="720" height="180" fill="url(#g)"/>'
                         '<rect y="30" width="720" height="6" fill="#ffffff" opacity="0.6"/><rect y="184" width="720" height="6" fill="#ffffff" opacity="0.6"/>'
                         f'<text x="430" y="132" font-family="DejaVu Sans" font-weight="bold" font-size="64" text-anchor="middle" '
                         f'fill="#ffffff" stroke="#3a2a1a" stroke-width="3" paint-order="stroke">{word}</text>', d)


def energy_ball(kind):
    if kind == "daoguang":  # a red blade of light
        d = linear("g", [(0, "#ffffff"), (1, "#ef2b2b")], x2="1", y2="0")
        return doc(60, 60, '<path d="M4 30 C20 6 44 6 56 30 C44 22 20 22 4 30 Z" fill="url(#g)" stroke="#8a0a0a" stroke-width="2"/>', d)
    if kind == "bingkuai":  # a blue ice cube
        return doc(60, 60, '<rect x="10" y="10" width="40" height="40" rx="8" fill="#bfeaff" stroke="#1a5a9a" stroke-width="3" '
                           'transform="rotate(15 30 30)"/>' + shine(24, 22, 8, 4, -30, 0.9))
    return doc(60, 60, '<path d="M30 4 L50 24 L30 56 L10 24 Z" fill="#d8a6ff" stroke="#3f0c6e" stroke-width="3" stroke-linejoin="round"/>'
                       + shine(24, 20, 5, 3, -30, 0.9))
