"""The end of a level and the pop-ups around it: the add-steps offer, the
result and defeat screens, the pause card, the rank-up notice and the
ticket panel; their pictures, layouts and the add-steps panda."""
import pictures as P
import skeletons as K
from layouts import image, node
from map_art import atlas, button, text
from svgkit import doc, regions_of

W, H = 720, 1280
BROWN = (138, 58, 0)


def all_pictures():
    out = {}
    out["ui/end_card"] = P.panel(600, 760)
    out["ui/win_card"] = P.panel(620, 1000)
    out["ui/pause_card"] = P.panel(560, 620)
    out["ui/ticket_card"] = P.panel(620, 820)
    out["ui/buy_steps"] = P.button(300, 100, "#5ad05a", "#1a6a1a", "+5 STEPS")
    out["ui/play_again"] = P.button(300, 100, "#ffb02e", "#8a3a00", "AGAIN")
    out["ui/next_level"] = P.button(300, 100, "#5ad05a", "#1a6a1a", "NEXT")
    out["ui/pause_leave"] = P.button(220, 84, "#ff7a5a", "#8a2a10", "LEAVE")
    out["ui/pause_replay"] = P.button(220, 84, "#ffb02e", "#8a3a00", "REPLAY")
    out["ui/switch_music"] = P.button(120, 120, "#7fd0ff", "#1a3a8a", "MUSIC")
    out["ui/switch_sound"] = P.button(120, 120, "#7fd0ff", "#1a3a8a", "SOUND")
    out["ui/ticket_refill"] = P.button(240, 90, "#7fd0ff", "#1a3a8a", "REFILL")
    out["ui/ticket_continue"] = P.button(240, 90, "#5ad05a", "#1a6a1a", "PLAY ON")
    out["ui/ticket_full"] = P.word_badge("FULL", 140, 56, "#5ad05a", "#1a5a1a")
    out["ui/ticket_unlimited"] = P.word_badge("UNLIMITED", 220, 56, "#8a5ab0", "#3a1a5a")
    out["ui/rank_up_band"] = doc(W, 320, f'<rect width="{W}" height="320" fill="#1a0a00"/>')
    out["ui/win_score_frame"] = doc(360, 90, '<rect x="3" y="3" width="354" height="84" rx="40" fill="#fff0c0" '
                                                'stroke="#b06a20" stroke-width="5"/>')
    out["ui/loading"] = P.ring("#ffb02e", 96)  # the payment spinner
    out["ui/digits_result"] = P.digits(36, 48, "#ff7a1a", "#6a2a00")
    out["ui/reward_card"] = P.panel(640, 860)
    out["ui/reward_get"] = P.button(260, 96, "#5ad05a", "#1a6a1a", "GET")
    out["ui/bag_card"] = P.panel(620, 860)
    out["ui/bag_use"] = P.button(200, 76, "#5ad05a", "#1a6a1a", "USE")
    out["ui/desc_bubble"] = P.panel(120, 120, "#fffbe8", "#b06a20")
    out["ui/desc_arrow"] = doc(40, 24, '<path d="M2 0 L20 22 L38 0 Z" fill="#fffbe8" stroke="#b06a20" stroke-width="4" '
                                       'stroke-linejoin="round"/><rect x="4" y="0" width="32" height="5" fill="#fffbe8"/>')
    out["ui/more_card"] = P.panel(640, 760)
    out["ui/more_change"] = P.button(260, 90, "#ffb02e", "#8a3a00", "MORE")
    out["ui/setting_card"] = P.panel(560, 560)
    out["ui/setting_quit"] = P.button(220, 84, "#ff7a5a", "#8a2a10", "QUIT")
    out["ui/tip_card"] = P.panel(560, 420)
    return out


def cast_picture():
    """The picture panel's card: who made the game."""
    lines = ["Cooked up by", "the larder kitchen crew", "", "art, sound and code", "made for this game"]
    body = ('<rect x="6" y="6" width="508" height="628" rx="30" fill="#fff6e0" stroke="#b06a20" stroke-width="8"/>'
            f'<text x="260" y="110" font-family="{P.FONT}" font-weight="bold" font-size="48" text-anchor="middle" '
            'fill="#8a3a00">Thank you!</text>')
    for i, line in enumerate(lines):
        body += (f'<text x="260" y="{220 + i * 60}" font-family="{P.FONT}" font-size="30" text-anchor="middle" '
                 f'fill="#8a5a2a">{line}</text>')
    return doc(520, 640, body)


def _close(x, y):
    return button("cha", x, y, "close_cross.png", [70, 70])


def lost_1():
    # The offer when the steps run out: five more steps for real money.
    card = image("di", W / 2, H / 2, "end_card.png", children=[
        text("biao_ti", 300, 700, "Out of steps!", 44, BROWN),
        node("xiong_mao_wei_zhi", 300, 440),
        text("wen_zi", 300, 250, "Five more steps to finish the dish?", 30, BROWN),
        text("jia_ge", 300, 195, "", 30, (200, 60, 20)),
        button("gou_mai", 300, 90, "buy_steps.png", [300, 100]),
        _close(560, 720),
    ])
    return {"version": 1, "size": [W, H], "root": node("Lost_1", 0, 0, size=[W, H], children=[card])}


def lost_2():
    card = image("di", W / 2, H / 2, "end_card.png", children=[
        text("biao_ti", 300, 700, "Not this time!", 44, BROWN),
        node("xiong_mao_wei_zhi", 300, 450),
        node("yuan_yin", 150, 240),
        button("Button_Again", 300, 90, "play_again.png", [300, 100]),
        node("Button_x", 560, 720, type="Button", normal="close_cross.png", pressed="close_cross.png",
             zoomOnPress=True, size=[70, 70]),
    ])
    return {"version": 1, "size": [W, H], "root": node("Lost_2", 0, 0, size=[W, H], children=[card])}


def win():
    # The panda's tiles fly under the stars and the score.
    kids = [
        text("biao_ti", 310, 940, "Well cooked!", 46, BROWN),
        node("cai_pos", 140, 470),
        node("cai_pos2", 140, 470),
        node("guang_te_xiao_hou", 310, 800),
        node("guang_te_xiao_qian", 310, 800),
    ]
    for k in range(1, 4):
        kids.append(node(f"star_pos_3_{k}", 310 + (k - 2) * 140, 800 + (20 if k == 2 else 0)))
    for k in range(1, 5):
        kids.append(node(f"star_pos_4_{k}", 310 + (k - 2.5) * 120, 800 + (15 if k in (2, 3) else 0)))
    kids += [
        image("fen_shu_di", 310, 660, "win_score_frame.png"),
        atlas("fen_shu", 310, 660, "0", "digits_result.png", 36, 48),
        image("jin_bi", 330, 520, "icon_gold.png"),
        text("jin_bi_shu_liang", 380, 520, "0", 34, BROWN, anchor=[0, 0.5]),
        image("ti_li", 330, 450, "icon_ticket.png", children=[text("ti_li_shu", 70, 28, "+5", 34, BROWN,
                                                                    anchor=[0, 0.5])]),
        node("jin_bi_wei_zhi", 330, 450),
    ]
    for k in range(1, 4):
        kids.append(image(f"wan_jia_{k}", 310, 350 - (k - 1) * 62, "rank_row.png", scale=0.92, children=[
            text("ci", 40, 32, str(k), 28, BROWN), node("ming_zi", 90, 32, type="Panel"),
            text("fen_shu", 470, 32, "0", 28, BROWN, anchor=[1, 0.5])]))
    kids.append(image("wan_jia_ziji", 310, 160, "rank_row_me.png", scale=0.92, children=[
        atlas("shu_zi", 40, 32, "1", "digits_rank.png", 22, 30), node("ming_zi", 90, 32, type="Panel"),
        text("fen_shu", 470, 32, "0", 28, BROWN, anchor=[1, 0.5])]))
    kids += [button("xia_yi_guan", 310, 60, "next_level.png", [300, 100]), _close(580, 960)]
    card = image("di", W / 2, H / 2, "win_card.png", children=kids)
    return {"version": 1, "size": [W, H], "root": node("Win", 0, 0, size=[W, H], children=[card])}


def zt_layer():
    card = image("di", W / 2, H / 2, "pause_card.png", children=[
        text("biao_ti", 280, 560, "Paused", 46, BROWN),
        button("yin_yue_kai_guan", 170, 400, "switch_music.png", [120, 120]),
        button("yin_xiao_kai_guan", 390, 400, "switch_sound.png", [120, 120]),
        button("chong_wan", 280, 220, "pause_replay.png", [220, 84]),
        button("tui_chu", 280, 100, "pause_leave.png", [220, 84]),
        _close(520, 580),
    ])
    return {"version": 1, "size": [W, H], "root": node("ZTLayer", 0, 0, size=[W, H], children=[card])}


def up():
    return {"version": 1, "size": [W, H], "root": node("UP", 0, 0, size=[W, H], children=[
        image("bei_jing", W / 2, H / 2, "rank_up_band.png", opacity=0),
        text("wen_zi", W / 2, H / 2 + 70, "Up the leaderboard!", 40, (255, 240, 200)),
        text("ming_ci", W / 2, H / 2 - 20, "0", 90, (255, 212, 42)),
    ])}


def ticket_panel():
    kids = [
        text("biao_ti", 310, 770, "Tickets", 44, BROWN),
        image("jing_li_tu_biao", 170, 660, "icon_ticket.png", scale=1.4),
        text("ti_li_shu", 330, 660, "30/30", 44, BROWN),
        image("wu_xian", 330, 660, "ticket_unlimited.png", visible=False),
        image("yi_man", 490, 660, "ticket_full.png", visible=False),
        node("shi_jian_ti_shi", 310, 590, children=[text("shi_jian_zi", -60, 0, "Full in", 28, BROWN),
                                                    text("shi_jian", 60, 0, "00:00", 28, BROWN)]),
        node("bu_man_an_niu", 310, 90, type="Button", normal="ticket_refill.png", pressed="ticket_refill.png",
             zoomOnPress=True, size=[240, 90], children=[
                 image("zuan_shi", 190, 45, "icon_diamond.png", scale=0.7),
                 text("bu_man_zuan_shi_shu", 240, 45, "0", 30, (255, 255, 255), anchor=[0, 0.5])]),
        button("ji_xu_you_xi", 310, 90, "ticket_continue.png", [240, 90]),
        _close(580, 780),
    ]
    for k in range(1, 5):
        x = 100 + (k - 1) * 140
        kids.append(node(f"Button_pao_{k}", x, 380, type="Button", normal="slot_frame.png", pressed="slot_frame.png",
                         zoomOnPress=True, size=[120, 120], tag=k - 1, children=[
                             image(f"item_{k}", 60, 60, f"item_icon_{k}.png"),
                             image(f"Image_Ti_Shi_{k}", 105, 105, "count_badge.png", visible=False,
                                   children=[text("shu_liang", 22, 22, "0", 24)])]))
    card = image("di", W / 2, H / 2, "ticket_card.png", children=kids)
    return {"version": 1, "size": [W, H], "root": node("Jia_Jing_lI", 0, 0, size=[W, H], children=[card])}


REWARD_CELL = 160  # the reward cells' frames (slot_frame.png at this size)


def reward_cell(name, x, y, visible=True):
    return image(name, x, y, "slot_frame.png", scale=REWARD_CELL / 140, visible=visible, children=[
        image("icon", 70, 76, "QD_tishi_Icon_1.png"),
        text("shu_liang", 70, 16, "1", 28, BROWN)])


def huo_de():
    # Nine cells in three rows under the panda; "can_kao" is the reference
    # cell whose icon position every cell's icon takes.
    kids = [text("biao_ti", 320, 800, "For you!", 46, BROWN), node("Node_ani", 320, 660)]
    for k in range(1, 10):
        row, col = divmod(k - 1, 3)
        kids.append(reward_cell(f"Node_{k}", 140 + col * 180, 480 - row * 150))
    kids += [reward_cell("can_kao", 140, 480, visible=False),
             button("ling_qu", 320, 70, "reward_get.png", [260, 96])]
    card = image("di", W / 2, H / 2, "reward_card.png", children=kids)
    return {"version": 1, "size": [W, H], "root": node("Huo_De", 0, 0, size=[W, H], children=[card])}


def bag():
    # Twelve cells, four rows of three.
    kids = [text("biao_ti", 310, 800, "Bag", 46, BROWN), _close(580, 820)]
    for k in range(1, 13):
        row, col = divmod(k - 1, 3)
        kids.append(node(f"bag_{k}", 130 + col * 180, 660 - row * 170, type="ImageView", image="slot_frame.png",
                         touchEnabled=True, children=[
                             image("icon", 70, 76, "item_icon_1.png", scale=1.6),
                             text("shu_liang", 112, 24, "0", 28, BROWN)]))
    card = image("di", W / 2, H / 2, "bag_card.png", children=kids)
    return {"version": 1, "size": [W, H], "root": node("Bag", 0, 0, size=[W, H], children=[card])}


def bag_ti_shi():
    # The code sizes the bubble around its texts and points its arrow at
    # the tapped cell; "base" behind it closes the description.
    bubble = node("di", W / 2, H / 2, type="ImageView", image="desc_bubble.png", scale9=True,
                  capInsets=[30, 30, 60, 60], size=[360, 220], children=[
                      text("ming_zi", 180, 180, "Item", 32, BROWN),
                      text("gong_neng", 180, 120, "What it does", 24, (138, 90, 42)),
                      button("shi_yong", 180, 50, "bag_use.png", [200, 76]),
                      image("jian_tou", 180, 0, "desc_arrow.png")])
    base = node("base", 0, 0, type="Panel", size=[W, H], touchEnabled=True, anchor=[0, 0])
    return {"version": 1, "size": [W, H], "root": node("Bag_Ti_Shi", 0, 0, size=[W, H], children=[base, bubble])}


def xing_tui_jian():
    # Nine places for level buttons, three rows of three.
    kids = [text("biao_ti", 320, 700, "More stars to win", 42, BROWN), _close(600, 720)]
    for k in range(1, 10):
        row, col = divmod(k - 1, 3)
        kids.append(node(f"Node_{k}", 160 + col * 160, 560 - row * 150))
    kids.append(button("geng_huan_tui_jian", 320, 70, "more_change.png", [260, 90]))
    card = image("di", W / 2, H / 2, "more_card.png", children=kids)
    return {"version": 1, "size": [W, H], "root": node("Xing_Tui_Jian", 0, 0, size=[W, H], children=[card])}


def she_zhi():
    card = image("di", W / 2, H / 2, "setting_card.png", children=[
        text("biao_ti", 280, 500, "Settings", 46, BROWN),
        button("yin_yue_kai_guan", 170, 340, "switch_music.png", [120, 120]),
        button("yin_xiao_kai_guan", 390, 340, "switch_sound.png", [120, 120]),
        button("about", 280, 200, "statement_ok.png", [220, 80]),
        button("tui_chu", 280, 90, "setting_quit.png", [220, 84]),
        _close(520, 520),
    ])
    return {"version": 1, "size": [W, H], "root": node("She_Zhi", 0, 0, size=[W, H], children=[card])}


def jing_li_ping_ti_shi():
    card = image("di", W / 2, H / 2 - 120, "tip_card.png", children=[
        image("wu_ping_wei_zhi", 280, 330, "QD_tishi_Icon_4.png"),
        node("shuo_ming", 40, 60, type="Panel", size=[480, 180]),
    ])
    return {"version": 1, "size": [W, H], "root": node("Jing_Li_Ping_Ti_Shi", 0, 0, size=[W, H], children=[card])}


def all_layouts():
    return {"ui/Lost_1.json": lost_1(), "ui/Lost_2.json": lost_2(), "ui/Win.json": win(),
            "ui/ZTLayer.json": zt_layer(), "ui/UP.json": up(), "ui/Jia_Jing_lI.json": ticket_panel(),
            "ui/Huo_De.json": huo_de(), "ui/Bag.json": bag(), "ui/Bag_Ti_Shi.json": bag_ti_shi(),
            "ui/Xing_Tui_Jian.json": xing_tui_jian(), "ui/She_Zhi.json": she_zhi(),
            "ui/Jing_Li_Ping_Ti_Shi.json": jing_li_ping_ti_shi()}


def build(out):
    """Adds the add-steps panda to generate.py's table of skeletons."""
    pj = {"panda": P.panda("calm"), "five": P.word_badge("+5", 90, 60, "#5ad05a", "#ffffff")}
    s = K.Skel(regions_of(pj), [("body", (0, 0), "panda"), ("badge", (60, 70), "five")], (160, 160))
    s.anim("jiabu", [("body", K.sway(1.2, 6), "panda"), ("badge", K.pulse(0.6, 0.15), "five")])
    out[("game/pandajiabu", "game/pandajiabu")] = (s.to_json(), pj)

    # The burst behind a reward cell as it comes out.
    hd = {"flash": P.glow("#fff6b0", 180), "spark": P.spark()}
    s = K.Skel(regions_of(hd), [("back", (0, 0), "flash"), ("front", (0, 0), "spark")], (180, 180))
    s.anim("bao", [("back", K.burst(0.5, 0.4, 1.6), "flash"), ("front", K.burst(0.4, 0.6, 2.4), "spark")])
    out[("ui_anim/Huode", "ui_anim/Huode")] = (s.to_json(), hd)
