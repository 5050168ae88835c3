"""The game screen's layout documents, laid out for 720 x 1280.

The board stands at y = 220 and is 720 x 720 (its rim reaches 980); the
heads-up band above it holds, left to right, the step counter, the score
ring and the goal slots; the hero slots sit below the board."""

W, H = 720, 1280


def node(name, x=0, y=0, **kw):
    n = {"type": kw.pop("type", "Node"), "name": name, "position": [x, y]}
    n.update(kw)
    return n


def image(name, x, y, file, **kw):
    return node(name, x, y, type="ImageView", image=file, **kw)


def digits(name, x, y, text, file, w, h, **kw):
    return node(name, x, y, type="TextAtlas", text=text, charMap=file, itemWidth=w, itemHeight=h, startChar="0", **kw)


# The heads-up band above the board, left to right: the step counter, the
# score plate with its ring and stars, the goal board. SCORE_CENTRE is the
# centre of the score ring on the screen.
SCORE_CENTRE = (292, 1128)
GOAL_Y = 1126
GOAL_X = {1: [556], 2: [507, 605], 3: [458, 556, 654]}
# The ring picture's centre lies 88 px right of and 38 px below the score
# ring's node (the timer hangs from its top-left corner).
RING_OFFSET = (88, -38)
# Stars are placed by the game on a circle of radius 90 around (44, 100) of
# their parent; the holder maps that circle onto one just outside the ring
# (radius 52, its track reaching 61): there a star (34 px across) stays clear
# of the "SCORE" word and of a six-digit score inside the ring, and of the
# step counter and the goal board beside it.
STAR_RADIUS = 85
STAR_SCALE = STAR_RADIUS / 90
STAR_SIZE = 34


def base_layer():
    cx, cy = SCORE_CENTRE
    ring = (cx - RING_OFFSET[0], cy - RING_OFFSET[1])
    holder_at = (RING_OFFSET[0] - 44 * STAR_SCALE, RING_OFFSET[1] - 100 * STAR_SCALE)
    stars = [node(f"CheckBox_star_{i}", 40 + 50 * i, 20, type="CheckBox", background="star_off.png",
                  cross="star_on.png", selected=False, size=[64, 64], scale=STAR_SIZE / 64 / STAR_SCALE)
             for i in range(1, 5)]
    star_ring = node("star_ring", holder_at[0], holder_at[1], scale=STAR_SCALE, children=stars)
    # judges stand on the counter above the board, under the goal board
    judges = []
    slot_x = {1: [556], 2: [507, 605], 3: [458, 556, 654]}
    for n, xs in slot_x.items():
        for k, x in enumerate(xs, start=1):
            judges.append(node(f"cai_pan_wei_zhi_{n}_{k}", x, 994))
    children = [
        image("wall", W / 2, H / 2, "wall.png"),
        node("bei_jing", 0, H),
        node("di_ceng", 0, 0),
        node("zhe_gai_1", W / 2, H - 45), node("zhe_gai_2", W / 2, H - 45), node("zhe_gai_3", W / 2, H - 45),
        image("bu_shu_di", 100, 1112, "step_panel.png"),
        digits("bu_shu", 100, 1090, "25", "digits_big.png", 40, 52),
        node("bu_shu_5", 100, 1092),
        image("mu_biao_di", 556, 1120, "goal_panel.png"),
        image("fen_shu_di", cx, cy, "score_panel.png"),
        image("ring_track", ring[0], ring[1], "score_ring_track.png", anchor=[0, 1]),
        node("jing_du_tiao", ring[0], ring[1], size=[270, 138], children=[star_ring]),
        digits("fen_shu", cx, cy - 16, "0", "digits_score.png", 26, 34, scale=0.75),
        image("level_caption", 360, 1246, "level_caption.png", scale=0.8),
        digits("guan_ka_shu", 423, 1246, "1", "digits_small.png", 26, 34),
        image("tiao_zhan_zi", 585, 1246, "challenge.png", visible=False, scale=0.7),
        node("zan_ting", 54, 1236, type="Button", normal="pause.png", pressed="pause.png", zoomOnPress=True,
             size=[90, 90], scale=0.8),
        node("xiong_mao_wei_zhi", 110, 260),
        # dishes served to the judges stand here (the game adds them)
        node("guo", 0, 0),
        image("dui_hua_kuang", 360, 320, "talk_box.png", visible=False, scale9=True, capInsets=[40, 30, 340, 110],
              size=[420, 180]),
    ] + judges
    return {"version": 1, "size": [W, H], "root": node("BaseLayer", 0, 0, size=[W, H], children=children)}


def rule_layer():
    slot_x = GOAL_X
    children = []
    # Each goal slot sits in a holder that the game moves to "Node_n_k".
    for k in range(1, 4):
        # The icon keeps the scale the goal presentation flies its copy to,
        # so the copy lands at the size the icon shows.
        slot = node(f"juanzhou_{k}", 0, 0, type="ImageView", image="goal_slot.png", children=[
            node("tubiao", 48, 50, type="ImageView", image="goal_slot.png", opacity=0, scale=0.6),
            digits("shuzi", 48, 10, "0", "digits_small.png", 26, 34, anchor=[0.5, 0.5], scale=0.8),
        ])
        children.append(node(f"slot_{k}", slot_x[3][k - 1], GOAL_Y, children=[slot]))
    for n, xs in slot_x.items():
        for k, x in enumerate(xs, start=1):
            children.append(node(f"Node_{n}_{k}", x, GOAL_Y))
            children.append(node(f"mu_biao_wei_zhi_{n}_{k - 1}", x, GOAL_Y + 2))
    children.append(digits("lian_ji_shu", 430, 860, "0", "digits_big.png", 40, 52, visible=False))
    children.append(node("lian_ji_zi", 330, 860, visible=False))
    tracks = []
    for k, (open_at, shake_at) in enumerate(((0, 150), (40, 200), (80, 250)), start=1):
        path = f"slot_{k}/juanzhou_{k}"
        tracks.append({"node": path, "property": "scale", "frames": [
            {"frame": open_at, "value": [0, 0], "ease": "sineOut"}, {"frame": open_at + 20, "value": [1.16, 1.16]},
            {"frame": open_at + 35, "value": [1, 1]},
            {"frame": shake_at, "value": [1, 1]}, {"frame": shake_at + 10, "value": [1.13, 0.9]},
            {"frame": shake_at + 25, "value": [0.94, 1.06]}, {"frame": shake_at + 40, "value": [1, 1]}]})
        tracks.append({"node": path, "property": "rotation", "frames": [
            {"frame": shake_at, "value": 0}, {"frame": shake_at + 10, "value": -8}, {"frame": shake_at + 20, "value": 8},
            {"frame": shake_at + 30, "value": -4}, {"frame": shake_at + 40, "value": 0}]})
        tracks.append({"node": path, "property": "opacity", "frames": [
            {"frame": open_at, "value": 0}, {"frame": open_at + 15, "value": 255}]})
    timeline = {"fps": 60, "duration": 291, "animations": [
        {"name": "open_1", "start": 0, "end": 35}, {"name": "open_2", "start": 40, "end": 75},
        {"name": "open_3", "start": 80, "end": 115}, {"name": "shake_1", "start": 150, "end": 190},
        {"name": "shake_2", "start": 200, "end": 240}, {"name": "shake_3", "start": 250, "end": 290}],
        "tracks": tracks}
    return {"version": 1, "size": [W, H], "root": node("RuleLayer", 0, 0, size=[W, H], children=children),
            "timeline": timeline}


def actor_layer():
    children = []
    for n in range(1, 5):
        x = 95 + 177 * (n - 1)
        children += [
            image(f"hero_slot_{n}", x, 100, "hero_slot.png"),
            node(f"zhu_jue_wei_zhi_{n}", x, 95),
            image(f"Image_nengliang_{n}", x, 28, "energy_frame.png", visible=False),
            image(f"jin_du_tiao_{n}", x, 28, "energy_bar.png"),
            node(f"Button_{n}", x, 170, type="Button", normal="skill_button.png", pressed="skill_button.png",
                 zoomOnPress=True, visible=False, size=[120, 60]),
            node(f"ji_neng_button_{n}", x, 100, type="Button", normal="hero_slot.png", opacity=0, size=[140, 140]),
            image(f"ti_shi_{n}", x, 215, "tip.png", visible=False),
        ]
    return {"version": 1, "size": [W, H], "root": node("ActorLayer", 0, 0, size=[W, H], children=children)}


def zdtk():
    # Where goal icons start their flight: a row across the middle of the board.
    children = []
    for n in (1, 2, 3):
        xs = {1: [360], 2: [260, 460], 3: [200, 360, 520]}[n]
        children.append(node(f"tiaojian{n}", 0, 0, children=[node(f"mubiao{k}", x, 640) for k, x in enumerate(xs, start=1)]))
    return {"version": 1, "size": [W, H], "root": node("ZDTK", 0, 0, size=[W, H], children=children)}


def loading():
    kids = [node(str(i), W / 2, H / 2, type="ImageView", image=f"loading_{i}.png",
                 layout={"percentPosition": [0.5, 0.5]}) for i in (1, 2, 3)]
    return {"version": 1, "size": [W, H], "root": node("Loading2", 0, 0, size=[W, H], children=kids)}


def sheng_ming():
    # The channel's statement over the cover: a card with the text, a close
    # cross ("cha") in its corner and a button below ("gou_mai"); both close it.
    text = ("This game is free to play. Diamonds and gift bags can be bought with real money "
            "through your carrier's billing. Every purchase shows its price and asks you to "
            "confirm it before anything is charged.")
    card = image("di", W / 2, H / 2, "statement_card.png", layout={"percentPosition": [0.5, 0.5]}, children=[
        node("biao_ti", 280, 540, type="Text", text="Statement", font="mnjyh.ttf", fontSize=40,
             textColor=[138, 58, 0]),
        node("wen_zi", 280, 330, type="Text", text=text, font="mnjyh.ttf", fontSize=28, textColor=[90, 60, 30],
             adaptSize=False, size=[470, 300], hAlign="left", vAlign="top"),
        node("cha", 530, 590, type="Button", normal="close_cross.png", pressed="close_cross.png", zoomOnPress=True,
             size=[70, 70]),
        node("gou_mai", 280, 90, type="Button", normal="statement_ok.png", pressed="statement_ok.png",
             zoomOnPress=True, size=[220, 80]),
    ])
    return {"version": 1, "size": [W, H], "root": node("Sheng_Ming", 0, 0, size=[W, H], children=[card])}


def all_layouts():
    return {"ui/BaseLayer.json": base_layer(), "ui/RuleLayer.json": rule_layer(), "ui/ActorLayer.json": actor_layer(),
            "ui/ZDTK.json": zdtk(), "ui/Loading2.json": loading(), "ui/Sheng_Ming.json": sheng_ming()}
