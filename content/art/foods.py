"""The six foods, the colourless specials and the collectables, 80 x 80."""
from svgkit import doc, radial, linear, shine, soft_shadow, star_points

S = 80


def blueberry():
    d = radial("g", [(0, "#9fc4ff"), (0.55, "#3a6fe0"), (1, "#1b2f8a")])
    body = (soft_shadow(40, 72, 26, 5) +
            '<circle cx="40" cy="42" r="30" fill="url(#g)" stroke="#142266" stroke-width="3"/>'
            '<path d="M31 19 L36 25 L40 17 L44 25 L49 19 L47 29 L33 29 Z" fill="#24307a" stroke="#142266" stroke-width="2" stroke-linejoin="round"/>'
            + shine(29, 35, 9, 5) + '<circle cx="54" cy="52" r="3" fill="#fff" opacity="0.35"/>')
    return doc(S, S, body, d)


def cheese():
    d = linear("g", [(0, "#fff3a0"), (0.5, "#ffd42a"), (1, "#e59a00")])
    body = (soft_shadow(40, 72, 30, 5) +
            '<path d="M8 58 L12 30 L70 18 L72 58 Z" fill="url(#g)" stroke="#9a5f00" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M12 30 L70 18 L72 26 L13 37 Z" fill="#fff6b8" opacity="0.8"/>'
            '<circle cx="28" cy="47" r="6" fill="#e6a800"/><circle cx="52" cy="42" r="4" fill="#e6a800"/>'
            '<circle cx="60" cy="52" r="3" fill="#e6a800"/><circle cx="40" cy="55" r="2.5" fill="#e6a800"/>'
            + shine(24, 36, 7, 3, -12, 0.8))
    return doc(S, S, body, d)


def tomato():
    d = radial("g", [(0, "#ff9a8a"), (0.5, "#ef2b2b"), (1, "#9c0d12")])
    body = (soft_shadow(40, 72, 27, 5) +
            '<ellipse cx="40" cy="44" rx="31" ry="27" fill="url(#g)" stroke="#6e0a0e" stroke-width="3"/>'
            '<path d="M40 22 L31 15 L36 24 L24 22 L34 28 L40 26 L46 28 L56 22 L44 24 L49 15 Z" fill="#3fae2a" stroke="#1f6b17" stroke-width="2" stroke-linejoin="round"/>'
            '<rect x="38" y="10" width="4" height="10" rx="2" fill="#1f6b17"/>'
            + shine(27, 37, 9, 5))
    return doc(S, S, body, d)


def eggplant():
    d = radial("g", [(0, "#d8a6ff"), (0.5, "#8a2fd0"), (1, "#3f0c6e")], cx="35%", cy="40%")
    body = (soft_shadow(42, 73, 26, 5) +
            '<path d="M30 24 C14 36 12 62 30 70 C46 77 66 68 66 50 C66 38 54 34 46 26 Z" fill="url(#g)" stroke="#2c0650" stroke-width="3"/>'
            '<path d="M26 26 C32 16 46 16 50 28 C44 24 36 24 26 26 Z" fill="#46b02e" stroke="#22661a" stroke-width="2"/>'
            '<path d="M40 8 C40 14 38 18 38 22" stroke="#22661a" stroke-width="4" fill="none" stroke-linecap="round"/>'
            + shine(27, 46, 6, 11, 15))
    return doc(S, S, body, d)


def broccoli():
    d = radial("g", [(0, "#b9f28a"), (0.55, "#3fb53a"), (1, "#1a6a1f")])
    body = (soft_shadow(40, 73, 22, 5) +
            '<path d="M32 46 L30 70 L50 70 L48 46 Z" fill="#a8d86a" stroke="#4c7a22" stroke-width="3" stroke-linejoin="round"/>'
            '<circle cx="24" cy="38" r="13" fill="url(#g)" stroke="#145016" stroke-width="3"/>'
            '<circle cx="56" cy="38" r="13" fill="url(#g)" stroke="#145016" stroke-width="3"/>'
            '<circle cx="40" cy="26" r="16" fill="url(#g)" stroke="#145016" stroke-width="3"/>'
            '<circle cx="40" cy="44" r="12" fill="url(#g)" stroke="#145016" stroke-width="3"/>'
            + shine(33, 20, 6, 4) + shine(19, 33, 4, 3))
    return doc(S, S, body, d)


def bread():
    d = linear("g", [(0, "#f0b874"), (0.55, "#b36a2a"), (1, "#6e3a12")])
    body = (soft_shadow(40, 73, 30, 5) +
            '<path d="M10 40 C6 22 24 14 40 16 C56 14 74 22 70 40 L68 66 L12 66 Z" fill="url(#g)" stroke="#4a2408" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M22 30 l8 -6 M36 28 l8 -6 M50 30 l8 -6" stroke="#f8d7a0" stroke-width="4" stroke-linecap="round"/>'
            + shine(24, 26, 8, 4, -20, 0.6))
    return doc(S, S, body, d)


def rainbow():
    rings = ["#ff4d4d", "#ffb02e", "#ffe94d", "#4fd65a", "#3fa0ff", "#a35cff"]
    body = soft_shadow(40, 73, 26, 5)
    for i, c in enumerate(rings):
        body += f'<circle cx="40" cy="40" r="{31 - i * 4.5}" fill="{c}"/>'
    body += '<circle cx="40" cy="40" r="31" fill="none" stroke="#5a2a7a" stroke-width="3"/>'
    body += f'<polygon points="{star_points(40, 40, 9, 4)}" fill="#fff"/>'
    body += shine(28, 27, 9, 5)
    return doc(S, S, body)


def pepper():
    d = linear("g", [(0, "#ff7a5a"), (1, "#b0100c")], x2="1", y2="1")
    body = (soft_shadow(40, 72, 24, 4) +
            '<path d="M24 24 C44 24 64 40 62 66 C50 58 32 46 22 32 Z" fill="url(#g)" stroke="#6a0806" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M22 30 C18 22 22 14 30 12" stroke="#2f8a1f" stroke-width="5" fill="none" stroke-linecap="round"/>'
            + shine(34, 32, 6, 3, 30))
    return doc(S, S, body, d)


def tofu():
    body = (soft_shadow(40, 72, 28, 5) +
            '<path d="M12 30 L40 18 L68 30 L68 58 L40 70 L12 58 Z" fill="#fffaf0" stroke="#8a7a5a" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M12 30 L40 42 L68 30 M40 42 L40 70" stroke="#c9b88f" stroke-width="2" fill="none"/>'
            '<path d="M12 30 L40 18 L68 30 L40 42 Z" fill="#ffffff"/>'
            '<path d="M40 42 L68 30 L68 58 L40 70 Z" fill="#eee3c8"/>' + shine(30, 28, 7, 3, -20, 0.9))
    return doc(S, S, body)


def soybean():
    d = radial("g", [(0, "#fff2b8"), (0.6, "#e0c060"), (1, "#a0801e")])
    body = soft_shadow(40, 72, 26, 5)
    for cx, cy in ((28, 44), (52, 44), (40, 28)):
        body += f'<ellipse cx="{cx}" cy="{cy}" rx="14" ry="12" fill="url(#g)" stroke="#6e5410" stroke-width="3"/>'
        body += shine(cx - 5, cy - 4, 4, 2.5)
    return doc(S, S, body, d)


FOODS = {1: blueberry, 2: cheese, 3: tomato, 4: eggplant, 5: broccoli, 6: bread}
COLOURS = {1: "#3a6fe0", 2: "#ffd42a", 3: "#ef2b2b", 4: "#8a2fd0", 5: "#3fb53a", 6: "#b36a2a"}


def all_bodies():
    """Region name -> SVG for the food skins."""
    out = {f"food_1_{c}": f() for c, f in FOODS.items()}
    out["food_5_0"] = rainbow()
    out["food_8_0"] = pepper()
    out["food_9_0"] = tofu()
    out["food_10_0"] = soybean()
    return out
