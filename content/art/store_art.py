"""The store, the gift bags, the daily check-in, the missions and the star
rewards: their pictures, the check-in sheet, the gift bag glow and the
layouts of their panels.

Layout coordinates are design points with y up; a child's position is
measured from its parent's bottom-left corner (cards are centred on the
720 x 1280 screen)."""
import pictures as P
import skeletons as K
from svgkit import doc, regions_of

import map_art as M
from map_art import node, image, button, text, atlas

W, H = 720, 1280
FONT = P.FONT
BROWN = (138, 58, 0)
CHECKIN_DAYS = 30
GIFT_DAYS = {7: "#ff5a8a", 14: "#ffb02e", 21: "#5ac8ff", 28: "#5ad05a", 30: "#8a5ab0"}


# ---- pictures -----------------------------------------------------------------

def way_point(fill, edge, mark=""):
    return doc(90, 90, f'<circle cx="45" cy="45" r="38" fill="{fill}" stroke="{edge}" stroke-width="6"/>'
                       f'<circle cx="45" cy="45" r="26" fill="#ffffff" opacity="0.35"/>{mark}')


def tick(colour="#ffffff"):
    return f'<path d="M26 46 L40 60 L66 30" fill="none" stroke="{colour}" stroke-width="10" stroke-linecap="round"/>'


def gift_box(day, fill):
    return doc(110, 110, f'<rect x="12" y="40" width="86" height="62" rx="8" fill="{fill}" stroke="#5a2a00" stroke-width="4"/>'
                         f'<rect x="6" y="26" width="98" height="22" rx="6" fill="{fill}" stroke="#5a2a00" stroke-width="4"/>'
                         '<rect x="48" y="26" width="14" height="76" fill="#ffe94d"/>'
                         '<path d="M55 26 C35 0 20 16 40 26 M55 26 C75 0 90 16 70 26" fill="none" stroke="#ffe94d" stroke-width="6"/>'
                         f'<text x="55" y="86" font-family="{FONT}" font-weight="bold" font-size="26" text-anchor="middle" '
                         f'fill="#ffffff" stroke="#5a2a00" stroke-width="1.5">{day}</text>')


def check_flag():
    return doc(50, 70, '<rect x="6" y="4" width="5" height="64" rx="2" fill="#6a3a10"/>'
                       '<path d="M11 6 L48 18 L11 32 Z" fill="#ef2b2b" stroke="#8a0a0a" stroke-width="3"/>')


def bubble():
    return doc(60, 60, '<rect x="2" y="2" width="56" height="56" rx="16" fill="#fff6e0" stroke="#b06a20" stroke-width="4"/>')


def gift_bag_picture(g, fill, edge):
    return doc(260, 220, f'<rect x="30" y="70" width="200" height="140" rx="16" fill="{fill}" stroke="{edge}" stroke-width="6"/>'
                         f'<rect x="16" y="40" width="228" height="44" rx="12" fill="{fill}" stroke="{edge}" stroke-width="6"/>'
                         '<rect x="118" y="40" width="24" height="170" fill="#ffe94d"/>'
                         '<path d="M130 40 C90 -10 56 26 100 40 M130 40 C170 -10 204 26 160 40" fill="none" stroke="#ffe94d" stroke-width="10"/>'
                         f'<text x="130" y="170" font-family="{FONT}" font-weight="bold" font-size="44" text-anchor="middle" '
                         f'fill="#ffffff" stroke="{edge}" stroke-width="2">GIFT {g}</text>')


BAG_COLOURS = {1: ("#ff5a8a", "#8a1a4a"), 2: ("#ffb02e", "#8a3a00"), 3: ("#5ac8ff", "#1a5a9a"), 4: ("#5ad05a", "#1a6a1a"),
               5: ("#8a5ab0", "#3a1a5a"), 6: ("#ff7a5a", "#8a2a10"), 7: ("#ffd42a", "#a07000")}


def sheets():
    frames = {"QD_waypoint": way_point("#ffb02e", "#8a3a00"), "QD_waypoint_gray": way_point("#c8c8c8", "#7a7a7a"),
              "QD_waypoint_pass": way_point("#8ad07a", "#2a6a1a", tick()), "QD_Flag": check_flag(),
              "QD_ti_shi_di": bubble()}
    for day, fill in GIFT_DAYS.items():
        frames[f"QD_gift_{day}"] = gift_box(day, fill)
    return {"ui/checkin": frames}


def all_pictures():
    out = {}
    out["ui/clear_button"] = doc(280, 96, "")
    out["ui/qd_card"] = P.panel(680, 1080, "#fff6e0", "#b06a20")
    out["ui/qd_day_slot"] = way_point("#c8c8c8", "#7a7a7a")
    out["ui/QD_shu_zi"] = P.digits(24, 30, "#8a3a00", "#fff6e0")
    out["ui/btn_qian_dao"] = P.button(280, 96, "#5ad05a", "#1a6a1a", "CHECK IN")
    out["ui/btn_guan_bi"] = P.button(280, 96, "#ffb02e", "#8a3a00", "CLOSE")
    out["ui/card_large"] = P.panel(660, 1040)
    out["ui/card_small"] = P.panel(560, 520)
    out["ui/list_row"] = P.panel(580, 120, "#ffe9c0", "#c08a40")
    out["ui/btn_claim"] = P.button(160, 70, "#5ad05a", "#1a6a1a", "CLAIM")
    out["ui/btn_claim_off"] = P.button(160, 70, "#c8c8c8", "#7a7a7a", "CLAIM")
    out["ui/all_done"] = P.word_badge("ALL DONE!", 300, 90, "#5ad05a", "#1a6a1a")
    out["ui/tab_on"] = P.button(200, 76, "#ffb02e", "#8a3a00")
    out["ui/tab_off"] = P.button(200, 76, "#c8b090", "#7a5a3a")
    out["ui/XX_shi_2"] = P.digits(35, 49, "#c8c8c8", "#5a5a5a", "/0123456789")
    out["ui/XX_shi_3"] = P.digits(35, 49, "#ffd42a", "#8a3a00", "/0123456789")
    out["ui/btn_ling_qu_jiang_li"] = P.word_badge("CLAIM!", 220, 80, "#5ad05a", "#1a6a1a")
    out["ui/btn_geng_duo"] = P.word_badge("MORE", 220, 80, "#5ac8ff", "#1a5a9a")
    out["ui/an_niu"] = P.button(220, 80, "#ffffff", "#8a8a8a")
    out["ui/reward_frame"] = P.doc(140, 140, '<circle cx="70" cy="70" r="64" fill="#ffffff" fill-opacity="0.7" stroke="#b06a20" stroke-width="5"/>')
    out["ui/small_star_on"] = P.star(40)
    out["ui/small_star_off"] = P.grey_star(40)
    out["ui/store_cell"] = P.panel(190, 250, "#ffe9c0", "#c08a40")
    out["ui/store_offer"] = P.panel(580, 150, "#ffd0e0", "#c05a8a")
    out["ui/btn_buy"] = P.button(150, 60, "#5ad05a", "#1a6a1a", "BUY")
    out["ui/btn_buy_no"] = P.button(150, 60, "#c8c8c8", "#7a7a7a", "SOLD")
    out["ui/btn_plus"] = P.button(70, 70, "#5ad05a", "#1a6a1a", "+")
    out["ui/btn_minus"] = P.button(70, 70, "#ff7a5a", "#8a2a10", "-")
    out["ui/btn_gou_mai"] = P.button(240, 84, "#5ad05a", "#1a6a1a", "BUY")
    out["ui/btn_get"] = P.button(240, 84, "#ffb02e", "#8a3a00", "GET")
    out["ui/btn_to_store"] = P.button(240, 84, "#5ac8ff", "#1a5a9a", "STORE")
    out["ui/strike"] = P.doc(120, 8, '<rect width="120" height="8" rx="4" fill="#ef2b2b"/>')
    out["ui/price_tag"] = P.digits(20, 27, "#8a3a00", "#fff6e0", "./0123456789")
    for g, (fill, edge) in BAG_COLOURS.items():
        out[f"ui/gift_bag_picture_{g}"] = gift_bag_picture(g, fill, edge)
        if g >= 4:
            out[f"ui/gift_bag_icon_{g}"] = M.round_button(f"GIFT{g}", fill, edge, 150)
    out["ui/welcome_card"] = P.panel(560, 640, "#fff6e0", "#c05a8a")
    return out


# ---- skeletons ----------------------------------------------------------------

def build(out):
    """Adds the gift bag's glow and sparkle to generate.py's skeletons."""
    lb = {"glow": P.glow("#fff6a0", 300), "spark": P.spark()}
    s = K.Skel(regions_of(lb), [("glow", (0, 0), "glow"), ("spark", (0, 80), None)], (300, 300))
    s.anim("diguang", [("glow", K.spin(4.0, 1), "glow")])
    s.anim("bulingbuling", [("spark", K.pulse(0.9, 0.4), "spark")])
    out[("ui_anim/Libao", "ui_anim/Libao")] = (s.to_json(), lb)


# ---- layouts ------------------------------------------------------------------

def screen(name, children):
    return {"version": 1, "size": [W, H], "root": node(name, 0, 0, size=[W, H], children=children)}


def title(value, y):
    return text("biao_ti", 330, y, value, 40, BROWN)


def checkin_layout():
    # the days wind up the card in rows of six, left to right then back
    days = []
    for d in range(1, CHECKIN_DAYS + 1):
        row, col = (d - 1) // 6, (d - 1) % 6
        if row % 2 == 1:
            col = 5 - col
        x, y = 90 + col * 100, 230 + row * 150
        days.append(button(f"icon_{d}", x, y, "qd_day_slot.png", [90, 90]))
        days.append(text(f"ri_{d}", x, y - 58, f"Day {d}", 20, BROWN))
    check = button("checkin", 340, 90, "clear_button.png", [280, 96], children=[
        image("qian_dao", 140, 48, "btn_qian_dao.png"), image("guan_bi", 140, 48, "btn_guan_bi.png", visible=False)])
    card = image("di", W / 2, H / 2, "qd_card.png", children=[
        title("Daily check-in", 1020), *days, check, button("Button_x", 630, 1030, "close_cross.png", [70, 70])])
    return screen("Qian_Dao", [node("base", 0, 0, type="Panel", size=[W, H], touchEnabled=True), card])


def mission_layout():
    row = node("Ren_Wu", 0, 0, type="Panel", size=[580, 120], backgroundImage="list_row.png", visible=False, children=[
        text("desc", 24, 92, "", 24, BROWN, anchor=[0, 0.5]),
        image("jin_bi", 44, 34, "icon_gold.png", scale=0.6),
        atlas("jin_bi_shu_liang", 70, 34, "/0", "price_tag.png", 20, 27, start=".", anchor=[0, 0.5]),
        button("ling_qu", 480, 42, "btn_claim.png", [160, 70], disabled="btn_claim_off.png")])
    card = image("di", W / 2, H / 2, "card_large.png", children=[
        title("Daily missions", 990),
        node("ren_wu_lie_biao", 40, 150, type="ListView", size=[580, 780], direction="vertical", itemsMargin=10,
             gravity="center", bounce=True, clipping=True),
        row,
        text("shuo_ming", 330, 100, "Missions start again every day.", 24, BROWN),
        image("Over", 330, 540, "all_done.png", visible=False),
        button("cha", 610, 1000, "close_cross.png", [70, 70])])
    return screen("Ren_Wu", [card])


def tab(name, x, y, label, number):
    return button(name, x, y, "tab_on.png", [200, 76], disabled="tab_off.png", children=[
        text("ming", 100, 38, label, 28), node("touch", 0, 0, type="Panel", size=[200, 76], tag=number)])


def stars_layout():
    top = [
        image("jiang_li_kuang", 120, 880, "reward_frame.png"),
        image("jiang_li_tu_biao", 120, 880, "item_icon_5.png"),
        atlas("shu_liang", 150, 830, "/0", "price_tag.png", 20, 27, start=".", anchor=[0, 0.5]),
        image("xing", 250, 900, "small_star_on.png"),
        atlas("xing_xing_shu_dang_qian", 380, 900, "0", "XX_shi_2.png", 35, 49, start="/", anchor=[1, 0.5]),
        atlas("xing_xing_shu_shang_xian", 380, 900, "/0", "XX_shi_3.png", 35, 49, start="/", anchor=[0, 0.5]),
        node("xing_xing_ti_shi", 400, 840, children=[
            text("xu_yao", 0, 0, "Stars to go:", 24, BROWN, anchor=[1, 0.5]),
            text("xu_yao_xing_xing_shu", 10, 0, "0", 28, (200, 60, 0), anchor=[0, 0.5])]),
        button("an_niu", 540, 880, "an_niu.png", [220, 80], children=[
            image("ling_qu_jiang_li", 110, 40, "btn_ling_qu_jiang_li.png", visible=False),
            image("geng_duo", 110, 40, "btn_geng_duo.png")]),
    ]
    card = image("di", W / 2, H / 2, "card_large.png", children=[
        title("Star rewards", 990), *top,
        tab("tab_mei_shi", 220, 760, "Kitchen", 0), tab("tab_tiao_zhan", 440, 760, "Challenge", 1),
        button("cha", 610, 1000, "close_cross.png", [70, 70])])
    return screen("Xing_Ji", [card])


def star_list(name, template):
    return screen(name, [node("ListView", 70, 140, type="ListView", size=[580, 640], direction="vertical", itemsMargin=8,
                              gravity="center", bounce=True, clipping=True), template])


def normal_star_list():
    row = node("Mei_Shi", 0, 0, type="Panel", size=[580, 110], backgroundImage="list_row.png", visible=False,
               touchEnabled=True, children=[
                   text("guan", 30, 55, "Levels", 24, BROWN, anchor=[0, 0.5]),
                   text("qi_shi_guan", 140, 55, "1", 28, BROWN),
                   text("dao", 185, 55, "-", 28, BROWN),
                   text("zhong_dian_guan", 230, 55, "10", 28, BROWN),
                   image("xing", 330, 55, "small_star_on.png"),
                   atlas("xing_shu_dang_qian", 440, 55, "0", "XX_shi_2.png", 35, 49, start="/", anchor=[1, 0.5], scale=0.6),
                   atlas("xing_shu_shang_xian", 440, 55, "/0", "XX_shi_3.png", 35, 49, start="/", anchor=[0, 0.5], scale=0.6),
                   node("wei_jie_suo", 420, 55)])
    return star_list("Xing_Ji_Mei_Shi", row)


def special_star_list():
    stars = [image(f"star_{k}", 300 + (k - 1) * 56, 55, "small_star_on.png") for k in range(1, 5)]
    row = node("Tiao_Zhan", 0, 0, type="Panel", size=[580, 110], backgroundImage="list_row.png", visible=False,
               touchEnabled=True, children=[
                   text("guan", 30, 55, "Challenge", 24, BROWN, anchor=[0, 0.5]),
                   text("guan_ka", 200, 55, "1", 30, BROWN), *stars])
    return star_list("Xing_Ji_Tiao_Zhan", row)


def store_layout():
    card = image("di", W / 2, H / 2, "card_large.png", children=[
        title("Store", 990),
        tab("tab_dao_ju", 130, 900, "Items", 0), tab("tab_zhuan_shi", 330, 900, "Diamonds", 1),
        tab("tab_li_bao", 530, 900, "Gifts", 2),
        button("cha", 610, 1000, "close_cross.png", [70, 70])])
    return screen("Store_Di", [card])


def store_cell(name, x, y, buy, kids):
    return image(name, x, y, "store_cell.png", children=kids + [button(buy, 95, 36, "btn_buy.png", [150, 60])])


def item_store_page():
    cells = []
    goods_items = {1: 2, 2: 3, 3: 7, 4: 8, 5: 9, 6: 4}  # the item each cell's goods holds, for its picture
    for k in range(1, 7):
        x, y = 160 + ((k - 1) % 3) * 200, 760 - ((k - 1) // 3) * 270
        cells.append(store_cell(f"Image_daoju_{k}", x, y, "Buy", [
            image("icon", 95, 170, f"QD_tishi_Icon_{goods_items[k]}.png", scale=0.9),
            atlas("shu_liang", 150, 130, "/1", "price_tag.png", 20, 27, start="."),
            image("zuan", 40, 90, "icon_diamond.png", scale=0.5),
            atlas("jia_ge", 110, 90, "0", "price_tag.png", 20, 27, start="."),
            node("yuan_jia_di", 95, 112, children=[
                atlas("yuan_jia", 0, 0, "0", "price_tag.png", 20, 27, start=".", scale=0.7, opacity=160),
                image("hua_xian", 0, 0, "strike.png", scale=[0.5, 1])])]))
    # Below the second row of cells; its texts stop short of its button.
    offer = image("Image_daoju", 360, 245, "store_offer.png", children=[
        image("he", 60, 75, "QD_tishi_Icon_3.png", scale=0.8), image("jin", 135, 75, "icon_gold.png", scale=0.8),
        text("ming", 170, 98, "Chef's hamper", 26, BROWN, anchor=[0, 0.5]),
        text("jia", 170, 50, "2 chests + 100000 gold", 18, BROWN, anchor=[0, 0.5]),
        button("buy", 500, 75, "btn_buy.png", [150, 60])])
    return screen("Store_Dao_Ju", cells + [offer])


def diamond_store_page():
    cells = []
    for k in range(1, 6):
        x, y = 160 + ((k - 1) % 3) * 200, 760 - ((k - 1) // 3) * 270
        cells.append(store_cell(f"Image_ZS_{k}", x, y, "BUY", [
            image("icon", 95, 170, "icon_diamond.png", scale=1.6),
            text("ming", 95, 110, ("60", "130", "230", "360", "650")[k - 1], 28, BROWN),
            atlas("jia_ge", 95, 80, "/0", "price_tag.png", 20, 27, start=".")]))
    return screen("Store_Zuan_Shi", cells)


def gift_bag_store_page():
    cells = []
    for k in range(1, 9):
        x, y = 130 + ((k - 1) % 4) * 153, 760 - ((k - 1) // 4) * 270
        kids = [image("icon", 95, 160, f"gift_bag_icon_{min(k, 7)}.png" if k < 8 else "QD_tishi_Icon_1.png", scale=0.7),
                text("ming", 95, 95, f"Gift {k}" if k < 8 else "Ticket", 24, BROWN)]
        if k == 1:
            kids.append(button("Buy_no", 95, 36, "btn_buy_no.png", [150, 60], visible=False))
        cells.append(image(f"Image_daoju_{k}", x, y, "store_cell.png", scale=0.8, children=kids + [
            button("Buy", 95, 36, "btn_buy.png", [150, 60])]))
    return screen("Store_Li_Bao", cells)


def buy_layout():
    card = image("di", W / 2, H / 2, "card_small.png", children=[
        node("title", 280, 470), node("desc", 280, 410),
        image("icon", 140, 280, "item_icon_1.png"),
        node("x3", 190, 240, children=[text("x", 0, 0, "x1", 26, BROWN)]),
        button("Jian", 290, 280, "btn_minus.png", [70, 70]),
        text("shu_liang", 370, 280, "1", 36, BROWN),
        button("Jia", 450, 280, "btn_plus.png", [70, 70]),
        image("zuan", 200, 180, "icon_diamond.png", scale=0.6),
        atlas("zuan_shi_shu", 240, 180, "0", "price_tag.png", 20, 27, start=".", anchor=[0, 0.5]),
        node("yuan_jia_di", 400, 180, children=[
            atlas("yuan_jia", 0, 0, "0", "price_tag.png", 20, 27, start=".", opacity=160),
            image("hua_xian", 0, 0, "strike.png", scale=[0.6, 1])]),
        button("gou_mai", 280, 70, "btn_gou_mai.png", [240, 84]),
        button("cha", 520, 480, "close_cross.png", [70, 70])])
    return screen("Buy", [card])


def gift_bag_layout():
    card = image("di", W / 2, H / 2, "welcome_card.png", children=[
        node("di_guang", 280, 400),
        image("Box", 280, 400, "gift_bag_picture_1.png"),
        button("X_a", 520, 600, "close_cross.png", [70, 70]),
        button("X_b", 520, 600, "close_cross.png", [70, 70], visible=False),
        button("Buy_a", 280, 110, "btn_gou_mai.png", [240, 84], children=[
            atlas("jia_ge", 120, -20, "0.0/", "price_tag.png", 20, 27, start=".")]),
        button("Buy_b", 280, 110, "btn_gou_mai.png", [240, 84], visible=False)])
    return screen("Li_Bao", [card])


def first_login_layouts():
    inner = {"version": 1, "size": [560, 640], "root": node("Li_Bao_Deng_Lu", 0, 0, size=[560, 640], children=[
        text("huan_ying", 280, 560, "Welcome to the kitchen!", 34, BROWN),
        image("zuan", 120, 380, "QD_tishi_Icon_6.png"), text("zuan_shu", 120, 310, "20", 30, BROWN),
        image("jin", 280, 380, "QD_tishi_Icon_5.png"), text("jin_shu", 280, 310, "5000", 30, BROWN),
        image("wu_xian", 440, 380, "QD_tishi_Icon_4.png"), text("wu_xian_shu", 440, 310, "1", 30, BROWN),
        button("que_ding", 280, 100, "btn_get.png", [240, 84])])}
    outer = screen("Li_Bao_di", [image("di", W / 2, H / 2, "welcome_card.png", children=[
        node("nei_rong", 0, 0, type="ProjectNode", file="Li_Bao_Deng_Lu.csb")])])
    return outer, inner


def short_of(name, what):
    card = image("di", W / 2, H / 2, "dialog_card.png", children=[
        text("wen_zi", 270, 240, f"Not enough {what}.", 34, BROWN),
        text("wen_zi_2", 270, 190, "Visit the store?", 28, BROWN),
        button("gou_mai", 270, 80, "btn_to_store.png", [240, 84]),
        button("cha", 510, 330, "close_cross.png", [70, 70])])
    return screen(name, [card])


def all_layouts():
    outer, inner = first_login_layouts()
    return {"ui/Qian_Dao.json": checkin_layout(), "ui/Ren_Wu.json": mission_layout(), "ui/Xing_Ji.json": stars_layout(),
            "ui/Xing_Ji_Mei_Shi.json": normal_star_list(), "ui/Xing_Ji_Tiao_Zhan.json": special_star_list(),
            "ui/Store_Di.json": store_layout(), "ui/Store_Dao_Ju.json": item_store_page(),
            "ui/Store_Zuan_Shi.json": diamond_store_page(), "ui/Store_Li_Bao.json": gift_bag_store_page(),
            "ui/Buy.json": buy_layout(), "ui/Li_Bao.json": gift_bag_layout(), "ui/Li_Bao_di.json": outer,
            "ui/Li_Bao_Deng_Lu.json": inner, "ui/Zuan_Shi_Bu_Zu.json": short_of("Zuan_Shi_Bu_Zu", "diamonds"),
            "ui/Jin_Bi_Bu_Zu.json": short_of("Jin_Bi_Bu_Zu", "gold")}
