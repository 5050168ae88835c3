"""The level map, its top bar and the start panel: pictures, layouts,
skeletons and the map's tables (level positions, decorations, chapters).

Map coordinates are those of the map's inner container: x from the left,
y from the bottom, 720 wide. The normal stage stacks 11 background pictures
of 720 x 1024 (stage1..stage8, then stage1..stage3 again); the special stage
3 of them. Level n of the normal stage stands at level_position(n)."""
import csv
import math
import os

import pictures as P
from layouts import image, node
import skeletons as K
from svgkit import doc, linear, radial, star_points, regions_of

W, H = 720, 1280
BG_H = 1024
NORMAL_LEVELS, SP_LEVELS = 113, 15
CHAPTER = 15  # levels per chapter; a lock stands before levels 16, 31, ...
FONT = P.FONT


def level_position(n):
    return 360 + 215 * math.sin((n - 1) * 0.5), 200 + (n - 1) * 96


def sp_level_position(n):
    return 360 + 190 * math.sin((n - 1) * 0.9 + 1.2), 260 + (n - 1) * 170


# ---- pictures -----------------------------------------------------------------

THEMES = {  # top colour, bottom colour, accent (8 chapters' lands)
    1: ("#bfeaa0", "#8fd070", "#5aa040"), 2: ("#ffe0a8", "#f0c070", "#c08a30"),
    3: ("#bfe8ff", "#8cc8f0", "#3a8ac0"), 4: ("#ffd0e0", "#f0a0c0", "#c05a8a"),
    5: ("#e0d8ff", "#b8a8f0", "#6a5ac0"), 6: ("#d8f0c0", "#a8d890", "#5a9a3a"),
    7: ("#fff0c0", "#f0d890", "#b09a3a"), 8: ("#e8e8e8", "#c8d8e8", "#7a8aa0"),
}


def stage_background(i):
    top, bottom, accent = THEMES[i]
    body = f'<rect width="720" height="{BG_H}" fill="url(#g)"/>'
    # rolling hills, fields and a few ponds; nothing runs across the seams
    for k in range(5):
        y = 120 + k * 200
        body += (f'<path d="M0 {y} Q180 {y - 70} 360 {y} T720 {y} V{y + 90} H0 Z" fill="{accent}" opacity="0.18"/>')
    for k in range(7):
        cx, cy = (97 * (k * 5 + i * 3)) % 720, 60 + (k * 151 + i * 37) % 900
        body += f'<ellipse cx="{cx}" cy="{cy}" rx="46" ry="20" fill="#ffffff" opacity="0.22"/>'
    return doc(720, BG_H, body, linear("g", [(0, top), (1, bottom)]))


def sp_background(i):
    body = '<rect width="720" height="1024" fill="url(#g)"/>'
    for y in range(0, BG_H, 64):
        for x in range(0 if (y // 64) % 2 == 0 else 32, 720, 64):
            body += f'<rect x="{x + 4}" y="{y + 4}" width="56" height="56" rx="8" fill="#ffffff" opacity="0.10"/>'
    return doc(720, BG_H, body, linear("g", [(0, "#5a3a8a"), (1, "#8a5ab0")]))


def level_button(four=False, special=False):
    fill, edge = ("#ff9a3a", "#a04a00") if not four else ("#ff5a8a", "#8a1a4a")
    if special:
        fill, edge = "#9a6ad0", "#4a1a7a"
    d = radial("r", [(0, "#ffffff"), (0.35, fill), (1, edge)])
    body = (f'<ellipse cx="50" cy="88" rx="38" ry="9" fill="#000" opacity="0.2"/>'
            f'<circle cx="50" cy="48" r="42" fill="url(#r)" stroke="{edge}" stroke-width="5"/>'
            f'<circle cx="50" cy="48" r="32" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.5"/>')
    return doc(100, 100, body, d)


def flag():
    return doc(64, 96, '<rect x="8" y="6" width="6" height="88" rx="3" fill="#6a3a10"/>'
                       '<path d="M14 8 L60 22 L14 38 Z" fill="#ef2b2b" stroke="#8a0a0a" stroke-width="3"/>'
                       '<circle cx="11" cy="6" r="6" fill="#ffd42a"/>')


def to_be_continue():
    body = ('<rect x="60" y="30" width="600" height="140" rx="30" fill="#fff6e0" stroke="#b06a20" stroke-width="6"/>'
            f'<text x="360" y="118" font-family="{FONT}" font-weight="bold" font-size="48" text-anchor="middle" '
            'fill="#b06a20">More levels soon!</text>')
    return doc(720, 200, body)


def tree():
    return doc(90, 120, '<rect x="38" y="70" width="14" height="48" fill="#8a5220"/>'
                        '<circle cx="45" cy="50" r="38" fill="#4aa040"/><circle cx="30" cy="40" r="16" fill="#6ac05a"/>')


def bush():
    return doc(90, 50, '<ellipse cx="45" cy="32" rx="42" ry="18" fill="#5ab04a"/>'
                       '<circle cx="28" cy="22" r="14" fill="#6ac05a"/><circle cx="58" cy="20" r="16" fill="#6ac05a"/>')


def pot():
    return doc(80, 70, '<path d="M8 20 H72 L64 66 H16 Z" fill="#c0502a" stroke="#6a2a10" stroke-width="4"/>'
                       '<rect x="4" y="12" width="72" height="12" rx="4" fill="#e07040"/>')


def path_dot():
    return doc(20, 14, '<ellipse cx="10" cy="7" rx="9" ry="6" fill="#fff6e0" stroke="#b0906a" stroke-width="2"/>')


def icon_ticket(size=56):
    s = size / 56
    return doc(size, size, f'<g transform="scale({s})"><path d="M28 4 L34 20 L52 22 L38 34 L42 52 L28 42 L14 52 L18 34 L4 22 L22 20 Z" '
                           'fill="#5ad05a" stroke="#1a6a1a" stroke-width="3"/>'
                           '<path d="M30 12 L22 30 H30 L26 44 L36 24 H28 Z" fill="#ffffff"/></g>')


def icon_gold(size=56):
    s = size / 56
    return doc(size, size, f'<g transform="scale({s})"><circle cx="28" cy="28" r="24" fill="#ffd42a" stroke="#a07000" stroke-width="4"/>'
                           f'<text x="28" y="38" font-family="{FONT}" font-weight="bold" font-size="28" text-anchor="middle" fill="#a07000">G</text></g>')


def icon_diamond(size=56):
    s = size / 56
    return doc(size, size, f'<g transform="scale({s})"><path d="M10 20 L20 8 H36 L46 20 L28 50 Z" fill="#5ac8ff" stroke="#1a5a9a" stroke-width="3"/>'
                           '<path d="M10 20 H46 M20 8 L28 50 L36 8" stroke="#ffffff" stroke-width="2" fill="none" opacity="0.7"/></g>')


def booster_icon(kind, size=96):
    s = size / 96
    pic = {
        7: '<rect x="18" y="22" width="60" height="56" rx="12" fill="#5ac8ff" stroke="#1a5a9a" stroke-width="4"/>'
           f'<text x="48" y="64" font-family="{FONT}" font-weight="bold" font-size="34" text-anchor="middle" fill="#fff">+5</text>',
        8: '<circle cx="48" cy="50" r="32" fill="#ff7ab0" stroke="#8a1a4a" stroke-width="4"/>'
           '<circle cx="38" cy="42" r="9" fill="#ffe94d"/><circle cx="58" cy="42" r="9" fill="#7fd0ff"/>'
           '<circle cx="48" cy="60" r="9" fill="#9af07a"/>',
        9: '<path d="M48 12 L26 54 H46 L38 86 L70 40 H50 L58 12 Z" fill="#ffd42a" stroke="#a07000" stroke-width="4"/>',
    }[kind]
    return doc(size, size, f'<g transform="scale({s})">{pic}</g>')


def item_icon(i, size):
    if i in (1, 2, 3):
        label = {1: "+1", 2: "+5", 3: "+30"}[i]
        return doc(size, size, f'<g transform="scale({size / 56})"><path d="M28 4 L34 20 L52 22 L38 34 L42 52 L28 42 L14 52 L18 34 L4 22 L22 20 Z" '
                               'fill="#5ad05a" stroke="#1a6a1a" stroke-width="3"/>'
                               f'<text x="28" y="36" font-family="{FONT}" font-weight="bold" font-size="14" text-anchor="middle" fill="#fff">{label}</text></g>')
    if i == 4:
        return doc(size, size, f'<g transform="scale({size / 56})"><circle cx="28" cy="28" r="24" fill="#5ad05a" stroke="#1a6a1a" stroke-width="4"/>'
                               f'<text x="28" y="38" font-family="{FONT}" font-weight="bold" font-size="28" text-anchor="middle" fill="#fff">&#8734;</text></g>')
    if i == 5:
        return icon_gold(size)
    if i == 6:
        return icon_diamond(size)
    if i in (7, 8, 9):
        return booster_icon(i, size)
    return doc(size, size, f'<g transform="scale({size / 56})"><rect x="6" y="6" width="44" height="44" rx="10" fill="#8a5ab0" stroke="#3a1a5a" stroke-width="4"/>'
                           f'<text x="28" y="38" font-family="{FONT}" font-weight="bold" font-size="24" text-anchor="middle" fill="#fff">SP</text></g>')


def round_button(label, fill, edge, size=100):
    d = radial("r", [(0, "#ffffff"), (0.3, fill), (1, edge)])
    return doc(size, size, f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2 - 5}" fill="url(#r)" stroke="{edge}" stroke-width="4"/>'
                           f'<text x="{size / 2}" y="{size / 2 + 9}" font-family="{FONT}" font-weight="bold" font-size="{size * 0.24:.0f}" '
                           f'text-anchor="middle" fill="#ffffff" stroke="{edge}" stroke-width="1">{label}</text>', d)


def currency_frame():
    return doc(200, 60, '<rect x="3" y="6" width="194" height="48" rx="24" fill="#5a3a1a" fill-opacity="0.75" stroke="#ffe0a0" stroke-width="3"/>')


def plus_button():
    return doc(44, 44, '<circle cx="22" cy="22" r="19" fill="#5ad05a" stroke="#1a6a1a" stroke-width="3"/>'
                       '<rect x="11" y="19" width="22" height="6" rx="3" fill="#fff"/><rect x="19" y="11" width="6" height="22" rx="3" fill="#fff"/>')


def red_dot():
    return doc(26, 26, '<circle cx="13" cy="13" r="11" fill="#ff3a2a" stroke="#ffffff" stroke-width="3"/>')


def tip_background():
    return doc(60, 60, '<rect x="2" y="2" width="56" height="56" rx="18" fill="#3a2a1a" fill-opacity="0.85" stroke="#ffe0a0" stroke-width="3"/>')


def slot_frame():
    return doc(140, 140, '<rect x="6" y="6" width="128" height="128" rx="26" fill="#fff0d0" stroke="#c08040" stroke-width="6"/>')


def selected_mark():
    return doc(150, 150, '<rect x="4" y="4" width="142" height="142" rx="30" fill="none" stroke="#5ad05a" stroke-width="8"/>')


def tick_mark():
    return doc(48, 48, '<circle cx="24" cy="24" r="21" fill="#5ad05a" stroke="#fff" stroke-width="3"/>'
                       '<path d="M13 25 L21 33 L36 16" stroke="#fff" stroke-width="6" fill="none" stroke-linecap="round"/>')


def lock_mark():
    return doc(48, 56, '<path d="M14 24 V16 A10 10 0 0 1 34 16 V24" stroke="#6a6a7a" stroke-width="6" fill="none"/>'
                       '<rect x="6" y="22" width="36" height="30" rx="6" fill="#9a9aaa" stroke="#4a4a5a" stroke-width="3"/>')


def price_frame():
    return doc(120, 44, '<rect x="2" y="2" width="116" height="40" rx="20" fill="#5a3a1a" stroke="#ffe0a0" stroke-width="2"/>')


def count_badge():
    return doc(44, 44, '<circle cx="22" cy="22" r="19" fill="#ff5a3a" stroke="#fff" stroke-width="3"/>')


def rank_row(me=False):
    fill = "#fff6a0" if me else "#fff0d8"
    return doc(520, 64, f'<rect x="2" y="2" width="516" height="60" rx="16" fill="{fill}" stroke="#c08040" stroke-width="3"/>')


def start_panel_card():
    d = linear("g", [(0, "#fff6e0"), (1, "#ffe0b0")])
    body = ('<rect x="6" y="40" width="628" height="854" rx="40" fill="url(#g)" stroke="#b06a20" stroke-width="8"/>'
            '<rect x="120" y="6" width="400" height="90" rx="45" fill="#ff9a3a" stroke="#a04a00" stroke-width="6"/>'
            '<rect x="40" y="500" width="560" height="290" rx="24" fill="#ffffff" opacity="0.5"/>')
    return doc(640, 900, body, d)


def small_star(size=34, on=True):
    return P.star(size) if on else P.grey_star(size)


def dialog_card():
    return P.panel(540, 360)


def all_pictures():
    out = {}
    for i in range(1, 9):
        out[f"stage_res/stage{i}"] = stage_background(i)
    for i in range(1, 4):
        out[f"sp_stage_res/stage_sp_{i}"] = sp_background(i)
    out["stage_res/level_button"] = level_button()
    out["stage_res/level_button_4"] = level_button(True)
    out["stage_res/level_button_sp"] = level_button(special=True)
    out["stage_res/SY_guanka_shu"] = P.digits(31, 38, "#ffffff", "#8a3a00")
    out["stage_res/SY_guanka_shu_hui"] = P.digits(31, 38, "#d8d8d8", "#6a6a6a")
    out["stage_res/map_star_on"] = small_star(34, True)
    out["stage_res/map_star_off"] = small_star(34, False)
    out["stage_res/lv_flag"] = flag()
    out["stage_res/to_be_continue"] = to_be_continue()
    out["stage_res/tree"] = tree()
    out["stage_res/bush"] = bush()
    out["stage_res/pot"] = pot()
    out["stage_res/path_dot"] = path_dot()
    out["stage_res/level_star"] = P.star(60)
    out["stage_res/xing_xing"] = P.star(40)
    out["stage_res/can_juan"] = P.scroll(120)
    out["stage_res/qian_dao_tu_biao"] = round_button("DAY", "#5ac8ff", "#1a5a9a", 160)
    out["ui/huobi_frame"] = currency_frame()
    out["ui/icon_ticket"] = icon_ticket()
    out["ui/icon_gold"] = icon_gold()
    out["ui/icon_diamond"] = icon_diamond()
    out["ui/plus"] = plus_button()
    out["ui/red_dot"] = red_dot()
    out["ui/tz_ti_shi_di"] = tip_background()
    for name, label, fill, edge in (("store", "SHOP", "#ffb02e", "#8a3a00"), ("bag", "BAG", "#c08040", "#5a3a1a"),
                                    ("mission", "TASK", "#5ad05a", "#1a6a1a"), ("recipe", "BOOK", "#ff7a9a", "#8a0a2a"),
                                    ("stars", "STAR", "#ffd42a", "#a07000"), ("challenge", "GO!", "#8a5ab0", "#3a1a5a"),
                                    ("normal", "MAP", "#5ab04a", "#1a5a1a"), ("settings", "...", "#5ac8ff", "#1a5a9a"),
                                    ("checkin", "DAY", "#5ac8ff", "#1a5a9a"), ("setting", "SET", "#9a9aaa", "#4a4a5a"),
                                    ("remind", "BELL", "#ffb02e", "#8a3a00")):
        out[f"ui/btn_{name}"] = round_button(label, fill, edge, 100 if name not in ("checkin", "setting", "remind") else 84)
    out["ui/settings_list"] = P.panel(110, 300, "#fff6e0", "#b06a20")
    out["ui/li_bao"] = round_button("GIFT", "#ff5a8a", "#8a1a4a", 110)
    for g, (fill, edge) in {1: ("#ff5a8a", "#8a1a4a"), 2: ("#ffb02e", "#8a3a00"), 3: ("#5ac8ff", "#1a5a9a")}.items():
        out[f"ui/gift_bag_icon_{g}"] = round_button(f"GIFT{g}", fill, edge, 150)
    for i in range(1, 11):
        out[f"ui/item_icon_{i}"] = item_icon(i, 56)
        out[f"ui/QD_tishi_Icon_{i}"] = item_icon(i, 96)
    out["ui/start_panel"] = start_panel_card()
    out["ui/start_go"] = P.button(300, 110, "#5ad05a", "#1a6a1a", "START")
    out["ui/slot_frame"] = slot_frame()
    out["ui/slot_selected"] = selected_mark()
    out["ui/slot_tick"] = tick_mark()
    out["ui/slot_lock"] = lock_mark()
    out["ui/price_frame"] = price_frame()
    out["ui/count_badge"] = count_badge()
    out["ui/rank_row"] = rank_row()
    out["ui/rank_row_me"] = rank_row(True)
    out["ui/start_star_on"] = P.star(90)
    out["ui/start_star_off"] = P.grey_star(90)
    out["ui/SY_huobi_shu1"] = P.digits(20, 27, "#ffffff", "#8a3a00", "./0123456789")
    out["ui/digits_rank"] = P.digits(22, 30, "#8a3a00", "#fff6e0")
    out["ui/dialog_card"] = dialog_card()
    out["ui/dialog_yes"] = P.button(200, 80, "#ff7a5a", "#8a2a10", "QUIT")
    out["ui/dialog_no"] = P.button(200, 80, "#5ad05a", "#1a6a1a", "STAY")
    out["ui/dialog_ok"] = P.button(200, 80, "#ffb02e", "#8a3a00", "OK")
    return out


# ---- layouts ------------------------------------------------------------------

def button(name, x, y, file, size, **kw):
    return node(name, x, y, type="Button", normal=file, pressed=file, zoomOnPress=True, size=size, **kw)


def text(name, x, y, value, font_size=30, colour=(255, 255, 255), **kw):
    return node(name, x, y, type="Text", text=value, font="mnjyh.ttf", fontSize=font_size, textColor=list(colour), **kw)


def atlas(name, x, y, value, file, w, h, start="0", **kw):
    return node(name, x, y, type="TextAtlas", text=value, charMap=file, itemWidth=w, itemHeight=h, startChar=start, **kw)


# Where the home layout puts its controls (design points, y up).
TOP_Y = 1228
HOME = {
    "Image_HuoBi_1": (130, TOP_Y), "Image_HuoBi_2": (365, TOP_Y), "Image_HuoBi_3": (600, TOP_Y),
    "Li_Bao": (70, 1080), "Button_xing_xing": (650, 1090), "ren_wu": (650, 960),
    "she_zhi_lie_biao": (70, 80), "bei_bao": (200, 80), "shang_dian": (330, 80), "cai_pu": (460, 80),
    "tiao_zhan": (630, 90),
}


def shou_ye():
    def frame(name, icon, label, extra=()):
        x, y = HOME[name]
        kids = [image(icon[0], 22, 30, icon[1]), text(label, 110, 30, "0", 28)] + list(extra)
        return image(name, x, y, "huobi_frame.png", touchEnabled=True, children=kids)

    ticket = frame("Image_HuoBi_1", ("jing_li_tu_biao", "icon_ticket.png"), "neng_liang", [
        button("neng_liang_jia", 190, 30, "plus.png", [44, 44]),
        image("Image_time", 110, -14, "price_frame.png", scale=0.8, children=[text("shi_jian", 60, 22, "05:00", 24)]),
        node("wu_xian_wei_zhi", 110, 30, type="Panel", visible=False,
             children=[text("wu_xian_shi_jian", 0, 0, "60:00", 28)]),
    ])
    gold = frame("Image_HuoBi_2", ("jin_bi_tu_biao", "icon_gold.png"), "jin_bi_shu")
    diamond = frame("Image_HuoBi_3", ("zuan_shi_tu_biao", "icon_diamond.png"), "zuan_shi_shu",
                    [button("zuan_shi_jia", 190, 30, "plus.png", [44, 44])])

    def big(name, file, kids=()):
        x, y = HOME[name]
        return button(name, x, y, file, [100, 100], children=list(kids))

    settings_list = image("Image_She_Zhi", 70, 150, "settings_list.png", anchor=[0.5, 0], visible=False, children=[
        button("qian_dao", 55, 240, "btn_checkin.png", [84, 84]),
        button("she_zhi", 55, 150, "btn_setting.png", [84, 84]),
        button("ti_xing", 55, 60, "btn_remind.png", [84, 84]),
    ])
    children = [
        node("she_zhi_di", 0, 0, type="Panel", size=[W, H], touchEnabled=True, swallowTouches=False, visible=False),
        ticket, gold, diamond,
        big("shang_dian", "btn_store.png"), big("bei_bao", "btn_bag.png"),
        big("ren_wu", "btn_mission.png", [image("hong_dian", 86, 86, "red_dot.png", visible=False)]),
        big("cai_pu", "btn_recipe.png", [image("cai_pu_hong_dian", 86, 86, "red_dot.png", visible=False)]),
        big("Button_xing_xing", "btn_stars.png", [image("xing_ji_hong_dian", 86, 86, "red_dot.png", visible=False)]),
        big("tiao_zhan", "btn_challenge.png"), big("she_zhi_lie_biao", "btn_settings.png"),
        settings_list,
        button("Li_Bao", *HOME["Li_Bao"], "li_bao.png", [110, 110], visible=False),
    ]
    return {"version": 1, "size": [W, H], "root": node("Shou_Ye", 0, 0, size=[W, H], children=children)}


def level_widget_template():
    def widget(name, stars, file):
        kids = [atlas("guan_ka", 50, 50, "1", "SY_guanka_shu.png", 31, 38, scale=0.8)]
        xs = {3: [22, 50, 78], 4: [14, 38, 62, 86]}[stars]
        for k, x in enumerate(xs, start=1):
            lift = 10 if k in (1, stars) else 16
            kids.append(image(f"Star_{k}", x, 96 + lift, "map_star_on.png", visible=False))
        # the code places the clones; the templates stand where the screen shows them
        return button(name, 360, 640, file, [100, 100], anchor=[0.5, 0.5], children=kids)

    return {"version": 1, "size": [W, H], "root": node("LevelWidgetTemplate", 0, 0, size=[W, H], children=[
        widget("Xuan_Guan_1", 3, "level_button.png"), widget("Xuan_Guan_2", 4, "level_button_4.png"),
        widget("Xuan_Guan_3", 3, "level_button_sp.png")])}


# The start panel's card is 640 x 900, centred on the screen.
START_CARD = (360, 640)


def start_layout():
    slots = []
    for s, x in enumerate((140, 320, 500), start=1):
        slots.append(image(f"Image_shuzidi_{s}", x, 520, "slot_frame.png", children=[]))
        slots.append(button(f"Item_Button_{s}", x, 520, f"QD_tishi_Icon_{10 - s}.png", [120, 120], tag=s - 1))
        slots.append(image(f"suo_{s}", x + 40, 480, "slot_lock.png", visible=False))
        slots.append(image(f"xuan_ze_{s}", x, 520, "slot_selected.png", visible=False))
        slots.append(image(f"yi_xuan_ze_{s}", x, 430, "slot_tick.png", visible=False))
        slots.append(image(f"JiaGe_{s}", x, 430, "price_frame.png", children=[
            image("bi", 18, 22, "icon_gold.png", scale=0.55), atlas("shuzi", 70, 22, "0", "SY_huobi_shu1.png", 20, 27,
                                                                    start=".", scale=0.8)]))
        slots.append(image(f"Image_Ti_Shi_{s}", x + 50, 570, "count_badge.png", visible=False,
                           children=[text("shu_liang", 22, 22, "0", 24)]))
    rows = []
    for k in range(1, 4):
        rows.append(image(f"wan_jia_{k}", 320, 362 - (k - 1) * 68, "rank_row.png", children=[
            text("ci", 40, 32, str(k), 28, (138, 58, 0)), node("ming_zi", 90, 32, type="Panel"),
            text("fen_shu", 470, 32, "0", 28, (138, 58, 0), anchor=[1, 0.5])]))
    rows.append(image("wan_jia_ziji", 320, 152, "rank_row_me.png", children=[
        atlas("shu_zi", 40, 32, "1", "digits_rank.png", 22, 30), node("ming_zi", 90, 32, type="Panel"),
        text("fen_shu", 470, 32, "0", 28, (138, 58, 0), anchor=[1, 0.5])]))
    stars3 = [image(f"star_3_{k}", 320 + (k - 2) * 110, 730 + (10 if k == 2 else 0), "start_star_on.png") for k in (1, 2, 3)]
    stars4 = [image(f"star_4_{k}", 320 + (k - 2.5) * 100, 730, "start_star_on.png", visible=False) for k in (1, 2, 3, 4)]
    card = image("di", *START_CARD, "start_panel.png", children=[
        atlas("guan_ka", 195, 850, "1", "SY_guanka_shu.png", 31, 38),
        node("ming_zi", 375, 850, type="Panel"),
        *stars3, *stars4, *slots, *rows,
        button("start", 320, 66, "start_go.png", [300, 110]),
        button("Button_x", 600, 850, "close_cross.png", [70, 70]),
    ])
    return {"version": 1, "size": [W, H], "root": node("Start", 0, 0, size=[W, H], children=[card])}


def exit_dialog():
    card = image("di", W / 2, H / 2, "dialog_card.png", children=[
        text("wen_zi", 270, 250, "Leave the kitchen for now?", 34, (138, 58, 0)),
        button("tui_chu", 150, 90, "dialog_yes.png", [200, 80]),
        button("ji_xu", 390, 90, "dialog_no.png", [200, 80]),
    ])
    return {"version": 1, "size": [W, H], "root": node("Tui_Chu", 0, 0, size=[W, H], children=[card])}


def later_dialog():
    card = image("di", W / 2, H / 2, "dialog_card.png", children=[
        text("wen_zi", 270, 220, "", 30, (138, 58, 0), adaptSize=False, size=[460, 200], hAlign="center",
             vAlign="center"),
        button("hao", 270, 70, "dialog_ok.png", [200, 80]),
    ])
    return {"version": 1, "size": [W, H], "root": node("Hou_Xu", 0, 0, size=[W, H], children=[card])}


def all_layouts():
    return {"ui/Shou_Ye.json": shou_ye(), "ui/LevelWidgetTemplate.json": level_widget_template(),
            "ui/Start.json": start_layout(), "ui/Tui_Chu.json": exit_dialog(), "ui/Hou_Xu.json": later_dialog()}


# ---- skeletons ----------------------------------------------------------------

def with_event_value(doc_, anim, value):
    for e in doc_["animations"][anim].get("events", []):
        e["int"] = value
    return doc_


def build(out):
    """Adds the map's skeletons to generate.py's table of skeletons."""
    zy = {"halo": P.glow("#fff6a0", 150), "ring": P.ring("#ffe94d", 140), "spark": P.spark(), "star": P.star(50)}
    s = K.Skel(regions_of(zy), [("back", (0, 0), "halo"), ("front", (0, 0), None)], (150, 150))
    s.events = {"kaiqi"}
    s.anim("tishi", [("back", K.pulse(1.2, 0.15), "halo")])
    s.anim("kaiqi", [("back", K.burst(0.8, 0.3, 1.8), "halo"), ("front", K.burst(0.8, 0.4, 1.6), "ring")],
           events=[(0.3, "kaiqi")])
    s.anim("xing", [("front", K.burst(0.5, 0.5, 1.8), "spark")])
    s.anim("ju", [("back", K.burst(0.5, 0.4, 1.6), "halo"), ("front", K.pop(0.5, 1.4), "star")])
    out[("stage_res/zhuye", "stage_res/zhuye")] = (with_event_value(s.to_json(), "kaiqi", 9), zy)

    lk = {"lock": P.lock(2), "open": P.glow("#ffe94d", 160)}
    s = K.Skel(regions_of(lk), [("body", (0, 0), "lock")], (160, 160))
    s.anim("daiji", [("body", K.sway(1.6, 4), "lock")])
    s.anim("dakai", [("body", K.burst(0.6, 1, 1.8), "lock")])
    out[("stage_res/gk_suo", "stage_res/gk_suo")] = (s.to_json(), lk)

    tb = {k: round_button(label, fill, edge) for k, label, fill, edge in (
        ("store", "SHOP", "#ffb02e", "#8a3a00"), ("bag", "BAG", "#c08040", "#5a3a1a"),
        ("recipe", "BOOK", "#ff7a9a", "#8a0a2a"), ("stars", "STAR", "#ffd42a", "#a07000"),
        ("normal", "MAP", "#5ab04a", "#1a5a1a"))}
    s = K.Skel(regions_of(tb), [("body", (0, 0), "store")], (100, 100))
    for prefix, region, motion in (("shangdian", "store", K.hop(0.6, 12)), ("beibao", "bag", K.bounce(0.4)),
                                   ("caipu", "recipe", K.sway(0.8, 8)), ("xingji", "stars", K.pulse(0.6, 0.15)),
                                   ("putong", "normal", K.hop(0.6, 12))):
        s.anim(f"{prefix}_jingzhi", [("body", K.hold(1.0), region)])
        s.anim(prefix if prefix not in ("beibao", "xingji") else {"beibao": "beibao1", "xingji": "xingji_1"}[prefix],
               [("body", motion, region)])
    s.anim("beibao2", [("body", K.bounce(0.3), "bag")])
    out[("ui_anim/tubiao", "ui_anim/tubiao")] = (s.to_json(), tb)

    tz = {"go": round_button("GO!", "#8a5ab0", "#3a1a5a")}
    s = K.Skel(regions_of(tz), [("body", (0, 0), "go")], (100, 100))
    s.anim("tzgk_jingzhi", [("body", K.hold(1.0), "go")])
    s.anim("tzgk_1", [("body", K.pop(0.5, 1.3), "go")])
    s.anim("tzgk_2", [("body", K.hop(0.6, 14), "go")])
    out[("ui_anim/tzgk", "ui_anim/tzgk")] = (s.to_json(), tz)

    xy = {"elem": P.word_badge("NEW", 90, 40, "#ff5a3a", "#ffffff"), "hero": P.word_badge("HERO", 100, 40, "#5ac8ff", "#ffffff")}
    s = K.Skel(regions_of(xy), [("body", (0, 0), "elem")], (100, 40))
    s.anim("xinyuansu", [("body", K.pulse(0.8, 0.1), "elem")])
    s.anim("xinrenwu", [("body", K.pulse(0.8, 0.1), "hero")])
    out[("stage_res/Xinyuansu", "stage_res/Xinyuansu")] = (s.to_json(), xy)

    jj = {"inf": item_icon(4, 56), "glow": P.glow("#9af07a", 100)}
    s = K.Skel(regions_of(jj), [("body", (0, 0), "inf")], (100, 100))
    s.anim("wuxianjingli", [("body", K.pulse(1.0, 0.1), "inf")])
    s.anim("jiajingli", [("body", K.burst(0.5, 0.5, 1.8), "glow")])
    out[("ui_anim/jiajingli", "ui_anim/jiajingli")] = (s.to_json(), jj)

    # The decorations that move. The normal map's common file holds every
    # look; each animation shows one of them.
    ch = {"ball": P.glow("#ff8a4a", 60), "hole": P.glow("#6a4a2a", 70), "blank": doc(4, 4, ""),
          "wing": P.star(44, "#ff9ad0", "#a0306a"), "snow": P.cloud(90, 110, "#ffffff"), "panda": P.panda("happy", 110),
          "sleepy": P.panda("sad", 110), "bubble": P.bubble(), "frog": P.glow("#5ab04a", 70), "fish": P.dot()}
    s = K.Skel(regions_of(ch), [("body", (0, 0), "ball"), ("bone23", (40, 50), None), ("pp", (34, 44), None)], (110, 110))
    s.events = {"jiangli"}
    for name, motion, region in (
            ("qiu_1", K.hold(1.0), "ball"), ("qiu_2", K.hop(0.6, 20), "ball"), ("qiu_3", K.bounce(0.5), "ball"),
            ("kong", K.hold(1.0), "blank"), ("dong_2", K.pulse(0.6, 0.2), "hole"), ("dong_3", K.shake(0.5, 10), "hole"),
            ("hudie_1", K.fly(60, 40, 1.2), "wing"), ("hudie_2", K.sway(1.0, 12), "wing"),
            ("hudie_3", K.sway(1.2, 10), "wing"), ("hudie_chuqu", K.fly(300, 200, 1.0), "wing"),
            ("xueren_1", K.sway(1.6, 3), "snow"), ("xueren_2", K.shake(0.6, 10), "snow"),
            ("ctxm", K.bounce(0.5), "panda"), ("ctxm2", K.sway(1.0, 5), "panda"),
            ("xmdy_1", K.sway(1.2, 4), "panda"), ("xmdy_2", K.hold(1.0), "panda"),
            ("xmshj", K.pulse(2.0, 0.04), "sleepy"),
            ("qingwa_rujing", K.enter_from(-120, 0, 0.6), "frog"), ("qingwa_1", K.pulse(0.8, 0.08), "frog"),
            ("qingwa_2", K.hop(0.6, 40), "frog")):
        s.anim(name, [("body", motion, region)])
    s.anim("xmdy_3", [("body", K.shake(0.6, 6), "panda"), ("bone23", K.hold(0.6), "fish")], events=[(0.3, "jiangli")])
    s.anim("xmshj_pp", [("pp", K.pulse(1.0, 0.15), "bubble")])
    s.anim("xmshj_po", [("pp", K.burst(0.3, 1, 1.8), "bubble")])
    out[("stage_res/chunt", "stage_res/chunt")] = (s.to_json(), ch)

    tz = {"crab": P.crab(), "sign": round_button("OPEN", "#ffb02e", "#8a3a00", 90), "lantern": P.glow("#ff5a3a", 60)}
    s = K.Skel(regions_of(tz), [("body", (0, 0), "crab")], (90, 90))
    for name, motion, region in (("xie", K.sway(1.2, 6), "crab"), ("xie2", K.hop(0.5, 24), "crab"),
                                 ("zhaopai_jingzhi", K.hold(1.0), "sign"), ("zhaopai", K.shake(0.6, 8), "sign"),
                                 ("denglong_jingzhi", K.sway(1.6, 3), "lantern"), ("denglong", K.pulse(0.6, 0.2), "lantern")):
        s.anim(name, [("body", motion, region)])
    out[("sp_stage_res/changjing_tzh", "sp_stage_res/changjing_tzh")] = (s.to_json(), tz)


# ---- tables -------------------------------------------------------------------

def write_tables(content):
    def put(name, header, rows):
        with open(os.path.join(content, "tables", name + ".csv"), "w", newline="", encoding="utf-8") as f:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(header)
            w.writerows(rows)

    put("level_layout", ["level:integer", "x:real", "y:real"],
        [[n, round(level_position(n)[0], 1), round(level_position(n)[1], 1)] for n in range(1, NORMAL_LEVELS + 1)])
    put("sp_level_layout", ["level:integer", "x:real", "y:real"],
        [[n, round(sp_level_position(n)[0], 1), round(sp_level_position(n)[1], 1)] for n in range(1, SP_LEVELS + 1)])

    header = ["id:integer", "x:real", "y:real", "scale:real", "mirror:integer", "skeleton:string", "name:string",
              "kind:integer"]
    rows, rid = [], 1
    # stepping stones between the levels, then trees and bushes beside the way
    for n in range(1, NORMAL_LEVELS):
        (x0, y0), (x1, y1) = level_position(n), level_position(n + 1)
        for t in (0.36, 0.64):
            rows.append([rid, round(x0 + (x1 - x0) * t, 1), round(y0 + (y1 - y0) * t - 6, 1), 1.0, 0, "-",
                         "path_dot.png", 0])
            rid += 1
    for n in range(1, NORMAL_LEVELS + 1, 3):
        x, y = level_position(n)
        side = 110 if x < 360 else -110
        pic = ("tree.png", "bush.png", "pot.png")[(n // 3) % 3]
        rows.append([rid, round(min(690, max(30, 720 - x + side * 0.2)), 1), round(y - 20, 1), 0.9, n % 2, "-", pic, 0])
        rid += 1
    # the decorations that move, beside the first levels (the common file)
    for n, name in ((2, "xmdy_1"), (3, "xueren_1"), (4, "hudie_3"), (6, "ctxm"), (8, "qiu_2"), (10, "qingwa_2"),
                    (12, "xmshj"), (14, "hudie_1"), (17, "dong_2"), (20, "qiu_3"), (23, "hudie_2"), (26, "dong_3")):
        x, y = level_position(n)
        rows.append([rid, round(min(640, max(80, 720 - x)), 1), round(y + 10, 1), 0.8, n % 2, "None", name, 1])
        rid += 1
    put("map_decoration", header, rows)
    rows = []
    for n in range(1, SP_LEVELS + 1):
        x, y = sp_level_position(n)
        rows.append([n, round(720 - x, 1), round(y - 40, 1), 0.8, n % 2, "-", "pot.png", 0])
    for n, name in ((1, "xie"), (5, "zhaopai"), (9, "denglong"), (12, "denglong")):
        x, y = sp_level_position(n)
        rows.append([100 + n, round(min(640, max(80, 720 - x)), 1), round(y + 30, 1), 0.9, 0, "None", name, 1])
    put("sp_map_decoration", header, rows)

    put("chapter", ["id:integer", "lock_level:integer", "stars:integer", "note:string"],
        [[c, c * CHAPTER + 1, c * CHAPTER * 2, "the first level behind the lock, the stars that open it"]
         for c in range(1, (NORMAL_LEVELS - 1) // CHAPTER + 1)])
    put("new_element", ["id:integer", "element_level:integer", "character_level:integer"],
        [[1, 5, 0], [2, 9, 11], [3, 14, 0], [4, 21, 26], [5, 33, 0]])
