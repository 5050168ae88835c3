"""Skeletons of the heroes beside the board: the four cooks (files named by
the hero table), the light sweep of a skill, the energy-full tip and the
full-screen banner of an active skill."""
import element_art as E
import skeletons as K
from svgkit import regions_of, resize

# The game shows hero bodies at scale 0.33: they are drawn this much larger
# than their design size (160) so that they come out about 140 px tall.
HERO_SCALE = 2.625

# Hero index -> (file base under actor/, banner word of its active skill).
HEROES = {0: ("zhujue_1", "SLICE!"), 1: ("zhujue_2", "FREEZE!"), 2: ("zhujue_3", "SHUFFLE!"), 3: ("zhujue_4", "REWIND!")}


def hero_document(index):
    pics = {"body": E.hero(index), "aura": E.hero_aura(index)}
    for mood in ("happy", "eager", "cast", "calm"):
        pics[f"face_{mood}"] = E.hero_face(index, mood)
    slots = [("aura", (0, 0), None), ("body", (0, 0), "body"), ("face", (0, 6), None)]
    s = K.Skel(regions_of(pics), slots, (160, 160))
    s.events = {"shijian"}
    s.anim("ruchang", [("body", K.enter_from(0, 160, 0.5), "body")])
    s.anim("daiji", [("body", K.idle(1.6), "body")])
    # mood: becomes the active colour, stays eager, casts its passive skill
    # (the event is when the skill lands), calms down again
    s.anim("biaoqing1", [("body", K.hop(0.5, 24), "body"), ("face", K.hop(0.5, 24), "face_happy")])
    s.anim("biaoqing2", [("body", K.sway(0.8, 5), "body"), ("face", K.sway(0.8, 5), "face_eager")])
    s.anim("biaoqing3", [("body", K.bounce(0.6), "body"), ("face", K.bounce(0.6), "face_cast")], events=[(0.3, "shijian")])
    s.anim("biaoqing4", [("body", ({"scale": K._scale([(0, 1, 1), (0.2, 1.05, 0.92), (0.4, 1, 1)])}, {}, 0.4), "body"),
                         ("face", K.hold(0.4), "face_calm")])
    # the aura is a second copy of the same skeleton that shows only the ring
    s.anim("dazhao", [("aura", K.pulse(0.8, 0.12), "aura")])
    s.anim("texie", [("body", ({"scale": K._scale([(0, 1, 1), (0.3, 1.4, 1.4), (0.9, 1.4, 1.4), (1.2, 1, 1)]),
                                "rotate": [{"time": 0, "value": 0}, {"time": 0.3, "value": -10}, {"time": 0.9, "value": 10},
                                           {"time": 1.2, "value": 0}]}, {}, 1.2), "body"),
                     ("aura", K.burst(1.2, 0.8, 2.0), "aura")])
    return K.scaled(s.to_json(), HERO_SCALE), {n: resize(p, HERO_SCALE) for n, p in pics.items()}


def build(out):
    for index, (base, _) in HEROES.items():
        doc, pics = hero_document(index)
        out[(f"actor/{base}", f"actor/{base}")] = (doc, pics)

    # The light sweep over a hero casting a skill.
    fl = {"sweep": E.skill_flash()}
    s = K.Skel(regions_of(fl), [("body", (0, 0), "sweep")], (160, 200))
    s.anim("animation", [("body", ({"translate": [{"time": 0, "x": -90, "y": 0}, {"time": 0.5, "x": 90, "y": 0}],
                                    "rotate": [{"time": 0, "value": -20}, {"time": 0.5, "value": -20}]},
                                   {"rgba": K._rgba([(0, "ffffff00"), (0.15, "ffffffff"), (0.35, "ffffffff"), (0.5, "ffffff00")])}, 0.5),
                          "sweep")])
    out[("game/renwu_liuguang", "game/renwu_liuguang")] = (s.to_json(), fl)

    # The tip over a hero whose energy is full: appears, bobs, leaves; one
    # set per hero index, each in its hero's colour.
    tips = {}
    for index in HEROES:
        c = E.HERO_COLOURS[index]
        tips[f"tip_{index}"] = E.doc(150, 60, f'<rect x="4" y="4" width="142" height="52" rx="26" fill="{c}" stroke="#ffffff" stroke-width="4"/>'
                                              '<text x="75" y="41" font-family="DejaVu Sans" font-weight="bold" font-size="28" '
                                              'text-anchor="middle" fill="#ffffff" stroke="#3a2a1a" stroke-width="1.5" paint-order="stroke">READY!</text>')
    s = K.Skel(regions_of(tips), [("body", (0, 0), "tip_0")], (150, 60))
    for index in HEROES:
        s.anim(f"chuxian_{index}", [("body", K.pop(0.4, 1.2), f"tip_{index}")])
        s.anim(f"daiji_{index}", [("body", K.hop(0.6, 8), f"tip_{index}")])
        s.anim(f"xiaoshi_{index}", [("body", K.fade_out(0.3), f"tip_{index}")])
    out[("game/bisha_4", "game/bisha_4")] = (s.to_json(), tips)

    # The banner of an active skill, named by hero number; its origin is the
    # screen's lower-left corner, so it is laid out for 720 x 1280.
    bn = {}
    for index, (_, word) in HEROES.items():
        bn[f"banner_{index}"] = E.feature_banner(index, word)
        bn[f"hero_{index}"] = E.hero(index, 160)
    slots = [("banner", (360, 640), None), ("hero", (150, 650), None)]
    s = K.Skel(regions_of(bn), slots, (720, 1280))
    for index in HEROES:
        s.anim(str(index + 1), [
            ("banner", ({"translate": [{"time": 0, "x": 720, "y": 0}, {"time": 0.25, "x": 0, "y": 0}, {"time": 0.95, "x": 0, "y": 0},
                                       {"time": 1.2, "x": -720, "y": 0}]}, {}, 1.2), f"banner_{index}"),
            ("hero", ({"translate": [{"time": 0, "x": -400, "y": 0}, {"time": 0.3, "x": 0, "y": 0}, {"time": 0.95, "x": 0, "y": 0},
                                     {"time": 1.2, "x": 400, "y": 0}],
                       "scale": K._scale([(0, 1.3, 1.3), (1.2, 1.3, 1.3)])}, {}, 1.2), f"hero_{index}")])
    out[("game/texie", "game/texie")] = (s.to_json(), bn)
