"""Skeletons of the later board elements: portals, flamer flames, the soup
surface, the dishes served to judges and their serving puffs."""
import element_art as E
import pictures as P
import skeletons as K
from svgkit import regions_of as _regions, resize

# Dishes are shown at scale 0.33; drawn this much larger they come out at
# their design size of 120 x 100.
DISH_SCALE = 3.0


def build(out):
    """Adds (document path, atlas path) -> (document, atlas pictures) to out."""
    # Portal: a swirl turning for ever; exits show it upside down.
    pm = {"swirl": E.portal(), "glow": P.glow("#c8a0ff", 80)}
    s = K.Skel(_regions(pm), [("back", (0, 0), "glow"), ("body", (0, 0), "swirl")])
    s.anim("animation", [("back", K.pulse(1.2, 0.1), "glow"), ("body", K.spin(1.2), "swirl")])
    out[("game/chuan_song_men", "game/chuan_song_men")] = (s.to_json(), pm)

    # Flamer flames. The jets start at the flamer and point along +x; at
    # scale 1 they reach 8 cells (the game scales x by 0.125 per cell reached),
    # the diagonal one 8 diagonal cells.
    fl = {"jet": E.flame_line(640), "jet_x": E.flame_line(905), "charge": E.charge(), "impact": E.impact(), "smoke": P.smoke()}
    s = K.Skel(_regions(fl), [("hs", (320, 0), None), ("x", (452.5, 0), None), ("body", (0, 0), "charge")], (80, 80))
    s.anim("pt_juqi", [("body", (lambda b, sl, d: ({"scale": K._scale([(0, 0.3, 0.3), (0.4, 1.2, 1.2), (0.5, 1, 1)])}, sl, 0.5))(*K.fade_in(0.2)), "charge")])
    flame = ({"scale": K._scale([(0, 0.05, 0.6), (0.15, 1, 1.1), (0.45, 1, 1)])},
             {"rgba": K._rgba([(0, "ffffffff"), (0.35, "ffffffff"), (0.5, "ffffff00")])}, 0.5)
    # the jet's bone sits at half its length, so its scale grows it from the flamer
    s.anim("penhuo_HS", [("hs", flame, "jet")])
    s.anims["penhuo_HS"]["bones"]["hs"]["translate"] = [{"time": 0, "x": -304, "y": 0}, {"time": 0.15, "x": 0, "y": 0}]
    s.anim("penhuo_X", [("x", flame, "jet_x")])
    s.anims["penhuo_X"]["bones"]["x"]["translate"] = [{"time": 0, "x": -430, "y": 0}, {"time": 0.15, "x": 0, "y": 0}]
    s.anim("peng", [("body", K.burst(0.35, 0.5, 1.5), "impact")])
    s.anim("yan", [("body", K.burst(0.6, 0.5, 2.0), "smoke")])
    out[("game/Paotai_huo", "game/Paotai_huo")] = (s.to_json(), fl)

    # Soup surface: a gentle wave, and a livelier one while it rises.
    sp = {"surface": E.soup_surface(720)}
    s = K.Skel(_regions(sp), [("body", (0, 0), "surface")], (720, 60))
    s.anim("daiji", [("body", ({"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1.0, "x": 20, "y": 2}, {"time": 2.0, "x": 0, "y": 0}]}, {}, 2.0), "surface")])
    s.anim("daiji2", [("body", ({"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.25, "x": 20, "y": 6}, {"time": 0.5, "x": 0, "y": 0}]}, {}, 0.5), "surface")])
    out[("game/tangkuai", "game/tangkuai")] = (s.to_json(), sp)

    # Dishes served to the judges ("guo_<judge>", one atlas for all): the
    # dish lands with a bounce ("shao2") and then steams ("shao").
    dishes = {f"dish_{j}": E.plated_dish(j) for j in range(0, 7)}
    dishes["steam"] = E.steam()
    first = True
    for j in range(0, 7):
        s = K.Skel(_regions(dishes), [("body", (0, 0), f"dish_{j}"), ("steam", (0, 70), None)], (120, 160))
        s.anim("shao2", [("body", K.pop(0.4, 1.15), f"dish_{j}")])
        s.anim("shao", [("body", K.idle(1.4), f"dish_{j}"),
                        ("steam", ({"translate": [{"time": 0, "x": 0, "y": -10}, {"time": 1.4, "x": 0, "y": 20}]},
                                   {"rgba": K._rgba([(0, "ffffff00"), (0.5, "ffffffc0"), (1.4, "ffffff00")])}, 1.4), "steam")])
        big = {n: resize(p, DISH_SCALE) for n, p in dishes.items()} if first else None
        out[(f"game/guo_{j}", "game/guo")] = (K.scaled(s.to_json(), DISH_SCALE), big)
        first = False

    # Serving puffs: a ring where the goal icon was, smoke where the dish lands.
    cs = {"ring": P.ring("#fff6a0", 120), "smoke": P.smoke()}
    s = K.Skel(_regions(cs), [("body", (0, 0), "ring")], (120, 120))
    s.anim("quan", [("body", K.burst(0.45, 0.3, 1.6), "ring")])
    s.anim("yan", [("body", K.burst(0.5, 0.5, 1.8), "smoke")])
    out[("game/caishouji", "game/caishouji")] = (s.to_json(), cs)
