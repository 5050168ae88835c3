#!/usr/bin/env python3
"""Writes the game's art sources: SVG pictures, skeleton documents, layouts,
particle settings and sound recipes, from the tables below and the drawing
code beside this file. Run it after changing them; its output is committed
and the content build turns it into the package:

    python3 content/art/generate.py

Folders written (all under content/):
  art/sheets/DIR/SHEET/NAME.svg   -> DIR/SHEET.plist + .png (sprite sheet)
  art/atlases/DIR/ATLAS/NAME.svg  -> DIR/ATLAS.atlas + .png (skeleton atlas)
  art/pictures/DIR/NAME.svg       -> DIR/NAME.png
  art/extres/NAME.svg             -> extres/NAME.png beside the archive
  archive/DIR/...                 skeletons, layouts, particles (as they are)
  extres/...                      the cover skeleton
  audio/sounds.json               recipes for larder-sound
"""
import json
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
CONTENT = os.path.dirname(HERE)

import foods  # noqa: E402
import pictures as P  # noqa: E402
import skeletons as K  # noqa: E402
from layouts import all_layouts  # noqa: E402
from particles import all_particles  # noqa: E402
from sounds import all_sounds  # noqa: E402
import element_art as E  # noqa: E402
import icons  # noqa: E402
import element_skeletons  # noqa: E402
import hero_skeletons  # noqa: E402
import skill_skeletons  # noqa: E402
import bitmap_fonts  # noqa: E402
import map_art  # noqa: E402
import levelend_art  # noqa: E402
import recipe_art  # noqa: E402
import store_art  # noqa: E402
from svgkit import regions_of, resize  # noqa: E402


def size_of(svg):
    m = re.search(r'width="([\d.]+)" height="([\d.]+)"', svg)
    return int(float(m.group(1))), int(float(m.group(2)))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def clean(path):
    if os.path.isdir(path):
        shutil.rmtree(path)


# ---- sprite sheets and loose pictures ----------------------------------------

def sheets():
    out = {}
    bases = {f"base_0_{c}": P.base_piece(c) for c in range(16)}
    bases["base"] = P.base_cell()
    out["game/bases"] = bases
    out["game/elements"] = {
        "fire": P.fire(), "areaBase": P.area_base(), "oil": P.oil(), "tile_9": P.exit_marker(),
        "jin_du_tiao_1": P.score_ring(), "dian_ji_ji_xu": P.tap_hint(), "guide_circle": P.guide_circle(),
        "bingxiuxun": P.star(40, "#ffffff", "#ffd42a"),
    }
    belts = table_column("conveyor_belt", "frame")
    barrier = table_column("barrier", "horizontal") + table_column("barrier", "vertical")
    frames = icons.element_frames(sorted(set(belts)), barrier[:1] + barrier[-1:])
    # every picture the goal display and step award tables name must be drawn
    wanted = set(table_column("goal_display", "image") + table_column("goal_display", "fire_image") +
                 table_column("step_award", "image"))
    missing = sorted(n for n in wanted if n[:-len(".png")] not in frames)
    if missing:
        sys.exit(f"pictures named by the tables but not drawn: {', '.join(missing)}")
    out["game/elements"].update(frames)
    out.update(store_art.sheets())
    return out


def table_column(table, column):
    """The values of one column of a content table (CSV source), in row order."""
    import csv
    with open(os.path.join(CONTENT, "tables", table + ".csv"), newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    names = [h.split(":")[0] for h in rows[0]]
    i = names.index(column)
    return [r[i] for r in rows[1:] if len(r) > i]


def loose_pictures():
    out = {"game/white": P.white_square(), "game/btt": P.dot()}
    # scene pictures by the level table's scene column: 1..4 kitchens, 5 the
    # special stage's night market
    for s in (1, 2, 3, 4, 5):
        out[f"game/ZD_up_bg_{s}"] = P.kitchen_top(s)
        out[f"game/zd_di_{s}"] = P.kitchen_floor(s)
    out["game/up_wuding_1"] = P.awning()
    out["game/up_wuding_5"] = P.market_awning()
    fills = [("#ffffff", "#8a3a00"), ("#ffe94d", "#8a3a00"), ("#7fd0ff", "#1a3a8a"),
             ("#ff9ab0", "#8a0a2a"), ("#9af07a", "#1a5a1a"), ("#ffb07a", "#6a2a00")]
    for i, (f, s) in enumerate(fills, start=1):
        out[f"game/fen_shu_{i}"] = P.digits(23, 25, f, s)
    # screen pieces the layouts use
    out["ui/step_panel"] = P.step_panel()
    out["ui/score_panel"] = P.score_panel()
    out["ui/score_ring_track"] = P.score_ring_track()
    out["ui/pause"] = P.pause_icon()
    out["ui/goal_slot"] = P.goal_slot()
    out["ui/talk_box"] = P.talk_box()
    out["ui/level_caption"] = P.level_caption()
    out["ui/challenge"] = P.challenge_caption()
    out["ui/goal_panel"] = P.goal_panel()
    out["ui/ji_neng_qu_xiao"] = P.button(200, 76, "#ff7a5a", "#8a2a10", "CANCEL")
    out["ui/star_off"] = P.grey_star(64)
    out["ui/star_on"] = P.star(64)
    out["ui/digits_big"] = P.digits(40, 52, "#ff7a1a", "#6a2a00")
    out["ui/digits_score"] = P.digits(26, 34, "#c0500a", "#fff6e0")
    out["ui/digits_small"] = P.digits(26, 34, "#ffffff", "#1a3a8a")
    out["ui/hero_slot"] = P.doc(140, 140, '<circle cx="70" cy="70" r="64" fill="#ffffff" fill-opacity="0.6" stroke="#b06a20" stroke-width="5"/>')
    out["ui/skill_button"] = P.button(120, 60, "#ffb02e", "#8a3a00", "GO!")
    out["ui/energy_frame"] = P.doc(140, 26, '<rect x="2" y="2" width="136" height="22" rx="11" fill="#5a3a1a" stroke="#ffffff" stroke-width="3"/>')
    out["ui/energy_bar"] = P.doc(130, 16, '<rect width="130" height="16" rx="8" fill="#5ad05a"/>')
    out["ui/tip"] = P.word_badge("FULL!", 140, 56, "#5ad05a", "#1a5a1a")
    out["ui/wall"] = P.wall(720, 1280)
    for i in (1, 2, 3):
        out[f"ui/loading_{i}"] = P.loading_picture(i)
    out["ui/statement_card"] = P.panel(560, 640)
    out["ui/close_cross"] = P.button(70, 70, "#ff7a5a", "#8a2a10", "X")
    out["ui/statement_ok"] = P.button(220, 80, "#ffb02e", "#8a3a00", "OK")
    # particle textures
    out["particle/p_flame"] = P.flame_ball()
    out["particle/p_star"] = P.spark()
    out["particle/p_bubble"] = P.bubble()
    out["particle/p_dot"] = P.dot()
    out.update(map_art.all_pictures())
    out.update(levelend_art.all_pictures())
    out.update(recipe_art.all_pictures())
    out.update(store_art.all_pictures())
    return out


def extres_pictures():
    return {
        "logoNew": P.logo(), "gg": P.small_print("made with care for cooks of every age"),
        "game_advice": P.advice(), "gg_cover": P.small_print("a kitchen puzzle game", colour="#ffffff"),
        "shengming": P.statement_button(), "loading_base": P.loading_base(), "loading_bar": P.loading_bar(),
        "loading_text": P.small_print("unpacking the pantry...", 400, 40, "#ffffff"), "enter": P.start_button(),
        "Start": P.start_button(), "cast": levelend_art.cast_picture(),
    }


# ---- skeletons ------------------------------------------------------------

def crop(svg, y0, h):
    """The band y0..y0+h of a picture, as a picture of its own."""
    w, _ = size_of(svg)
    return re.sub(r'width="[\d.]+" height="[\d.]+" viewBox="[^"]*"',
                  f'width="{w}" height="{h}" viewBox="0 {y0} {w} {h}"', svg, count=1)


def food_atlas():
    svgs = foods.all_bodies()
    for lv in (1, 2, 3):
        svgs[f"tu_{lv}"] = P.crate(lv)
        svgs[f"bing_{lv}"] = P.ice(lv)
        svgs[f"sun_{lv}"] = P.bamboo(lv)
    for lv in (1, 2):
        svgs[f"suo_{lv}"] = P.lock(lv)
    svgs["shui"] = P.water()
    svgs["pentou"] = P.jet()
    svgs["paotai_di"] = P.turret_base()
    svgs["paotai_shang"] = P.turret_top()
    svgs["paotai_xie"] = E.turret_top("xie")
    svgs["paotai_shuang"] = E.turret_top("shuang")
    svgs["paotai_glow"] = E.warning_glow()
    svgs["miaozhun"] = E.crosshair()
    svgs["you_pu"] = E.oil_splash()
    svgs["jiaotan"] = P.charred()
    # A flamer's counter: 0 after a shot, up to 9 moves before the first.
    for n in range(10):
        svgs[f"shuzi_{n}"] = P.digit_badge(n)
    return svgs


def build_skeletons():
    """(archive path of the JSON, atlas archive path) -> (document, atlas svgs)."""
    out = {}

    # foods, obstacles and bamboo share one atlas
    fsvgs = food_atlas()
    freg = regions_of(fsvgs)
    out[("game/shicai", "game/shicai")] = (shicai(freg), fsvgs)
    out[("game/zhangai", "game/shicai")] = (zhangai(freg), None)
    out[("game/sun", "game/shicai")] = (sun(freg), None)

    icon = {"stripe": P.stripe_mark(), "bomb": P.bomb_mark(), "rainbow": P.rainbow_ring(), "bolt": P.bolt(),
            "di": P.glow("#ffffff"), "hint": P.hint_frame()}
    for c in range(1, 7):
        icon[f"FG_{c}"] = P.backdrop(c)
    s = K.Skel(regions_of(icon), [("mark", (0, 0), "stripe")])
    s.anim("hengshu", [("mark", K.pulse(0.6, 0.15), "stripe")])
    s.anim("baozha", [("mark", K.pulse(0.7, 0.1), "bomb")])
    s.anim("wanneng", [("mark", K.spin(2.0), "rainbow")])
    s.anim("shandian", [("mark", K.shake(0.6, 12), "bolt")])
    for c in range(1, 7):
        s.anim(f"FG_{c}", [("mark", K.pulse(1.0, 0.08), f"FG_{c}")])
    s.anim("di", [("mark", K.pulse(1.0, 0.1), "di")])
    s.anim("ti_shi", [("mark", K.pulse(0.6, 0.08), "hint")])
    out[("game/icon", "game/icon")] = (s.to_json(), icon)

    xia = {"xia": P.shrimp(), "smoke": P.smoke(), "glow": P.glow("#ff9a6a")}
    for lv in range(1, 5):
        xia[f"xiadai_{lv}"] = P.injector(lv)
    s = K.Skel(regions_of(xia), [("body", (0, 0), "xia")])
    s.anim("daiji", [("body", K.idle(1.0), "xia")])
    s.anim("dianji", [("body", K.shake(0.4), "xia")])
    # landing from a jump: it drops onto the tile and squashes
    s.anim("diaoluo", [("body", K.bounce(0.35), "xia")])
    s.anim("sankai", [("body", K.burst(0.4), "smoke")])
    s.anim("ju", [("body", K.burst(0.5, 0.4, 1.3), "glow")])
    for lv in range(1, 5):
        s.anim(f"xiadai_{lv}_daiji", [("body", K.idle(1.2), f"xiadai_{lv}")])
        # charging up to a level: the injector swells, the new light pops on
        s.anim(f"xiadai_{lv}", [("body", K.bounce(0.35), f"xiadai_{lv}")])
    # full: it winds up and shoots, then throbs until the shrimps are out;
    # after the shot it settles back to one light
    s.anim("xiadai_tiao_1", [("body", ({"scale": K._scale([(0, 1, 1), (0.3, 0.8, 1.2), (0.45, 1.2, 0.85), (0.6, 1, 1)])}, {}, 0.6), "xiadai_4")])
    s.anim("xiadai_tiao_2", [("body", K.pulse(0.5, 0.08), "xiadai_4")])
    s.anim("xiadai_tiao_3", [("body", ({"scale": K._scale([(0, 1.1, 0.9), (0.2, 0.95, 1.05), (0.4, 1, 1)])}, {}, 0.4), "xiadai_1")])
    s.anim("xiadai_budong", [("body", K.hold(0.5), "xiadai_1")])
    s.anim("shicaibaokai_yan", [("body", K.burst(0.4, 0.4, 1.3), "smoke")])
    out[("game/xia", "game/xia")] = (s.to_json(), xia)

    pot = {"pot": P.stockpot()}
    s = K.Skel(regions_of(pot), [("body", (0, 0), "pot")])
    s.anim("tangguo_daiji", [("body", K.idle(1.4), "pot")])
    s.anim("tangguo_chuxian", [("body", K.pop(0.35), "pot")])
    s.anim("tangguo_xiaoshi", [("body", K.fade_out(0.35), "pot")])
    out[("game/tangguo", "game/tangguo")] = (s.to_json(), pot)

    crab = {"crab": E.crab(), "crab_big": E.crab("big"), "crab_hurt": E.crab("big", hurt=True)}
    s = K.Skel(regions_of(crab), [("body", (0, 0), "crab")])
    s.anim("daiji", [("body", K.sway(1.0, 6), "crab")])
    s.anim("diaoluo", [("body", K.enter_from(0, 120, 0.4), "crab")])
    s.anim("xiaoshi_xiao", [("body", K.fade_out(0.4), "crab")])
    s.anim("xiaoshi_da", [("body", K.burst(0.5, 1, 1.6), "crab_big")])
    # small crab, big crab at full strength, big crab wounded (one hit)
    s.anim("daiji_x1", [("body", K.sway(1.0, 6), "crab")])
    s.anim("daiji_da_1", [("body", K.sway(1.2, 4), "crab_big")])
    s.anim("daiji_da_2", [("body", K.shake(0.8, 5), "crab_hurt")])
    s.anim("daiji_da_3", [("body", K.hop(0.6, 14), "crab_big")])  # a flourish every second idle loop
    sidestep = {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.15, "x": 6, "y": 3}, {"time": 0.3, "x": 0, "y": 0},
                              {"time": 0.45, "x": -6, "y": 3}, {"time": 0.6, "x": 0, "y": 0}]}
    s.anim("yidong_xiao", [("body", (sidestep, {}, 0.6), "crab")])
    s.anim("yidong_da_1", [("body", (sidestep, {}, 0.6), "crab_big")])
    s.anim("yidong_da_2", [("body", (sidestep, {}, 0.6), "crab_hurt")])
    out[("game/pangxie", "game/pangxie")] = (s.to_json(), crab)

    kk = {"ring": P.ring("#fff6a0"), "glow": P.glow("#ffe94d")}
    for k, kind in enumerate(icons.GOAL_KINDS, start=1):
        kk[f"goal_{kind}"] = icons._goal_picture(kind)
    s = K.Skel(regions_of(kk), [("back", (0, 0), "glow"), ("front", (0, 0), "ring"), ("item", (0, 0), None)])
    # Skin k (goal kind k - 1, as the goal display table numbers them) shows
    # that goal's picture inside the burst; the default skin shows the burst only.
    s.with_skins("item", "item", "glow", {str(k): f"goal_{kind}" for k, kind in enumerate(icons.GOAL_KINDS, start=1)})
    s.anim("animation", [("back", K.pulse(0.4, 0.3), "glow"), ("front", K.burst(0.4, 0.5, 1.4), "ring"),
                         ("item", K.pop(0.4, 1.2), "item")])
    out[("game/kekou", "game/kekou")] = (s.to_json(), kk)

    pd = {"panda": P.panda("happy"), "bubble": P.word_badge("5 moves left!", 300, 70, "#ff7a2a", "#7a2a00"),
          "hello": P.word_badge("Let's cook!", 280, 70, "#5ad05a", "#1a5a1a")}
    s = K.Skel(regions_of(pd), [("body", (0, 0), "panda"), ("word", (0, 120), None)], (160, 200))
    s.anim("kaishi", [("body", K.enter_from(-500, 0, 1.2), "panda"), ("word", K.pop(0.6), "hello")])
    s.anim("tishi", [("body", K.hop(1.2, 26), "panda"), ("word", K.pop(0.5), "bubble")])
    out[("game/panda", "game/panda")] = (s.to_json(), pd)

    sc = {"scroll": P.scroll(560)}
    s = K.Skel(regions_of(sc), [("body", (0, 0), "scroll")], (560, 180))
    s.anim("dakai", [("body", (lambda b, sl, d: ({"scale": K._scale([(0, 0.05, 1), (0.5, 1.05, 1), (0.6, 1, 1)])}, sl, d))(*K.fade_in(0.6)), "scroll")])
    s.anim("dakai2", [("body", K.idle(1.5), "scroll")])
    s.anim("xiaoshi", [("body", K.fade_out(0.4), "scroll")])
    out[("game/juanzhou", "game/juanzhou")] = (s.to_json(), sc)

    sel = {"frame": P.select_frame()}
    s = K.Skel(regions_of(sel), [("body", (0, 0), "frame")])
    s.anim("animation", [("body", K.pulse(0.8, 0.06), "frame")])
    out[("game/xuan_zhong_kuang", "game/xuan_zhong_kuang")] = (s.to_json(), sel)

    wn = {"glow": P.glow("#ffffff", 200), "ring": P.ring("#ffe94d", 200)}
    s = K.Skel(regions_of(wn), [("back", (0, 0), "glow"), ("front", (0, 0), "ring")], (720, 720))
    s.events = {"shijian"}
    s.anim("animation", [("back", K.burst(1.2, 0.5, 4.0), "glow"), ("front", K.burst(1.2, 0.3, 4.5), "ring")],
           events=[(0.2, "shijian"), (0.5, "shijian"), (0.8, "shijian")])
    out[("game/wan_neng", "game/wan_neng")] = (s.to_json(), wn)

    hats = {1: "#ef2b2b", 2: "#3a6fe0", 3: "#3fb53a", 4: "#8a2fd0", 5: "#ffb02e"}
    for j, hat in hats.items():
        pw = {"chef": P.chef(hat), "heart": P.star(40, "#ff7a9a", "#8a0a2a")}
        s = K.Skel(regions_of(pw), [("body", (0, 0), "chef"), ("fx", (40, 60), None)], (120, 120))
        s.anim("ruchang", [("body", K.pop(0.5), "chef")])
        s.anim("daiji", [("body", K.sway(1.6, 4), "chef")])
        s.anim("manyi", [("body", K.hop(0.6, 20), "chef"), ("fx", K.burst(0.6, 0.5, 1.4), "heart")])
        s.anim("shengli_1", [("body", K.hop(0.8, 40), "chef"), ("fx", K.pop(0.5), "heart")])
        s.anim("shengli_2", [("body", K.bounce(0.6), "chef"), ("fx", K.pulse(0.6), "heart")])
        # judges are shown at scale 0.4: drawn twice as large they come out
        # about 96 px tall, the room between the board and the goal board
        out[(f"game/pw_{j}", f"game/pw_{j}")] = (K.scaled(s.to_json(), 2.0), {n: resize(p, 2.0) for n, p in pw.items()})

    lj = {"combo": P.word_badge("COMBO", 220, 80, "#ff4a6a", "#8a0a2a"), "warn": P.word_badge("", 90, 90, "#ff5a3a", "#ffffff"),
          "warn0": P.word_badge("0", 90, 90, "#8a8aa0", "#4a4a5a")}
    for n in range(1, 6):
        lj[f"num_{n}"] = P.number_badge(n)
    s = K.Skel(regions_of(lj), [("body", (0, 0), "combo")], (220, 90))
    s.with_skins("body", "badge", "warn", {str(n): f"num_{n}" for n in range(1, 6)})
    s.events = {"shijian"}
    s.anim("chuxian", [("body", K.pop(0.4, 1.3), "combo")], events=[(0.2, "shijian")])
    s.anim("xiaoshi", [("body", K.fade_out(0.3), "combo")])
    s.anim("tishi", [("body", K.pulse(0.6, 0.2), "badge")])
    s.anim("tishi_0", [("body", K.shake(0.6), "warn0")])
    out[("game/lianji2", "game/lianji2")] = (s.to_json(), lj)

    ws = {"burst": P.glow("#ffe94d", 240)}
    for name, (word, fill, edge) in ENCOURAGE_WORDS.items():
        ws[name] = P.word_badge(word, 360, 100, fill, edge)
    s = K.Skel(regions_of(ws), [("back", (0, 0), None), ("body", (0, 0), "wushuang")], (360, 100))
    for name in ENCOURAGE_WORDS:
        s.anim(name, [("body", K.pop(0.8, 1.4), name), ("back", K.burst(0.8, 0.5, 1.6), "burst")])
    words = set(table_column("encourage", "animation"))
    if not words <= set(ENCOURAGE_WORDS):
        sys.exit(f"encouragement words named by the table but not drawn: {sorted(words - set(ENCOURAGE_WORDS))}")
    out[("game/lianji", "game/wushuang")] = (s.to_json(), ws)
    s = K.Skel(regions_of(ws), [("body", (0, 0), "burst")], (240, 240))
    s.anim("wushuang_1", [("body", K.burst(1.0, 0.4, 3.0), "burst")])
    out[("game/wssl", "game/wushuang")] = (s.to_json(), None)

    ns = {"zimu": P.word_badge("SHUFFLE!", 320, 90, "#5ac8ff", "#1a5a9a")}
    s = K.Skel(regions_of(ns), [("body", (0, 0), "zimu")], (320, 90))
    s.anim("zimu", [("body", (lambda a, b, c: (a, b, 1.2))(*K.pop(0.4, 1.2)), "zimu")])
    s.anims["zimu"]["slots"]["body"]["rgba"] += [{"time": 0.9, "color": "ffffffff"}, {"time": 1.2, "color": "ffffff00"}]
    out[("game/noshicai", "game/noshicai")] = (s.to_json(), ns)

    xj = {"star": P.star(60), "glow": P.glow("#ffe94d", 100)}
    s = K.Skel(regions_of(xj), [("back", (0, 0), "glow"), ("front", (0, 0), "star")], (100, 100))
    s.anim("animation", [("back", K.burst(0.5, 0.5, 1.5), "glow"), ("front", K.pop(0.5, 1.4), "star")])
    s.anim("xingji_3", [("back", K.burst(0.8, 0.5, 2.2), "glow"), ("front", K.pop(0.8, 1.7), "star")])
    out[("game/xing_ji", "game/xing_ji")] = (s.to_json(), xj)

    bt = {"ring": P.ring("#ffffff")}
    s = K.Skel(regions_of(bt), [("body", (0, 0), "ring")])
    s.anim("BT_fk", [("body", K.burst(0.4, 0.3, 1.5), "ring")])
    out[("game/BT_fk", "game/BT_fk")] = (s.to_json(), bt)

    zx = {"glow": P.glow("#7fd0ff", 120)}
    s = K.Skel(regions_of(zx), [("body", (0, 0), "glow")], (120, 120))
    s.anim("animation", [("body", K.burst(0.5, 1.4, 0.4), "glow")])
    out[("game/zhujue_xishou", "game/zhujue_xishou")] = (s.to_json(), zx)

    js = {"grey": P.grey_star(100), "gold": P.star(100), "light": P.glow("#fff6a0", 260)}
    s = K.Skel(regions_of(js), [("back", (0, 0), "light"), ("front", (0, 0), "grey")], (260, 260))
    s.anim("huise_xing", [("front", K.pop(0.3, 1.1), "grey")])
    s.anim("xingshan_1", [("back", K.pulse(1.2, 0.15), "light")])
    s.anim("xingshan_2", [("back", K.spin(4.0), "light")])
    for k in ("1", "2", "3", "4", "4_3"):
        s.anim(f"huangxing_chulai{k}", [("front", K.pop(0.45, 1.5), "gold"), ("back", K.burst(0.45, 0.3, 1.0), "light")])
    out[("game/jiesuan", "game/jiesuan")] = (s.to_json(), js)

    sj = {"panda": P.panda("happy"), "dish": P.dish()}
    s = K.Skel(regions_of(sj), [("body", (0, 0), "panda"), ("front", (0, -60), None)], (320, 240))
    s.events = {"shijian"}
    s.anim("xiongmao3", [("body", K.hop(1.0, 24), "panda")], events=[(0.45, "shijian")])
    s.anim("qianceng", [("front", K.enter_from(0, -60, 0.5), "dish")])
    out[("game/sljm", "game/sljm")] = (s.to_json(), sj)

    pk = {"panda": P.panda("sad")}
    s = K.Skel(regions_of(pk), [("body", (0, 0), "panda")], (160, 160))
    s.anim("shibai", [("body", K.sway(1.4, 6), "panda")])
    out[("game/pandaku", "game/pandaku")] = (s.to_json(), pk)

    xs = {"panda": P.panda("calm")}
    s = K.Skel(regions_of(xs), [("body", (0, 0), "panda")], (160, 160))
    s.anim("ruchang", [("body", K.enter_from(-300, 0, 0.6), "panda")])
    s.anim("huishou", [("body", K.sway(1.2, 8), "panda")])
    # the reward panel's panda: it hops in, then sways while the rewards wait
    s.anim("huode_chu", [("body", K.hop(0.6, 40), "panda")])
    s.anim("huode_xunhuan", [("body", K.sway(1.6, 6), "panda")])
    out[("guide/xsyd", "guide/xsyd")] = (s.to_json(), xs)

    fg = {"finger": P.finger(), "ring": P.ring("#ffffff", 60)}
    s = K.Skel(regions_of(fg), [("ring", (0, 40), None), ("body", (20, -10), "finger")], (80, 100))
    s.anim("shou_zhi", [("body", (lambda b, sl, d: ({"scale": K._scale([(0, 1, 1), (0.3, 0.85, 0.85), (0.6, 1, 1)])}, sl, 0.6))({}, {}, 0), "finger"),
                        ("ring", K.burst(0.6, 0.3, 1.4), "ring")])
    s.anim("shou_zhi2", [("body", K.pulse(0.8, 0.1), "finger"), ("ring", K.burst(0.8, 0.3, 1.6), "ring")])
    vec = {0: (0, 1), 1: (0, -1), 2: (-1, 0), 3: (1, 0), 4: (-1, 1), 5: (1, 1), 6: (-1, -1), 7: (1, -1)}
    for dnum, (dx, dy) in vec.items():
        s.anim(f"jiantou_{dnum}", [("body", ({"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.6, "x": dx * 80, "y": dy * 80},
                                                            {"time": 0.8, "x": dx * 80, "y": dy * 80}]},
                                             {"rgba": K._rgba([(0, "ffffffff"), (0.6, "ffffffff"), (0.8, "ffffff00")])}, 0.8), "finger")])
    out[("guide/xzh", "guide/xzh")] = (s.to_json(), fg)

    # board effects
    e = {"glow": P.glow("#ffffff"), "spark": P.spark()}
    s = K.Skel(regions_of(e), [("back", (0, 0), "glow"), ("front", (0, 0), "spark")])
    s.anim("feng", [("back", K.pulse(0.3, 0.4), "glow")])
    s.anim("liang", [("back", K.burst(0.35, 0.8, 1.6), "glow"), ("front", K.spin(0.35, 0.5), "spark")])
    out[("effect/Zhuan_hua", "effect/Zhuan_hua")] = (s.to_json(), e)

    e = {"glow": P.glow("#ffb02e")}
    s = K.Skel(regions_of(e), [("body", (0, 0), "glow")])
    s.anim("qi_huo_1", [("body", K.pop(0.3, 1.3), "glow")])
    s.anim("qi_huo_2", [("body", K.pulse(0.5, 0.2), "glow")])
    out[("effect/qi_huo", "effect/qi_huo")] = (s.to_json(), e)

    e = {"blast": P.square_blast(1), "flame": P.fire(), "spark": P.spark()}
    s = K.Skel(regions_of(e), [("back", (0, 0), None), ("body", (0, 0), "blast")])
    s.anim("animation", [("body", K.burst(0.4, 0.5, 1.4), "blast")])
    # the eliminate skill's fire on each cell and its blast
    s.anim("icom_huoyan", [("body", K.pop(0.4, 1.3), "flame"), ("back", K.burst(0.4, 0.5, 1.4), "blast")])
    s.anim("icom_bao", [("body", K.burst(0.45, 0.6, 1.8), "blast"), ("back", K.spin(0.45, 0.5), "spark")])
    out[("effect/bao", "effect/bao")] = (s.to_json(), e)

    e = {"beam": P.beam()}
    s = K.Skel(regions_of(e), [("body", (0, 0), "beam")], (720, 40))
    s.anim("animation", [("body", K.sweep(0.35), "beam")])
    # the beam spans the board (9 cells) at scale 1 from the centre cell
    s.anims["animation"]["bones"]["body"]["scale"] = K._scale([(0, 0.1, 1), (0.15, 2.25, 1.2), (0.35, 2.4, 0.2)])
    out[("effect/Dao_guang", "effect/Dao_guang")] = (s.to_json(), e)

    e = {"b3": P.square_blast(3), "b5": P.square_blast(5)}
    s = K.Skel(regions_of(e), [("body", (0, 0), "b3")], (400, 400))
    s.anim("3x3", [("body", K.burst(0.45, 0.3, 1.1), "b3")])
    s.anim("5x5", [("body", K.burst(0.55, 0.3, 1.1), "b5")])
    out[("effect/3x3_5x5", "effect/3x3_5x5")] = (s.to_json(), e)

    e = {"bolt": P.zigzag()}
    s = K.Skel(regions_of(e), [("body", (0, 165), "bolt")], (40, 330))
    s.anim("animation", [("body", K.grow_y(0.3), "bolt")])
    out[("effect/Shan_dian", "effect/Shan_dian")] = (s.to_json(), e)

    e = {"ring": P.ring("#ffe94d"), "star": P.star(60)}
    s = K.Skel(regions_of(e), [("back", (0, 0), "ring"), ("front", (0, 0), "star")])
    s.anim("Shengcheng", [("back", K.burst(0.4, 0.3, 1.6), "ring"), ("front", K.spin(0.4, 0.5), "star")])
    s.anims["Shengcheng"]["slots"]["front"] = {"attachment": [{"time": 0, "name": "star"}],
                                               "rgba": K._rgba([(0, "ffffffff"), (0.4, "ffffff00")])}
    out[("effect/Sheng_cheng", "effect/Sheng_cheng")] = (s.to_json(), e)

    e = {"ball": P.glow("#7fd0ff", 60), "trail": P.glow("#ffffff", 60)}
    for kind in ("daoguang", "bingkuai", "shuijing"):
        e[kind] = E.energy_ball(kind)
    s = K.Skel(regions_of(e), [("back", (0, 0), None), ("body", (0, 0), "ball")])
    s.anim("zi_beidong", [("body", K.burst(0.5, 0.5, 2.0), "ball")])
    # the balls of the passive skills, looped while they fly (hero 0, 1, 3)
    for kind in ("daoguang", "bingkuai", "shuijing"):
        s.anim(kind, [("body", K.pulse(0.4, 0.15), kind), ("back", K.pulse(0.4, 0.4), "trail")])
    out[("effect/beidong_jineng", "effect/beidong_jineng")] = (s.to_json(), e)

    e = {"flash": P.glow("#ffffff"), "spark": P.spark()}
    s = K.Skel(regions_of(e), [("back", (0, 0), "flash"), ("front", (0, 0), "spark")])
    s.anim("animation", [("back", K.burst(0.25, 0.6, 1.3), "flash"), ("front", K.burst(0.25, 0.4, 1.6), "spark")])
    out[("effect/pu_tong", "effect/pu_tong")] = (s.to_json(), e)

    e = {"smoke": P.smoke(), "glow": P.glow("#fff6a0")}
    s = K.Skel(regions_of(e), [("body", (0, 0), "smoke")])
    s.anim("yan", [("body", K.burst(0.6, 0.5, 2.5), "smoke")])
    s.anim("fang", [("body", K.pop(0.3, 1.3), "glow")])
    out[("effect/Jianshi", "effect/Jianshi")] = (s.to_json(), e)

    # front scenes
    cl = {"cloud_l": P.cloud(520, 700), "cloud_r": P.cloud(520, 700, "#f4f8ff")}
    s = K.Skel(regions_of(cl), [("left", (-200, 0), "cloud_l"), ("right", (200, 0), "cloud_r")], (720, 1280))
    s.anim("sankai_he", [("left", K.close_in(-1, 0.5), "cloud_l"), ("right", K.close_in(1, 0.5), "cloud_r")])
    s.anim("sankai_1", [("left", K.open_out(-1, 0.5), "cloud_l"), ("right", K.open_out(1, 0.5), "cloud_r")])
    # the map's chapter lock: a low band of cloud over the closed chapter,
    # which parts and fades when the chapter opens
    band = {"scale": K._scale([(0, 0.75, 0.4), (1.0, 0.77, 0.42)])}
    s.anim("sankai_jingzhi", [("left", (band, {}, 1.0), "cloud_l"), ("right", (band, {}, 1.0), "cloud_r")])
    part = lambda side: ({"scale": K._scale([(0, 0.75, 0.4), (0.8, 0.9, 0.5)]),
                          "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.8, "x": side * 420, "y": 0}]},
                         {"rgba": K._rgba([(0, "ffffffff"), (0.8, "ffffff00")])}, 0.8)
    s.anim("sankai_2", [("left", part(-1), "cloud_l"), ("right", part(1), "cloud_r")])
    # clouds are 520 wide; two of them must cover 720 when closed
    out[("ui_anim/yunduo", "ui_anim/yunduo")] = (s.to_json(), cl)

    # The opening comic: three panels down a page that covers the cover
    # behind it, each with its characters (the panda, the cook, then both at
    # the served dish); the scene puts each panel's caption (game text) under it.
    mh = {f"frame_{i}": P.comic_frame(i) for i in range(3)}
    mh["page"] = P.comic_page()
    mh["panda"] = P.panda("happy")
    mh["girl"] = P.cook_girl()
    mh["cook"] = P.panda_cook()
    mh["dish"] = P.dish()
    slots = [("page", (0, 640), None), ("f0", (0, 1000), "frame_0"), ("f1", (0, 620), None), ("f2", (0, 240), None),
             ("p", (-150, 1010), None), ("g", (150, 630), None),
             ("d", (120, 190), None), ("c", (-190, 230), None)]
    s = K.Skel(regions_of(mh), slots, (720, 1280))
    third = {"rgba": K._rgba([(0, "ffffff00"), (1.2, "ffffff00"), (1.5, "ffffffff"), (2.0, "ffffffff")])}
    s.anim("dongzuo", [("page", K.fade_in(0.3), "page"),
                       ("f0", K.fade_in(0.4), "frame_0"),
                       ("p", K.enter_from(-300, 0, 0.6), "panda"),
                       ("f1", ({}, {"rgba": K._rgba([(0, "ffffff00"), (0.6, "ffffff00"), (0.9, "ffffffff")])}, 0.9), "frame_1"),
                       ("g", ({"translate": [{"time": 0, "x": 300, "y": 0}, {"time": 0.6, "x": 300, "y": 0}, {"time": 1.2, "x": 0, "y": 0}]},
                              {"rgba": K._rgba([(0, "ffffff00"), (0.6, "ffffff00"), (0.9, "ffffffff")])}, 1.2), "girl"),
                       ("f2", ({}, third, 2.0), "frame_2"),
                       ("d", ({}, third, 2.0), "dish"),
                       ("c", ({"translate": [{"time": 0, "x": -300, "y": 0}, {"time": 1.2, "x": -300, "y": 0},
                                             {"time": 1.7, "x": 0, "y": 0}]}, third, 2.0), "cook")])
    out[("comics/manhua", "comics/manhua")] = (s.to_json(), mh)

    # The sky is drawn in two halves: smaller quads stay exact on every renderer.
    sky = P.cover_sky()
    fm = {"sky_top": crop(sky, 0, 640), "sky_bottom": crop(sky, 640, 640), "star_a": P.spark(), "title": P.title(), "girl": P.cook_girl(), "panda": P.panda_cook(),
          "dish": P.dish(), "shine": P.glow("#fff6a0", 240), "twinkle": P.star(30, "#ffffff", "#fff6a0")}
    slots = [("beijing", (0, 320), "sky_top"), ("beijing_2", (0, -320), "sky_bottom"), ("liuxing", (0, 0), None), ("liuxing2", (0, 0), None), ("cai_guang", (0, -300), None),
             ("cai", (0, -300), None), ("ren_1", (-170, -120), None), ("xiongmao", (190, -125), None),
             ("biaoti", (0, 360), None), ("xingxing", (-250, 520), None)]
    s = K.Skel(regions_of(fm), slots, (720, 1280))
    s.anim("beijing", [("beijing", K.fade_in(0.8), "sky_top"), ("beijing_2", K.fade_in(0.8), "sky_bottom")])
    s.anim("liuxing", [("liuxing", K.fly(300, -160, 1.0), "star_a")])
    s.anim("liuxing2", [("liuxing2", K.fly(-260, -200, 1.2), "star_a")])
    s.anim("biaoti", [("biaoti", K.pop(0.7, 1.15), "title")])
    s.anim("ren_1", [("ren_1", K.sway(2.0, 3), "girl")])
    s.anim("xiongmao", [("xiongmao", K.hop(1.6, 18), "panda")])
    s.anim("cai", [("cai", K.enter_from(0, -200, 0.8), "dish")])
    s.anim("cai_guang", [("cai_guang", K.burst(1.2, 0.6, 1.6), "shine")])
    s.anim("xingxing", [("xingxing", K.pulse(1.0, 0.4), "twinkle")])
    out[("extres/fengmian_2", "extres/fengmian_2")] = (s.to_json(), fm)
    element_skeletons.build(out)
    map_art.build(out)
    levelend_art.build(out)
    recipe_art.build(out)
    store_art.build(out)
    hero_skeletons.build(out)
    skill_skeletons.build(out)
    return out


# Encouragement words after combos (rows of the encouragement table name
# them); "wushuang" is also the victory word.
ENCOURAGE_WORDS = {
    "bucuo": ("GOOD!", "#5ad05a", "#1a5a1a"),
    "haobang": ("GREAT!", "#5ac8ff", "#1a5a9a"),
    "tai_bang": ("SUPERB!", "#ff7a9a", "#8a0a2a"),
    "wushuang": ("AMAZING!", "#ffb02e", "#8a3a00"),
}


def shicai(freg):
    s = K.Skel(freg, [("body", (0, 0), None)])
    skins = {f"1_{c}": f"food_1_{c}" for c in range(1, 7)}
    skins.update({"5_0": "food_5_0", "8_0": "food_8_0", "9_0": "food_9_0", "10_0": "food_10_0"})
    s.with_skins("body", "tile", "food_1_1", skins)
    s.regions = {k: v for k, v in freg.items() if k.startswith("food_")}
    s.anim("tingzhi", [("body", K.hold(0.5), "tile")])
    s.anim("tan", [("body", K.bounce(0.3), "tile")])
    for dnum in range(8):
        s.anim(f"bn_{dnum}", [("body", K.nudge(dnum, 0.35), "tile")])
    return s.to_json()


def zhangai(freg):
    regs = {k: v for k, v in freg.items() if not k.startswith("food_") and not k.startswith("sun_")}
    s = K.Skel(regs, [("back", (0, 0), None), ("body", (0, 0), "tu_1")])
    for lv in (1, 2, 3):
        s.anim(f"tu_{lv}", [("body", K.hold(0.3), f"tu_{lv}")])
        s.anim(f"tu_kai_{lv}", [("body", K.shake(0.35, 10) if lv > 1 else K.burst(0.4, 1, 1.5), f"tu_{lv}")])
        s.anim(f"bing_{lv}", [("body", K.hold(0.3), f"bing_{lv}")])
        s.anim(f"bing_{lv}_kai", [("body", K.burst(0.4, 1, 1.4), f"bing_{lv}")])
    for lv in (1, 2):
        s.anim(f"suo_{lv}", [("body", K.hold(0.3), f"suo_{lv}")])
        s.anim(f"suo_{lv}_kai", [("body", K.burst(0.35, 1, 1.5), f"suo_{lv}")])
    s.anim("shui", [("body", K.idle(1.6), "shui")])
    s.anim("shui_kai", [("body", K.burst(0.35, 1, 1.6), "shui")])
    s.anim("pentou_ting", [("body", K.hold(0.3), "pentou")])
    s.anim("pentou_zhuan", [("body", K.shake(0.4, 6), "pentou")])
    s.anim("paotai_di", [("body", K.hold(0.3), "paotai_di")])
    # Turret looks by direction kind; "_yubei" (one move before a shot) loops
    # a red warning glow behind the barrel; "paotai_she_*" recoil as it fires.
    for kind in ("shang", "xie", "shuang"):
        s.anim(f"paotai_{kind}", [("body", K.hold(0.3), f"paotai_{kind}")])
        s.anim(f"paotai_{kind}_yubei", [("back", K.pulse(0.6, 0.25), "paotai_glow"), ("body", K.shake(0.6, 4), f"paotai_{kind}")])
        s.anim(f"paotai_she_{kind}", [("body", K.bounce(0.35), f"paotai_{kind}"),
                                      ("back", K.burst(0.35, 0.6, 1.4), "paotai_glow")])
    s.anim("you_pu", [("body", K.pop(0.35, 1.25), "you_pu")])
    s.anim("miaozhunjing", [("body", (lambda b, sl, d: ({"scale": K._scale([(0, 1.8, 1.8), (0.3, 0.9, 0.9), (0.45, 1, 1), (0.8, 1, 1)]),
                                                          "rotate": [{"time": 0, "value": 90}, {"time": 0.3, "value": 0}]}, sl, 0.8))(*K.fade_in(0.2)),
                              "miaozhun")])
    # Water entering a tile from a side: from a jet ("shui_pentou") or from a
    # water group ("shui_chulai"), by direction 0 up, 1 down, 2 left, 3 right.
    side = {0: (0, 1), 1: (0, -1), 2: (-1, 0), 3: (1, 0)}
    for dnum, (dx, dy) in side.items():
        for name, far in (("shui_pentou", 70), ("shui_chulai", 40)):
            s.anim(f"{name}{dnum}", [("body", ({"translate": [{"time": 0, "x": dx * far, "y": dy * far}, {"time": 0.3, "x": 0, "y": 0}],
                                                 "scale": K._scale([(0, 0.3, 0.3), (0.3, 1.05, 1.05), (0.4, 1, 1)])},
                                                {"rgba": K._rgba([(0, "ffffff60"), (0.3, "ffffffff")])}, 0.4), "shui")])
    for n in range(10):
        s.anim(f"shuzi_{n}", [("body", K.pop(0.25, 1.2), f"shuzi_{n}")])
    s.anim("jiaotan1", [("body", K.hold(0.3), "jiaotan")])
    return s.to_json()


def sun(freg):
    regs = {k: v for k, v in freg.items() if k.startswith("sun_")}
    s = K.Skel(regs, [("body", (0, 0), "sun_1")])
    for lv in (1, 2, 3):
        s.anim(f"sun_{lv}", [("body", K.sway(1.6, 2), f"sun_{lv}")])
    s.anim("sun_shang2", [("body", K.shake(0.35, 10), "sun_2")])
    s.anim("sun_shang3", [("body", K.shake(0.35, 10), "sun_3")])
    s.anim("sun_xia1", [("body", K.grow_y(0.4) if False else K.pop(0.4, 1.1), "sun_2")])
    s.anim("sun_xia2", [("body", K.pop(0.4, 1.1), "sun_3")])
    s.anim("sun_kai", [("body", K.burst(0.4, 1, 1.5), "sun_1")])
    return s.to_json()


def main():
    for d in ("art/sheets", "art/atlases", "art/pictures", "art/extres"):
        clean(os.path.join(CONTENT, d))
    for key, frames in sheets().items():
        for name, svg in frames.items():
            write(os.path.join(CONTENT, "art/sheets", key, name + ".svg"), svg)
    for key, svg in loose_pictures().items():
        write(os.path.join(CONTENT, "art/pictures", key + ".svg"), svg)
    for key, svg in extres_pictures().items():
        write(os.path.join(CONTENT, "art/extres", key + ".svg"), svg)
    for (doc_path, atlas_path), (doc, atlas_svgs) in build_skeletons().items():
        root = "extres" if doc_path.startswith("extres/") else "archive"
        rel = doc_path[len("extres/"):] if root == "extres" else doc_path
        write(os.path.join(CONTENT, root, rel + ".json"), json.dumps(doc, indent=1) + "\n")
        if atlas_svgs:
            for name, svg in atlas_svgs.items():
                write(os.path.join(CONTENT, "art/atlases", atlas_path, name + ".svg"), svg)
    map_art.write_tables(CONTENT)
    for rel, doc in {**all_layouts(), **map_art.all_layouts(), **levelend_art.all_layouts(),
                     **recipe_art.all_layouts(), **store_art.all_layouts()}.items():
        write(os.path.join(CONTENT, "archive", rel), json.dumps(doc, indent=1) + "\n")
    for rel, text in all_particles().items():
        write(os.path.join(CONTENT, "archive", rel), text)
    write(os.path.join(CONTENT, "audio/sounds.json"), json.dumps(all_sounds(), indent=1) + "\n")
    # the recipe book's description text
    page, fnt = bitmap_fonts.monospaced_font("recipe_introduce", "recipe_introduce.png")
    write(os.path.join(CONTENT, "art/pictures/font/recipe_introduce.svg"), page)
    write(os.path.join(CONTENT, "archive/font/recipe_introduce.fnt"), fnt)


if __name__ == "__main__":
    main()
