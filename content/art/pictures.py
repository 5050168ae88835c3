"""Board pieces, special-tile marks, effects, characters and screen pictures."""
import math
from svgkit import doc, radial, linear, shine, soft_shadow, star_points
from foods import COLOURS

# The face of every word drawn into a picture.
FONT = "DejaVu Sans"

# ---- board lattice -------------------------------------------------------
# A corner piece is centred on a lattice point; bit 8 = cell below-left,
# 4 = below-right, 2 = above-left, 1 = above-right. Each quarter that has a
# cell is filled; the field's outer edge gets a rounded rim.

def base_piece(code):
    q = {8: (0, 40), 4: (40, 40), 2: (0, 0), 1: (40, 0)}
    body = ""
    for bit, (x, y) in q.items():
        if code & bit:
            body += f'<rect x="{x}" y="{y}" width="40" height="40" fill="#2d1e5a" fill-opacity="0.62"/>'
    # rim lines along the edges between a filled and an empty quarter
    edges = []
    def has(b): return bool(code & b)
    # vertical edge at x=40, upper half between 2 and 1; lower half between 8 and 4
    if has(2) != has(1): edges.append("M40 0 L40 40")
    if has(8) != has(4): edges.append("M40 40 L40 80")
    if has(2) != has(8): edges.append("M0 40 L40 40")
    if has(1) != has(4): edges.append("M40 40 L80 40")
    if edges:
        body += f'<path d="{" ".join(edges)}" stroke="#fff3c4" stroke-width="5" stroke-linecap="round" fill="none"/>'
    return doc(80, 80, body)


def base_cell():
    body = ('<rect x="3" y="3" width="74" height="74" rx="10" fill="#ffffff" fill-opacity="0.10"/>'
            '<rect x="3" y="3" width="74" height="74" rx="10" fill="none" stroke="#ffffff" stroke-opacity="0.16" stroke-width="2"/>')
    return doc(80, 80, body)


# ---- board markers -------------------------------------------------------

def fire():
    d = radial("g", [(0, "#fff6a0"), (0.5, "#ff9a1f"), (1, "#d8340c")], cy="70%")
    return doc(80, 80, '<path d="M40 8 C52 26 66 34 62 54 C60 68 50 74 40 74 C28 74 18 66 18 52 C18 38 30 34 32 20 C38 28 40 30 40 8 Z" '
                       'fill="url(#g)" stroke="#a0240a" stroke-width="3" opacity="0.9"/>', d)


def area_base():
    return doc(80, 80, '<rect x="2" y="2" width="76" height="76" rx="12" fill="#fff6b0" stroke="#ffd040" stroke-width="4"/>')


def oil():
    d = radial("g", [(0, "#8a7a4a"), (1, "#2a220c")])
    return doc(80, 80, '<path d="M10 46 C8 30 24 22 36 26 C48 14 70 22 70 40 C76 54 62 70 44 66 C30 74 12 64 10 46 Z" fill="url(#g)" opacity="0.8"/>'
                       + shine(30, 36, 8, 4, -20, 0.35), d)


def exit_marker():
    return doc(80, 40, '<path d="M20 6 L60 6 L40 34 Z" fill="#ffb02e" stroke="#8a4a00" stroke-width="3" stroke-linejoin="round"/>')


def white_square():
    return doc(80, 80, '<rect width="80" height="80" fill="#ffffff"/>')


# ---- obstacles (regions of the food atlas) --------------------------------

def crate(level):
    body = ('<rect x="6" y="6" width="68" height="68" rx="8" fill="#c8843e" stroke="#5a3210" stroke-width="4"/>'
            '<rect x="14" y="14" width="52" height="52" rx="4" fill="#dea060"/>')
    if level >= 2:
        body += '<path d="M14 14 L66 66 M66 14 L14 66" stroke="#8a5220" stroke-width="7"/>'
    if level >= 3:
        body += '<rect x="6" y="34" width="68" height="12" fill="#8a8a96" stroke="#3a3a44" stroke-width="2"/>'
        body += '<circle cx="14" cy="40" r="2.5" fill="#3a3a44"/><circle cx="66" cy="40" r="2.5" fill="#3a3a44"/>'
    return doc(80, 80, body + shine(22, 16, 9, 3, -10, 0.4))


def lock(level):
    col = "#b8b8c8" if level == 1 else "#ffd24a"
    body = ''
    for a in (35, -35):
        body += (f'<g transform="rotate({a} 40 40)"><rect x="-2" y="34" width="84" height="12" rx="6" fill="{col}" '
                 'stroke="#4a4a5a" stroke-width="2.5"/></g>')
    body += ('<rect x="28" y="40" width="24" height="20" rx="4" fill="#e0a020" stroke="#6a4a00" stroke-width="3"/>'
             '<path d="M32 40 V34 A8 8 0 0 1 48 34 V40" stroke="#6a4a00" stroke-width="4" fill="none"/>'
             '<circle cx="40" cy="49" r="3" fill="#6a4a00"/>')
    return doc(80, 80, body)


def ice(level):
    op = {1: 0.45, 2: 0.62, 3: 0.8}[level]
    body = (f'<rect x="2" y="2" width="76" height="76" rx="10" fill="#bfeaff" fill-opacity="{op}" stroke="#ffffff" stroke-width="3"/>'
            '<path d="M10 22 L24 10 M56 70 L70 58 M14 60 L30 46" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.8"/>')
    if level >= 2:
        body += '<path d="M40 6 L44 30 L60 40 L42 46 L36 72" stroke="#eaf8ff" stroke-width="2" fill="none"/>'
    return doc(80, 80, body)


def water():
    d = radial("g", [(0, "#e8fbff"), (0.6, "#7fd4ff"), (1, "#2a8ad8")])
    return doc(80, 80, '<circle cx="40" cy="40" r="36" fill="url(#g)" fill-opacity="0.6" stroke="#2a8ad8" stroke-width="3"/>'
               + shine(28, 26, 10, 5, -30, 0.9), d)


def jet():
    return doc(80, 80, '<rect x="10" y="30" width="60" height="44" rx="8" fill="#6a8aa8" stroke="#233a50" stroke-width="3"/>'
                       '<rect x="30" y="8" width="20" height="26" rx="4" fill="#8aaac8" stroke="#233a50" stroke-width="3"/>'
                       '<circle cx="40" cy="52" r="10" fill="#2a8ad8"/>')


def turret_base():
    return doc(80, 80, '<rect x="8" y="16" width="64" height="56" rx="14" fill="#5a5a6a" stroke="#22222a" stroke-width="3"/>'
                       '<circle cx="40" cy="44" r="18" fill="#3a3a46"/>')


def turret_top():
    return doc(80, 80, '<rect x="32" y="4" width="16" height="36" rx="4" fill="#d84a1a" stroke="#5a1a06" stroke-width="3"/>'
                       '<circle cx="40" cy="44" r="14" fill="#f06a2a" stroke="#5a1a06" stroke-width="3"/>')


def charred():
    return doc(80, 80, '<path d="M12 40 C10 20 30 10 44 14 C64 14 72 32 68 48 C66 66 48 74 32 70 C18 66 12 54 12 40 Z" fill="#3a2e26" stroke="#140e0a" stroke-width="3"/>'
                       '<circle cx="30" cy="36" r="4" fill="#5a4a3e"/><circle cx="50" cy="50" r="5" fill="#5a4a3e"/>')


def bamboo(level):
    body = ""
    for i in range(level):
        x = 16 + i * 18 if level > 1 else 32
        body += (f'<rect x="{x}" y="8" width="16" height="66" rx="6" fill="#7fcf4a" stroke="#2f6a1a" stroke-width="3"/>'
                 f'<path d="M{x} 30 h16 M{x} 52 h16" stroke="#2f6a1a" stroke-width="3"/>')
    return doc(80, 80, body)


def digit_badge(n):
    return doc(40, 40, f'<circle cx="20" cy="20" r="17" fill="#ffffff" stroke="#a0240a" stroke-width="3"/>'
                       f'<text x="20" y="28" font-family="{FONT}" font-weight="bold" font-size="22" text-anchor="middle" fill="#a0240a">{n}</text>')


# ---- special-tile marks (icon atlas) --------------------------------------

def stripe_mark():
    # a double arrow across the tile: clears a line
    return doc(80, 40, '<path d="M4 20 L18 6 L18 14 L62 14 L62 6 L76 20 L62 34 L62 26 L18 26 L18 34 Z" '
                       'fill="#ffffff" stroke="#2a2a6a" stroke-width="2.5" stroke-linejoin="round" opacity="0.95"/>')


def bomb_mark():
    return doc(80, 80, '<rect x="6" y="6" width="68" height="68" rx="14" fill="none" stroke="#fff6a0" stroke-width="6" stroke-dasharray="12 6"/>'
                       '<rect x="6" y="6" width="68" height="68" rx="14" fill="none" stroke="#ff8a1f" stroke-width="2"/>')


def rainbow_ring():
    d = ('<linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ff4d4d"/>'
         '<stop offset="0.33" stop-color="#ffe94d"/><stop offset="0.66" stop-color="#3fa0ff"/><stop offset="1" stop-color="#a35cff"/></linearGradient>')
    return doc(80, 80, '<circle cx="40" cy="40" r="35" fill="none" stroke="url(#g)" stroke-width="6"/>', d)


def bolt():
    return doc(40, 80, '<path d="M24 2 L6 44 L20 44 L14 78 L36 30 L22 30 L30 2 Z" fill="#fff36a" stroke="#b07a00" stroke-width="2.5" stroke-linejoin="round"/>')


def backdrop(colour):
    c = COLOURS[colour]
    d = radial("g", [(0, "#ffffff"), (0.45, c), (1, c + "00")], cx="50%", cy="50%", r="50%")
    return doc(80, 80, '<circle cx="40" cy="40" r="40" fill="url(#g)" opacity="0.85"/>', d)


def glow(colour="#fff6b0", size=80):
    d = radial("g", [(0, "#ffffff"), (0.4, colour), (1, colour + "00")], cx="50%", cy="50%", r="50%")
    h = size / 2
    return doc(size, size, f'<circle cx="{h}" cy="{h}" r="{h}" fill="url(#g)"/>', d)


def hint_frame():
    return doc(80, 80, '<rect x="3" y="3" width="74" height="74" rx="12" fill="none" stroke="#ffffff" stroke-width="5"/>')


def select_frame():
    return doc(88, 88, '<rect x="4" y="4" width="80" height="80" rx="14" fill="none" stroke="#ffe94d" stroke-width="6"/>'
                       '<rect x="4" y="4" width="80" height="80" rx="14" fill="none" stroke="#b07a00" stroke-width="2"/>')


# ---- effect pieces -----------------------------------------------------

def star(size=60, fill="#ffd42a", stroke="#b06a00"):
    h = size / 2
    return doc(size, size, f'<polygon points="{star_points(h, h, h - 2, h * 0.45)}" fill="{fill}" stroke="{stroke}" stroke-width="2.5" stroke-linejoin="round"/>'
               + shine(h * 0.8, h * 0.7, h * 0.2, h * 0.1, -30, 0.7))


def grey_star(size=60):
    return star(size, "#8a8aa0", "#4a4a5a")


def beam():
    d = ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
         '<stop offset="0.5" stop-color="#ffffff"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    return doc(320, 40, '<rect x="0" y="4" width="320" height="32" rx="16" fill="url(#g)"/>'
               '<rect x="10" y="17" width="300" height="6" rx="3" fill="#fff6a0"/>', d)


def spark():
    return doc(40, 40, f'<polygon points="{star_points(20, 20, 19, 4, 4)}" fill="#ffffff"/>')


def zigzag():
    return doc(40, 330, '<path d="M20 0 L8 80 L30 120 L10 200 L28 240 L14 330" stroke="#fff36a" stroke-width="8" fill="none" stroke-linejoin="round"/>'
                        '<path d="M20 0 L8 80 L30 120 L10 200 L28 240 L14 330" stroke="#ffffff" stroke-width="3" fill="none" stroke-linejoin="round"/>')


def ring(colour="#ffffff", size=80):
    h = size / 2
    return doc(size, size, f'<circle cx="{h}" cy="{h}" r="{h - 5}" fill="none" stroke="{colour}" stroke-width="6"/>')


def square_blast(n):
    s = 80 * n
    d = radial("g", [(0, "#ffffff"), (0.5, "#ffb02e"), (1, "#ff6a1f00")], cx="50%", cy="50%", r="50%")
    return doc(s, s, f'<rect width="{s}" height="{s}" rx="{s / 8}" fill="url(#g)" opacity="0.9"/>', d)


def arrow_up():
    return doc(40, 40, '<path d="M20 4 L36 22 L26 22 L26 36 L14 36 L14 22 L4 22 Z" fill="#ffffff" stroke="#2a6a1a" stroke-width="2.5" stroke-linejoin="round"/>')


def smoke():
    return doc(80, 80, '<circle cx="30" cy="44" r="18" fill="#ffffff" opacity="0.8"/><circle cx="50" cy="38" r="20" fill="#ffffff" opacity="0.8"/>'
                       '<circle cx="42" cy="54" r="16" fill="#f0f0f0" opacity="0.8"/>')


def bubble():
    d = radial("g", [(0, "#ffffff00"), (0.8, "#bfeaff80"), (1, "#ffffff")], cx="50%", cy="50%", r="50%")
    return doc(32, 32, '<circle cx="16" cy="16" r="15" fill="url(#g)"/>' + shine(11, 10, 4, 2, -30, 0.9), d)


def dot():
    d = radial("g", [(0, "#ffffff"), (1, "#ffffff00")], cx="50%", cy="50%", r="50%")
    return doc(16, 16, '<circle cx="8" cy="8" r="8" fill="url(#g)"/>', d)


def flame_ball():
    d = radial("g", [(0, "#ffffff"), (0.4, "#ffd42a"), (1, "#ff4a1a00")], cx="50%", cy="50%", r="50%")
    return doc(32, 32, '<circle cx="16" cy="16" r="16" fill="url(#g)"/>', d)


# ---- characters -----------------------------------------------------------

def panda(mood="happy", size=160):
    eyes = {
        "happy": '<path d="M56 78 q8 -8 16 0 M88 78 q8 -8 16 0" stroke="#fff" stroke-width="4" fill="none" stroke-linecap="round"/>',
        "sad": '<path d="M56 74 q8 8 16 0 M88 74 q8 8 16 0" stroke="#fff" stroke-width="4" fill="none" stroke-linecap="round"/>'
               '<path d="M62 86 q-4 10 0 16 q4 -6 0 -16 Z M98 86 q-4 10 0 16 q4 -6 0 -16 Z" fill="#6ac8ff"/>',
        "calm": '<circle cx="64" cy="78" r="5" fill="#fff"/><circle cx="96" cy="78" r="5" fill="#fff"/>',
    }[mood]
    mouth = {"happy": '<path d="M70 104 q10 10 20 0" stroke="#222" stroke-width="3.5" fill="#e8506a" stroke-linecap="round"/>',
             "sad": '<path d="M70 110 q10 -8 20 0" stroke="#222" stroke-width="3.5" fill="none" stroke-linecap="round"/>',
             "calm": '<path d="M72 104 q8 6 16 0" stroke="#222" stroke-width="3.5" fill="none" stroke-linecap="round"/>'}[mood]
    d = radial("g", [(0, "#ffffff"), (1, "#dcdce6")])
    body = (soft_shadow(80, 150, 50, 8) +
            '<circle cx="36" cy="40" r="20" fill="#222"/><circle cx="124" cy="40" r="20" fill="#222"/>'
            '<ellipse cx="80" cy="86" rx="62" ry="56" fill="url(#g)" stroke="#222" stroke-width="4"/>'
            '<ellipse cx="64" cy="78" rx="14" ry="17" fill="#222" transform="rotate(20 64 78)"/>'
            '<ellipse cx="96" cy="78" rx="14" ry="17" fill="#222" transform="rotate(-20 96 78)"/>'
            + eyes + '<ellipse cx="80" cy="96" rx="8" ry="6" fill="#222"/>' + mouth +
            '<ellipse cx="46" cy="100" rx="9" ry="5" fill="#ff9ab0" opacity="0.7"/><ellipse cx="114" cy="100" rx="9" ry="5" fill="#ff9ab0" opacity="0.7"/>'
            '<path d="M40 28 q40 -34 80 0 l-6 6 q-34 -22 -68 0 Z" fill="#ffffff" stroke="#c0c0cc" stroke-width="2"/>'
            '<rect x="48" y="6" width="64" height="26" rx="12" fill="#ffffff" stroke="#c0c0cc" stroke-width="2"/>')
    return doc(160, 160, body, d)


def panda_cook():
    """The panda in full: a round body in an apron, waving a ladle."""
    from icons import embed
    d = radial("b", [(0, "#ffffff"), (1, "#dcdce6")])
    body = (soft_shadow(100, 272, 70, 9) +
            '<ellipse cx="62" cy="262" rx="26" ry="16" fill="#222"/><ellipse cx="138" cy="262" rx="26" ry="16" fill="#222"/>'
            '<path d="M44 150 Q100 120 156 150 Q178 210 150 252 Q100 272 50 252 Q22 210 44 150 Z" fill="url(#b)" stroke="#222" stroke-width="4"/>'
            '<path d="M64 170 H136 L128 250 Q100 260 72 250 Z" fill="#ff7a2a" stroke="#8a3a00" stroke-width="3"/>'
            '<rect x="84" y="196" width="32" height="22" rx="6" fill="#ffd42a" stroke="#8a3a00" stroke-width="2"/>'
            '<path d="M44 160 Q14 180 22 214" stroke="#222" stroke-width="22" fill="none" stroke-linecap="round"/>'
            '<path d="M156 160 Q186 140 184 104" stroke="#222" stroke-width="22" fill="none" stroke-linecap="round"/>'
            '<path d="M184 104 L176 40" stroke="#b06a20" stroke-width="7" stroke-linecap="round"/>'
            '<ellipse cx="174" cy="32" rx="16" ry="11" fill="#d8dce8" stroke="#6a6a7a" stroke-width="3"/>')
    return doc(200, 290, body + embed(panda("happy"), 20, 0, 160, 160, "h"), d)


def chef(hat_colour, size=120):
    d = radial("g", [(0, "#ffe6cf"), (1, "#e8b48a")])
    body = (soft_shadow(60, 112, 36, 6) +
            '<ellipse cx="60" cy="70" rx="40" ry="38" fill="url(#g)" stroke="#6a3a1a" stroke-width="3"/>'
            f'<path d="M24 44 C10 30 24 8 40 16 C46 2 74 2 80 16 C96 8 110 30 96 44 Z" fill="#ffffff" stroke="#8a8a9a" stroke-width="3"/>'
            f'<rect x="26" y="38" width="68" height="12" rx="4" fill="{hat_colour}"/>'
            '<circle cx="46" cy="70" r="5" fill="#3a2010"/><circle cx="74" cy="70" r="5" fill="#3a2010"/>'
            '<path d="M48 88 q12 10 24 0" stroke="#6a2a1a" stroke-width="3.5" fill="none" stroke-linecap="round"/>'
            '<path d="M40 82 q20 6 40 0" stroke="#6a3a1a" stroke-width="5" fill="none" stroke-linecap="round"/>')
    return doc(120, 120, body, d)


def finger():
    return doc(80, 100, '<path d="M30 10 C30 2 42 2 42 10 L42 44 L60 46 C70 48 72 56 70 64 L64 90 L28 90 L16 56 C14 48 24 46 30 52 Z" '
                        'fill="#ffe0c4" stroke="#6a3a1a" stroke-width="3" stroke-linejoin="round"/>')


def shrimp():
    d = linear("g", [(0, "#ffb08a"), (1, "#e8502a")], x2="1", y2="1")
    return doc(80, 80, '<path d="M20 22 C48 8 72 26 66 50 C62 66 44 72 30 64 L36 56 C46 60 56 54 56 44 C56 30 40 24 26 32 Z" '
                       'fill="url(#g)" stroke="#8a2a0a" stroke-width="3" stroke-linejoin="round"/>'
                       '<path d="M30 64 L18 72 L24 58 Z" fill="#e8502a" stroke="#8a2a0a" stroke-width="2"/>'
                       '<circle cx="26" cy="26" r="3" fill="#222"/><path d="M20 22 L4 10 M22 20 L10 4" stroke="#8a2a0a" stroke-width="2"/>', d)


def injector(level):
    body = ('<rect x="10" y="14" width="60" height="58" rx="12" fill="#7fb0d8" stroke="#234a6a" stroke-width="3"/>'
            '<rect x="18" y="22" width="44" height="30" rx="6" fill="#d8f0ff"/>')
    for i in range(level):
        body += f'<circle cx="{22 + i * 12}" cy="62" r="4" fill="#ff7a4a"/>'
    return doc(80, 80, body)


def stockpot():
    return doc(80, 80, '<ellipse cx="40" cy="30" rx="32" ry="9" fill="#d86a2a" stroke="#5a2a0a" stroke-width="3"/>'
                       '<path d="M8 30 L12 64 C14 72 66 72 68 64 L72 30 Z" fill="#e8803a" stroke="#5a2a0a" stroke-width="3"/>'
                       '<rect x="2" y="36" width="10" height="6" rx="3" fill="#5a2a0a"/><rect x="68" y="36" width="10" height="6" rx="3" fill="#5a2a0a"/>'
                       '<ellipse cx="40" cy="30" rx="26" ry="6" fill="#ffd46a"/>' + shine(24, 46, 4, 10, 10, 0.35))


def crab():
    return doc(80, 80, '<ellipse cx="40" cy="46" rx="26" ry="18" fill="#f0502a" stroke="#7a1a0a" stroke-width="3"/>'
                       '<circle cx="12" cy="26" r="9" fill="#f0502a" stroke="#7a1a0a" stroke-width="3"/><circle cx="68" cy="26" r="9" fill="#f0502a" stroke="#7a1a0a" stroke-width="3"/>'
                       '<circle cx="32" cy="32" r="4" fill="#fff"/><circle cx="48" cy="32" r="4" fill="#fff"/><circle cx="32" cy="32" r="2" fill="#222"/><circle cx="48" cy="32" r="2" fill="#222"/>')


def scroll(width=520):
    h = 180
    d = linear("g", [(0, "#fff8e0"), (1, "#f0dca8")])
    return doc(width, h, f'<rect x="30" y="20" width="{width - 60}" height="{h - 40}" fill="url(#g)" stroke="#8a5a20" stroke-width="4"/>'
               f'<rect x="6" y="8" width="30" height="{h - 16}" rx="12" fill="#c8843e" stroke="#5a3210" stroke-width="4"/>'
               f'<rect x="{width - 36}" y="8" width="30" height="{h - 16}" rx="12" fill="#c8843e" stroke="#5a3210" stroke-width="4"/>', d)


def cloud(w=360, h=220, tint="#ffffff"):
    body = ""
    for cx, cy, r in ((90, 130, 70), (170, 90, 85), (260, 120, 80), (200, 150, 70), (120, 160, 55), (290, 160, 50)):
        body += f'<circle cx="{cx * w / 360:.0f}" cy="{cy * h / 220:.0f}" r="{r * w / 360:.0f}" fill="{tint}"/>'
    body += f'<ellipse cx="{w / 2}" cy="{h - 30}" rx="{w * 0.42}" ry="18" fill="#dde8ff" opacity="0.7"/>'
    return doc(w, h, body)


def word_badge(text, w=240, h=90, fill="#ff7a2a", stroke="#7a2a00"):
    return doc(w, h, f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="{h / 2 - 4}" fill="{fill}" stroke="{stroke}" stroke-width="5"/>'
               f'<text x="{w / 2}" y="{h / 2 + 13}" font-family="{FONT}" font-weight="bold" font-size="36" text-anchor="middle" fill="#ffffff" '
               f'stroke="{stroke}" stroke-width="1.5">{text}</text>')


def number_badge(n):
    return doc(70, 70, '<circle cx="35" cy="35" r="31" fill="#ff5a3a" stroke="#ffffff" stroke-width="4"/>'
                       f'<text x="35" y="49" font-family="{FONT}" font-weight="bold" font-size="40" text-anchor="middle" fill="#ffffff">{n}</text>')


# ---- screen pictures --------------------------------------------------------

def digits(w, h, fill, stroke, chars="0123456789"):
    """A character map: glyphs side by side, first character '0'."""
    body = ""
    for i, ch in enumerate(chars):
        body += (f'<text x="{i * w + w / 2}" y="{h * 0.84:.1f}" font-family="{FONT}" font-weight="bold" '
                 f'font-size="{h * 0.95:.1f}" text-anchor="middle" fill="{fill}" stroke="{stroke}" stroke-width="{max(1, h / 14):.1f}" '
                 f'paint-order="stroke">{ch}</text>')
    return doc(w * len(chars), h, body)


def sky(w, h, top, bottom, extra=""):
    d = linear("g", [(0, top), (1, bottom)])
    return doc(w, h, f'<rect width="{w}" height="{h}" fill="url(#g)"/>' + extra, d)


def kitchen_top(scene):
    """The kitchen wall above the board: tiles, bunting along the top and a
    wooden counter whose edge meets the board's top rim."""
    if scene == 5:
        return night_market_top()
    tops = {1: ("#bfe6ff", "#e8f6ff", "#a8d4f0"), 2: ("#ffd8b8", "#fff0e0", "#f0c098"), 3: ("#d8d0ff", "#f0ecff", "#c0b4f0"),
            4: ("#c8f0e0", "#effff8", "#a8e0c8")}
    t, b, _ = tops.get(scene, tops[1])
    extra = ""
    for y in range(0, 300, 44):
        for x in range(0 if (y // 44) % 2 == 0 else -22, 720, 44):
            extra += f'<rect x="{x + 2}" y="{y + 2}" width="40" height="40" rx="6" fill="#ffffff" opacity="0.28"/>'
    for i, x in enumerate(range(0, 720, 90)):
        c = list(COLOURS.values())[i % 6]
        extra += (f'<path d="M{x} 0 L{x + 45} 62 L{x + 90} 0 Z" fill="{c}" opacity="0.9"/>'
                  f'<path d="M{x + 45} 62 L{x + 45} 0" stroke="#fff" stroke-width="2" opacity="0.35"/>')
    extra += '<path d="M0 2 Q360 20 720 2" stroke="#8a5220" stroke-width="4" fill="none"/>'
    # the picture ends where the board begins (340 px below the screen's top),
    # so nothing of it shows through the board's translucent lattice
    extra += ('<rect x="0" y="304" width="720" height="26" fill="#d89450"/><rect x="0" y="304" width="720" height="6" fill="#f0b878"/>'
              '<rect x="0" y="330" width="720" height="10" fill="#8a5220"/>')
    return sky(720, 340, t, b, extra)


def night_market_top():
    """The special stage's sky above the board: a night market, stars, a
    string of lanterns and the stalls' wooden counter meeting the board's rim."""
    extra = ""
    for i, (x, y) in enumerate([(40, 40), (130, 110), (250, 30), (330, 150), (470, 60), (560, 130), (660, 40),
                                (90, 200), (410, 220), (610, 210), (200, 250), (520, 260)]):
        r = 3 if i % 3 else 4.5
        extra += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff6c0" opacity="0.85"/>'
    extra += '<circle cx="610" cy="90" r="38" fill="#fff2b0" opacity="0.9"/><circle cx="626" cy="78" r="34" fill="#1e2456"/>'
    extra += '<path d="M0 96 Q180 176 360 116 Q540 56 720 136" stroke="#3a2a1a" stroke-width="3" fill="none"/>'
    for i, x in enumerate(range(45, 720, 90)):
        y = 96 + 80 * (((x % 360) / 360.0) * (1 - (x % 360) / 360.0)) * 2 + (0 if x < 360 else -10)
        c = "#ff5a3a" if i % 2 == 0 else "#ffb43a"
        extra += (f'<rect x="{x - 3}" y="{y + 4:.0f}" width="6" height="8" fill="#3a2a1a"/>'
                  f'<ellipse cx="{x}" cy="{y + 34:.0f}" rx="24" ry="26" fill="{c}" stroke="#8a1a0a" stroke-width="2"/>'
                  f'<ellipse cx="{x}" cy="{y + 34:.0f}" rx="10" ry="26" fill="none" stroke="#8a1a0a" stroke-width="1.5" opacity="0.6"/>'
                  f'<rect x="{x - 8}" y="{y + 58:.0f}" width="16" height="6" fill="#8a1a0a"/>'
                  f'<path d="M{x} {y + 64:.0f} v14" stroke="#ffd23a" stroke-width="2"/>'
                  f'<ellipse cx="{x - 8}" cy="{y + 26:.0f}" rx="6" ry="10" fill="#ffffff" opacity="0.3"/>')
    extra += ('<rect x="0" y="304" width="720" height="26" fill="#b0603a"/><rect x="0" y="304" width="720" height="6" fill="#e09060"/>'
              '<rect x="0" y="330" width="720" height="10" fill="#5a2a10"/>')
    return sky(720, 340, "#141a44", "#3a3a7a", extra)


def market_awning():
    """The special stage's stall roof: red and gold stripes with tassels."""
    body = ""
    for i, x in enumerate(range(0, 720, 60)):
        c = "#c8202a" if i % 2 == 0 else "#ffc23a"
        body += f'<path d="M{x} 0 H{x + 60} V50 L{x + 30} 70 L{x} 50 Z" fill="{c}" stroke="#6a0a0a" stroke-width="2"/>'
        body += f'<circle cx="{x + 30}" cy="76" r="5" fill="#ffd23a" stroke="#6a0a0a" stroke-width="1.5"/>'
    body += '<rect width="720" height="12" fill="#6a0a0a"/>'
    body += '<rect y="12" width="720" height="6" fill="#ffffff" opacity="0.3"/>'
    return doc(720, 90, body)


def awning():
    """A striped shop awning along the screen's top, scalloped at its edge."""
    body = ""
    for i, x in enumerate(range(0, 720, 60)):
        c = "#ef4a4a" if i % 2 == 0 else "#fff6e0"
        body += (f'<path d="M{x} 0 H{x + 60} V58 A30 22 0 0 1 {x} 58 Z" fill="{c}" stroke="#a02a2a" stroke-width="2"/>')
    body += '<rect width="720" height="10" fill="#a02a2a"/>'
    body += '<rect y="10" width="720" height="8" fill="#ffffff" opacity="0.35"/>'
    return doc(720, 90, body)


def kitchen_floor(scene):
    cols = {1: ("#f0c890", "#d8a060"), 2: ("#c8e8a0", "#98c070"), 3: ("#f0b8d0", "#d890b0"),
            4: ("#b8e0f0", "#90c0d8"), 5: ("#7a5a4a", "#5a3e30")}
    a, b = cols.get(scene, cols[1])
    # 220 px: up to the board's bottom edge and no further
    body = f'<rect width="720" height="220" fill="{a}"/>'
    for y in range(0, 220, 60):
        for x in range(0 if (y // 60) % 2 == 0 else 60, 720, 120):
            body += f'<rect x="{x}" y="{y}" width="60" height="60" fill="{b}"/>'
    body += '<rect width="720" height="14" fill="#8a5220"/>'
    return doc(720, 220, body)


def wall(w=720, h=1280):
    d = linear("g", [(0, "#fff3d8"), (1, "#ffd8a8")])
    body = f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
    for y in range(0, h, 80):
        for x in range(0 if (y // 80) % 2 == 0 else 40, w, 80):
            body += f'<circle cx="{x}" cy="{y}" r="6" fill="#ffffff" opacity="0.5"/>'
    return doc(w, h, body, d)


def panel(w, h, fill="#fff6e0", stroke="#b06a20"):
    return doc(w, h, f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="24" fill="{fill}" stroke="{stroke}" stroke-width="6"/>'
                     f'<rect x="14" y="14" width="{w - 28}" height="{h * 0.3:.0f}" rx="16" fill="#ffffff" opacity="0.45"/>')


def button(w, h, fill, stroke, label="", icon=""):
    d = linear("g", [(0, "#ffffff"), (0.15, fill), (1, stroke)])
    body = f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="{min(w, h) / 2 - 4}" fill="url(#g)" stroke="{stroke}" stroke-width="4"/>'
    if label:
        body += (f'<text x="{w / 2}" y="{h / 2 + 12}" font-family="{FONT}" font-weight="bold" font-size="{h * 0.4:.0f}" '
                 f'text-anchor="middle" fill="#ffffff" stroke="{stroke}" stroke-width="1.5">{label}</text>')
    return doc(w, h, body + icon, d)


def pause_icon():
    return button(90, 90, "#5ac8ff", "#1a5a9a",
                  icon='<rect x="30" y="26" width="10" height="38" rx="3" fill="#fff"/><rect x="50" y="26" width="10" height="38" rx="3" fill="#fff"/>')


def step_panel():
    d = linear("g", [(0, "#ffb45a"), (1, "#ff7a1a")])
    return doc(180, 160, '<rect x="5" y="5" width="170" height="150" rx="30" fill="url(#g)" stroke="#8a3a00" stroke-width="6"/>'
                         '<rect x="20" y="44" width="140" height="98" rx="20" fill="#fff6e0"/>'
                         '<rect x="16" y="12" width="148" height="22" rx="11" fill="#ffffff" opacity="0.35"/>'
                         '<text x="90" y="34" font-family="DejaVu Sans" font-weight="bold" font-size="22" text-anchor="middle" '
                         'fill="#ffffff" stroke="#8a3a00" stroke-width="1.2" paint-order="stroke">MOVES</text>', d)


# The score ring. The game shows it through a radial timer whose centre is
# 88 px from the picture's left and 38 px from its top, sweeping counter-
# clockwise from 12 o'clock: at a score of 0 the timer has already swept to
# 227 degrees (counted counter-clockwise from 3 o'clock) and at the full score
# to 396 (36) degrees. The arc is drawn over exactly that span, so an empty
# score shows no arc and a full one the whole arc. Its radius keeps the upper
# end inside the picture.
RING_CENTRE = (88, 38)
RING_RADIUS = 52
RING_FROM, RING_TO = 227, 396


def _ring_arc(stroke, colour, width, extra=""):
    cx, cy = RING_CENTRE
    r = RING_RADIUS

    def pt(a):
        return cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))
    x1, y1 = pt(RING_FROM)
    x2, y2 = pt(RING_TO)
    # counter-clockwise on screen (y down) is sweep flag 0; the span is below 180 + 180
    large = 1 if RING_TO - RING_FROM > 180 else 0
    return (f'<path d="M{x1:.1f} {y1:.1f} A{r} {r} 0 {large} 0 {x2:.1f} {y2:.1f}" stroke="{colour}" '
            f'stroke-width="{width}" fill="none" stroke-linecap="round" {extra}/>')


def score_ring():
    d = linear("g", [(0, "#ffe94d"), (0.5, "#ffb02e"), (1, "#ff5a3a")], x2="1", y2="0")
    return doc(270, 138, _ring_arc(None, "url(#g)", 12) + _ring_arc(None, "#ffffff", 3, 'opacity="0.6"'), d)


def score_ring_track():
    return doc(270, 138, _ring_arc(None, "#c8864a", 18, 'stroke-opacity="0.55"'))


def score_panel():
    """The round plate under the score ring; the score sits in its middle."""
    d = radial("g", [(0, "#ffffff"), (0.7, "#fff3d6"), (1, "#ffd89a")], cx="50%", cy="35%", r="65%")
    return doc(170, 170, '<circle cx="85" cy="85" r="80" fill="url(#g)" stroke="#b06a20" stroke-width="6"/>'
                         '<circle cx="85" cy="85" r="70" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.7"/>'
                         '<text x="85" y="70" font-family="DejaVu Sans" font-weight="bold" font-size="19" text-anchor="middle" '
                         'fill="#b05a10">SCORE</text>', d)


def goal_panel():
    """The board of goals behind the goal slots."""
    d = linear("g", [(0, "#fff8ea"), (1, "#ffe2b0")])
    return doc(320, 176, '<rect x="5" y="5" width="310" height="166" rx="30" fill="url(#g)" stroke="#b06a20" stroke-width="6"/>'
                         '<rect x="18" y="14" width="284" height="40" rx="18" fill="#ffffff" opacity="0.5"/>'
                         '<text x="160" y="40" font-family="DejaVu Sans" font-weight="bold" font-size="20" text-anchor="middle" '
                         'fill="#b05a10">GOALS</text>', d)


def goal_slot(size=96):
    d = radial("g", [(0, "#ffffff"), (0.8, "#eef6ff"), (1, "#cfe4ff")], cx="50%", cy="40%", r="60%")
    svg = doc(150, 150, '<circle cx="75" cy="75" r="66" fill="url(#g)" stroke="#5a8ad0" stroke-width="6"/>'
                        '<path d="M30 118 Q75 142 120 118 L116 142 Q75 156 34 142 Z" fill="#5a8ad0"/>', d)
    return svg.replace('width="150" height="150"', f'width="{size}" height="{size}"', 1)


def talk_box():
    return doc(420, 180, '<path d="M20 10 H400 Q412 10 412 22 V140 Q412 152 400 152 H120 L90 176 L96 152 H20 Q8 152 8 140 V22 Q8 10 20 10 Z" '
                         'fill="#ffffff" stroke="#6a94ca" stroke-width="5"/>')


def tap_hint():
    return doc(200, 40, '<text x="100" y="30" font-family="DejaVu Sans" font-weight="bold" font-size="24" text-anchor="middle" fill="#6a94ca">tap to go on</text>')


def guide_circle():
    return doc(120, 120, '<circle cx="60" cy="60" r="58" fill="#ffffff"/>')


def level_caption():
    """"LEVEL" on a badge with room on its right for the level number."""
    return doc(240, 60, '<rect x="4" y="4" width="232" height="52" rx="26" fill="#5ac8ff" stroke="#1a5a9a" stroke-width="5"/>'
                        '<rect x="150" y="10" width="78" height="40" rx="20" fill="#1a5a9a" opacity="0.35"/>'
                        '<text x="78" y="43" font-family="DejaVu Sans" font-weight="bold" font-size="34" text-anchor="middle" '
                        'fill="#ffffff" stroke="#1a5a9a" stroke-width="1.5">LEVEL</text>')


def challenge_caption():
    return word_badge("CHALLENGE", 260, 64, "#ff4a6a", "#8a0a2a")


LOADING_TIPS = {
    1: ("Match three foods in a row", "to cook them up!"),
    2: ("Match four or five for", "special tiles that clear more."),
    3: ("Swap two specials together", "for a big kitchen blast!"),
}


def loading_picture(i):
    """One of the three pictures shown while a level loads: a kitchen scene
    with the panda cook and a tip for the game."""
    import foods
    from icons import embed
    tints = {1: ("#ffe0a0", "#ff9a5a"), 2: ("#d8f4b0", "#6ac06a"), 3: ("#d0dcff", "#7a8aff")}
    t, b = tints[i]
    d = linear("g", [(0, t), (1, b)])
    body = f'<rect width="720" height="1280" fill="url(#g)"/>'
    # a ring of the six foods, turning a little from picture to picture
    import math as _m
    for k in range(6):
        a = _m.radians(k * 60 + i * 20 - 90)
        x, y = 360 + 250 * _m.cos(a), 560 + 250 * _m.sin(a)
        body += embed(foods.FOODS[k + 1](), x - 60, y - 60, 120, 120, f"f{k}")
    body += embed(panda_cook(), 240, 390, 240, 348, "p")
    l1, l2 = LOADING_TIPS[i]
    body += ('<rect x="60" y="930" width="600" height="150" rx="40" fill="#ffffff" fill-opacity="0.85" stroke="#b06a20" stroke-width="5"/>'
             f'<text x="360" y="995" font-family="{FONT}" font-weight="bold" font-size="34" text-anchor="middle" fill="#8a3a00">{l1}</text>'
             f'<text x="360" y="1045" font-family="{FONT}" font-weight="bold" font-size="34" text-anchor="middle" fill="#8a3a00">{l2}</text>')
    body += ('<text x="360" y="1180" font-family="DejaVu Sans" font-weight="bold" font-size="56" text-anchor="middle" fill="#ffffff" '
             'stroke="#8a3a00" stroke-width="3" paint-order="stroke">Cooking…</text>')
    return doc(720, 1280, body, d)


# ---- front scenes --------------------------------------------------------

def logo():
    """The studio card: the panda cook's head over the name, on a warm badge."""
    from icons import embed
    d = linear("lg", [(0, "#ffb45a"), (1, "#ff7a1a")])
    body = ('<rect x="10" y="90" width="400" height="240" rx="40" fill="url(#lg)" stroke="#8a3a00" stroke-width="8"/>'
            '<rect x="30" y="104" width="360" height="40" rx="20" fill="#ffffff" opacity="0.3"/>'
            + embed(panda("happy"), 130, 0, 160, 160, "p") +
            '<text x="210" y="250" font-family="DejaVu Sans" font-weight="bold" font-size="92" text-anchor="middle" fill="#ffffff" '
            'stroke="#8a3a00" stroke-width="3" paint-order="stroke">larder</text>'
            '<text x="210" y="305" font-family="DejaVu Sans" font-size="30" text-anchor="middle" fill="#fff6e0">kitchen puzzles</text>')
    return doc(420, 340, body, d)


def small_print(text, w=680, h=60, colour="#8a6a4a"):
    return doc(w, h, f'<text x="{w / 2}" y="{h * 0.62:.0f}" font-family="{FONT}" font-size="22" text-anchor="middle" fill="{colour}">{text}</text>')


def cover_sky():
    d = linear("g", [(0, "#3a2a8a"), (0.55, "#ff8a6a"), (1, "#ffd89a")])
    body = '<rect width="720" height="1280" fill="url(#g)"/>'
    for x, y, r in ((80, 120, 3), (200, 60, 2), (330, 160, 3), (500, 90, 2), (640, 180, 3), (600, 40, 2), (420, 240, 2)):
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff"/>'
    body += '<path d="M0 900 Q180 820 360 880 T720 860 V1280 H0 Z" fill="#8ad06a"/><path d="M0 1000 Q200 930 400 990 T720 980 V1280 H0 Z" fill="#5ab04a"/>'
    body += '<rect x="0" y="1090" width="720" height="190" fill="#c8843e"/><rect x="0" y="1090" width="720" height="18" fill="#8a5220"/>'
    return doc(720, 1280, body, d)


def title():
    return doc(600, 260, '<text x="300" y="150" font-family="DejaVu Sans" font-weight="bold" font-size="128" text-anchor="middle" fill="#ffe94d" '
                         'stroke="#8a3a00" stroke-width="14" paint-order="stroke" stroke-linejoin="round">larder</text>'
                         '<text x="300" y="230" font-family="DejaVu Sans" font-weight="bold" font-size="44" text-anchor="middle" fill="#ffffff" '
                         'stroke="#8a3a00" stroke-width="6" paint-order="stroke">kitchen puzzles</text>')


def cook_girl():
    d = radial("g", [(0, "#ffe6cf"), (1, "#eab894")])
    return doc(220, 300, soft_shadow(110, 290, 70, 9) +
               '<path d="M50 300 L60 170 Q110 150 160 170 L170 300 Z" fill="#ff7a9a" stroke="#8a2a4a" stroke-width="4"/>'
               '<path d="M70 200 L150 200 L140 300 L80 300 Z" fill="#ffffff" stroke="#c0c0cc" stroke-width="3"/>'
               '<circle cx="110" cy="110" r="56" fill="url(#g)" stroke="#6a3a1a" stroke-width="4"/>'
               '<path d="M56 100 Q60 40 110 44 Q160 40 164 100 Q140 70 110 76 Q80 70 56 100 Z" fill="#6a3a1a"/>'
               '<path d="M60 60 C40 40 60 6 90 20 C100 2 130 2 136 20 C164 8 182 40 160 60 Z" fill="#ffffff" stroke="#8a8a9a" stroke-width="3"/>'
               '<circle cx="90" cy="114" r="6" fill="#3a2010"/><circle cx="130" cy="114" r="6" fill="#3a2010"/>'
               '<path d="M94 136 q16 12 32 0" stroke="#8a2a1a" stroke-width="4" fill="none" stroke-linecap="round"/>'
               '<ellipse cx="78" cy="130" rx="9" ry="5" fill="#ff9ab0" opacity="0.7"/><ellipse cx="142" cy="130" rx="9" ry="5" fill="#ff9ab0" opacity="0.7"/>', d)


def dish():
    """A plate heaped with the six foods of the board."""
    import foods
    from icons import embed
    body = ('<ellipse cx="160" cy="128" rx="152" ry="30" fill="#d8dce8"/>'
            '<ellipse cx="160" cy="122" rx="150" ry="32" fill="#ffffff" stroke="#8a8a9a" stroke-width="4"/>'
            '<ellipse cx="160" cy="118" rx="118" ry="20" fill="#eef2fa"/>')
    # back row first, so the front row overlaps it
    places = [(2, 58, 30), (5, 118, 18), (1, 178, 22), (6, 22, 66), (3, 92, 62), (4, 160, 66), (2, 228, 60)]
    for i, (c, x, y) in enumerate(places):
        body += embed(foods.FOODS[c](), x, y, 74, 74, f"d{i}")
    return doc(320, 160, body)


def comic_page():
    """The comic's page: it covers the screen, so nothing behind the comic
    shows between its panels."""
    return doc(720, 1280, '<rect width="720" height="1280" fill="#fff4dc"/>'
                          '<rect x="10" y="10" width="700" height="1260" rx="24" fill="none" stroke="#e8c890" stroke-width="6"/>')


def comic_frame(i):
    tints = ["#ffe0a0", "#c8f0a0", "#c8d8ff"]
    return doc(640, 360, f'<rect x="6" y="6" width="628" height="348" rx="20" fill="{tints[i]}" stroke="#5a3a1a" stroke-width="8"/>')


def loading_base():
    return doc(500, 44, '<rect x="2" y="2" width="496" height="40" rx="20" fill="#5a3a1a" stroke="#ffffff" stroke-width="4"/>')


def loading_bar():
    d = linear("g", [(0, "#fff6a0"), (1, "#ff9a1f")])
    return doc(484, 28, '<rect x="0" y="0" width="484" height="28" rx="14" fill="url(#g)"/>', d)


def start_button():
    return button(320, 110, "#5ad05a", "#1a6a1a", "START")


def statement_button():
    return button(80, 80, "#8ac0ff", "#1a5a9a", "i")


def advice():
    return doc(620, 300, '<rect x="6" y="6" width="608" height="288" rx="24" fill="#222" stroke="#888" stroke-width="4"/>'
                         '<text x="310" y="130" font-family="DejaVu Sans" font-size="32" text-anchor="middle" fill="#ffffff">Play in moderation.</text>'
                         '<text x="310" y="190" font-family="DejaVu Sans" font-size="32" text-anchor="middle" fill="#ffffff">Take a break now and then.</text>')
