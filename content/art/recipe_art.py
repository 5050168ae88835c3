"""The recipe book ("Cai_Pu.csb") and the developer level picker: pictures
and the book's layout, for 720 x 1280.

The book, top down: the top bar with gold and diamonds and the close
button; the dish of the chosen recipe on a board, with its six level cells
laid over it as jigsaw pieces (three by two); the dish's name, its
description and the reward; the carousel of recipe cards at the bottom
(the game places it; the card template "cai_temp" stands bottom-centred)."""
import foods
from icons import embed
import pictures as P
from layouts import image, node
from svgkit import doc, linear

W, H = 720, 1280
FONT = P.FONT

# The dishes: foods heaped on each plate, and the board colour behind them.
DISHES = {
    1: ("#ffe0c8", [3, 3, 6, 3]),
    2: ("#e8e0ff", [1, 1, 4, 1]),
    3: ("#e0f4d0", [5, 2, 6, 5]),
    4: ("#fff4c0", [2, 2, 6, 2]),
    5: ("#f4d8f0", [4, 4, 3, 4]),
    6: ("#d8f0d8", [5, 5, 2, 5]),
}

DISH_W, DISH_H = 480, 360
CELL_W, CELL_H = 160, 180
CELL_X = [200, 360, 520]
CELL_Y = [910, 730]


def dish(n):
    board, picks = DISHES[n]
    body = (f'<rect x="4" y="4" width="{DISH_W - 8}" height="{DISH_H - 8}" rx="28" fill="{board}" stroke="#b06a20" stroke-width="6"/>'
            f'<ellipse cx="240" cy="200" rx="210" ry="120" fill="#d8dce8"/>'
            f'<ellipse cx="240" cy="190" rx="205" ry="118" fill="#ffffff" stroke="#8a8a9a" stroke-width="5"/>'
            f'<ellipse cx="240" cy="186" rx="160" ry="86" fill="#eef2fa"/>')
    places = [(100, 80), (200, 60), (290, 90), (160, 160)]
    for i, (c, (x, y)) in enumerate(zip(picks, places)):
        body += embed(foods.FOODS[c](), x, y, 130, 130, f"r{n}_{i}")
    return doc(DISH_W, DISH_H, body)


def card(n):
    board, picks = DISHES[n]
    body = (f'<rect x="4" y="4" width="152" height="152" rx="22" fill="{board}" stroke="#b06a20" stroke-width="5"/>'
            f'<circle cx="80" cy="80" r="58" fill="#ffffff" stroke="#8a8a9a" stroke-width="4"/>')
    body += embed(foods.FOODS[picks[0]](), 30, 30, 100, 100, f"c{n}")
    return doc(160, 160, body)


def piece():
    """A jigsaw piece covering one sixth of the dish."""
    d = linear("g", [(0, "#fff0d0"), (1, "#e8b070")])
    body = ('<path d="M8 8 H64 C64 -4 96 -4 96 8 H152 V80 C164 80 164 108 152 108 V172 H8 Z" '
            'fill="url(#g)" stroke="#8a4a10" stroke-width="5" stroke-linejoin="round"/>')
    return doc(CELL_W, CELL_H, body, d)


def cell_lock():
    body = ('<rect x="10" y="26" width="40" height="30" rx="6" fill="#8a8a9a" stroke="#3a3a4a" stroke-width="3"/>'
            '<path d="M18 26 V18 A12 12 0 0 1 42 18 V26" fill="none" stroke="#3a3a4a" stroke-width="5"/>')
    return doc(60, 60, body)


def collect_mark():
    return P.word_badge("TAP!", 120, 56, "#5ad05a", "#1a5a1a")


def stamp():
    body = ('<g transform="rotate(-14 110 60)"><rect x="8" y="14" width="204" height="92" rx="16" fill="none" '
            'stroke="#d02a2a" stroke-width="8"/>'
            f'<text x="110" y="76" font-family="{FONT}" font-weight="bold" font-size="40" text-anchor="middle" '
            'fill="#d02a2a">COOKED</text></g>')
    return doc(220, 120, body)


def background():
    d = linear("g", [(0, "#ffe8c0"), (1, "#f0b878")])
    body = (f'<rect width="{W}" height="{H}" fill="url(#g)"/>'
            f'<rect x="30" y="250" width="660" height="910" rx="36" fill="#fff6e0" stroke="#b06a20" stroke-width="6"/>'
            f'<rect x="0" y="1180" width="{W}" height="100" fill="#8a4a10" opacity="0.25"/>')
    return doc(W, H, body, d)


def picker_button():
    return doc(100, 80, '<rect x="4" y="4" width="92" height="72" rx="18" fill="#ffffff" stroke="#5a5a6a" stroke-width="4"/>')


def passed_badge():
    return P.word_badge("WON", 70, 28, "#ffd42a", "#8a5a00")


def all_pictures():
    out = {f"recipe/dish_{n}": dish(n) for n in DISHES}
    out.update({f"recipe/card_{n}": card(n) for n in DISHES})
    out["recipe/piece"] = piece()
    out["recipe/cell_lock"] = cell_lock()
    out["recipe/collect_mark"] = collect_mark()
    out["recipe/stamp"] = stamp()
    out["recipe/recipe_bg"] = background()
    out["ui/sel_btn"] = picker_button()
    out["ui/yiguoguan"] = passed_badge()
    return out


# ---- the layout ----------------------------------------------------------------

def text(name, x, y, value, size, colour=(138, 58, 0), **kw):
    return node(name, x, y, type="Text", text=value, font="mnjyh.ttf", fontSize=size, textColor=list(colour), **kw)


def level_cell(name, x, y):
    stars3 = [image(f"Xing_3_{i}", 50 + 30 * i, 40, "star_off.png", scale=0.45) for i in range(1, 4)]
    stars4 = [image(f"Xing_4_{i}", 35 + 30 * i, 40, "star_off.png", scale=0.45) for i in range(1, 5)]
    return node(name, x, y, type="ImageView", image="piece.png", touchEnabled=True, children=[
        image("guan_ka", CELL_W / 2, CELL_H / 2, "piece.png", opacity=0),
        text("guan_ka_zi", CELL_W / 2, 110, "1", 44),
        image("jie_suo", CELL_W - 30, CELL_H - 34, "cell_lock.png"),
        image("ke_ling_qu", CELL_W / 2, 90, "collect_mark.png", visible=False),
    ] + stars3 + stars4)


def cai_pu():
    dish_x, dish_y = 360, 820
    cells = []
    for i in range(6):
        cells.append(level_cell(f"Pin_Tu_{i + 1}", CELL_X[i % 3], CELL_Y[i // 3]))
    cells.append(level_cell("Pin_Tu_6_sp", CELL_X[2], CELL_Y[1]))
    rewards = []
    for i in range(1, 4):
        x = 250 + 130 * (i - 1)
        rewards.append(image(f"item_icon_{i}", x, 420, "item_icon_5.png", scale=0.8))
        rewards.append(text(f"shu_liang_{i}", x + 40, 390, "x1", 28))
    card_template = image("cai_temp", 360, 100, "card_1.png", anchor=[0.5, 0], opacity=0, children=[
        image("cai", 80, 80, "card_1.png"),
        text("xing", 80, 22, "0/6", 28, (255, 255, 255)),
    ])
    root = node("Cai_Pu", 0, 0, size=[W, H], children=[
        image("bei_jing", W / 2, H / 2, "recipe_bg.png"),
        # the top bar: gold and diamonds in their frames, as on the map (the
        # rewards fly onto their icons), and the bag the other rewards fly into
        image("Image_HuoBi_2", 230, 1230, "huobi_frame.png", children=[
            image("jin_bi_tu_biao", 22, 30, "icon_gold.png"), text("jin_bi_shu", 110, 30, "0", 28)]),
        image("Image_HuoBi_3", 460, 1230, "huobi_frame.png", children=[
            image("zuan_shi_tu_biao", 22, 30, "icon_diamond.png"), text("zuan_shi_shu", 110, 30, "0", 28)]),
        node("bei_bao", 70, 1230, type="Button", normal="btn_bag.png", pressed="btn_bag.png", zoomOnPress=True,
             size=[100, 100], scale=0.7),
        node("cha", 650, 1228, type="Button", normal="close_cross.png", pressed="close_cross.png",
             zoomOnPress=True, size=[70, 70]),
        text("title", 360, 1140, "Recipe Book", 52, (138, 58, 0)),
        image("cai_zhan_shi_tu", dish_x, dish_y, "dish_1.png"),
        *cells,
        image("yi_ling_qu", 560, 980, "stamp.png", visible=False),
        text("cai_min", 360, 610, "", 44),
        node("shuo_ming_lie_biao", 90, 480, type="Panel", size=[540, 90]),
        *rewards,
        card_template,
    ])
    return {"version": 1, "size": [W, H], "root": root}


def all_layouts():
    return {"ui/Cai_Pu.json": cai_pu()}


# ---- skeletons -----------------------------------------------------------------

def build(out):
    """Adds the book's skeletons to generate.py's table of skeletons: the glow
    behind the carousel's middle card for a completed recipe ("caipu"), and
    the sparkle of a part being collected, one animation per cell ("Suipian")."""
    import skeletons as K
    from svgkit import regions_of
    glow = {"shine": P.glow("#fff6a0", 260)}
    s = K.Skel(regions_of(glow), [("shine", (0, 130), "shine")], (260, 260))
    s.anim("caipinzhanshi", [("shine", K.pulse(1.2, 0.15), "shine")])
    out[("recipe/caipu", "recipe/caipu")] = (s.to_json(), glow)
    sparkle = {"star": P.star(90), "halo": P.glow("#ffe94d", 180)}
    s = K.Skel(regions_of(sparkle), [("halo", (0, 0), "halo"), ("star", (0, 0), "star")], (180, 180))
    for cell in range(1, 7):
        s.anim(str(cell), [("halo", K.burst(0.5, 0.4, 1.6), "halo"), ("star", K.burst(0.5, 0.6, 1.4), "star")])
    out[("recipe/Suipian", "recipe/Suipian")] = (s.to_json(), sparkle)
