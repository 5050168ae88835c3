"""Small helpers for writing the game's SVG pictures."""

def doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def radial(id_, stops, cx="38%", cy="32%", r="75%"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def linear(id_, stops, x2="0", y2="1"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def soft_shadow(cx, cy, rx, ry):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000" opacity="0.18"/>'


def shine(cx, cy, rx, ry, rot=-30, op=0.75):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#fff" opacity="{op}" '
            f'transform="rotate({rot} {cx} {cy})"/>')


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def size_of(svg):
    """(width, height) of a picture written by doc()."""
    import re
    m = re.search(r'width="([\d.]+)" height="([\d.]+)"', svg)
    return int(float(m.group(1))), int(float(m.group(2)))


def regions_of(svgs):
    return {n: size_of(s) for n, s in svgs.items()}


def resize(svg, factor):
    """The same picture drawn `factor` times larger (its viewBox is kept)."""
    import re
    m = re.search(r'width="([\d.]+)" height="([\d.]+)"', svg)
    w, h = float(m.group(1)), float(m.group(2))
    return svg.replace(m.group(0), f'width="{round(w * factor)}" height="{round(h * factor)}"', 1)
