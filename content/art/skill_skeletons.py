"""Skeletons of the heroes' active skills and the in-play boosters (folder
skill/): the eliminate beams, the freeze frost, the shuffle glisten, the
restore swirl and the booster burst."""
import pictures as P
import skeletons as K
from svgkit import doc, linear, radial, regions_of


def _frost(stage):
    """Frost over the whole board, thicker with each stage of the freeze."""
    op = {1: 0.25, 2: 0.4, 3: 0.55}[stage]
    body = f'<rect width="720" height="720" rx="30" fill="#bfeaff" fill-opacity="{op}"/>'
    for i in range(stage * 6):
        x, y = (i * 137) % 700 + 10, (i * 251) % 700 + 10
        body += (f'<path d="M{x} {y - 18} V{y + 18} M{x - 16} {y - 9} L{x + 16} {y + 9} M{x - 16} {y + 9} L{x + 16} {y - 9}" '
                 'stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
    return doc(720, 720, body)


def _beam_cross():
    d = linear("g", [(0, "#ff4a1a00"), (0.5, "#ffd0a0"), (1, "#ff4a1a00")], x2="0", y2="1")
    return doc(720, 400, '<rect y="120" width="720" height="160" fill="url(#g)"/>'
                         '<rect y="190" width="720" height="20" rx="10" fill="#ffffff" opacity="0.8"/>', d)


def _swirl():
    d = radial("g", [(0, "#ffffff"), (0.4, "#d8a6ff"), (1, "#8a2fd000")], cx="50%", cy="50%", r="50%")
    body = '<circle cx="200" cy="200" r="200" fill="url(#g)"/>'
    for a in range(0, 360, 45):
        body += (f'<path d="M200 200 Q260 120 200 30" stroke="#ffffff" stroke-width="8" fill="none" opacity="0.7" '
                 f'stroke-linecap="round" transform="rotate({a} 200 200)"/>')
    return doc(400, 400, body, d)


def build(out):
    # Eliminate area (red hero): a 9 x 5 blast of beams across the board.
    hs = {"beam": _beam_cross(), "flash": P.glow("#ffb02e", 400)}
    s = K.Skel(regions_of(hs), [("back", (0, 0), None), ("body", (0, 0), "beam")], (720, 400))
    s.anim("9x5_1", [("body", K.sweep(0.6), "beam"), ("back", K.burst(0.6, 0.4, 1.8), "flash")])
    out[("skill/hong_se", "skill/hong_se")] = (s.to_json(), hs)

    # Freeze (blue hero): frost settles in three stages; the slot "ice_3"
    # shows the frost of the freeze counter ("ice_1".."ice_3").
    ls = {f"frost_{k}": _frost(k) for k in (1, 2, 3)}
    s = K.Skel(regions_of(ls), [("ice_3", (0, 0), None)], (720, 720))
    for k in (1, 2, 3):
        s.anim(f"0{k}", [("ice_3", K.fade_in(0.4) if k == 1 else K.pulse(0.5, 0.03), f"ice_{k}")])
    doc_ = s.to_json()
    # attachment names "ice_k" pointing at the frost regions
    doc_["skins"][0]["attachments"]["ice_3"] = {
        f"ice_{k}": {"name": f"frost_{k}", "width": 720, "height": 720} for k in (1, 2, 3)}
    out[("skill/lan_se", "skill/lan_se")] = (doc_, ls)

    # Shuffle (yellow hero): a flash over the board, a glisten on each tile.
    hd = {"board": P.glow("#fff6a0", 720), "glint": P.spark()}
    s = K.Skel(regions_of(hd), [("body", (0, 0), "board")], (720, 720))
    s.anim("zhuti", [("body", K.burst(0.8, 0.6, 1.2), "board")])
    s.anim("sd_icon", [("body", K.spin(0.5, 0.5), "glint")])
    out[("skill/huangse_dazhao2", "skill/huangse_dazhao2")] = (s.to_json(), hd)

    # Restore (purple hero): a swirl; "shijian" when the old board comes
    # back, "shijian2" as the swirl fades.
    zs = {"swirl": _swirl()}
    s = K.Skel(regions_of(zs), [("body", (0, 0), "swirl")], (400, 400))
    s.events = {"shijian", "shijian2"}
    s.anim("animation", [("body", (lambda b, sl, d: ({**K.spin(1.2)[0], **b}, sl, 1.2))(*K.burst(1.2, 0.6, 2.2)), "swirl")],
           events=[(0.5, "shijian"), (1.0, "shijian2")])
    out[("skill/zi_se", "skill/zi_se")] = (s.to_json(), zs)

    # A booster used: a ring bursts where its icon appears.
    dj = {"ring": P.ring("#ffe94d", 160), "glow": P.glow("#ffffff", 160)}
    s = K.Skel(regions_of(dj), [("back", (0, 0), "glow"), ("body", (0, 0), "ring")], (160, 160))
    s.anim("shiyong", [("back", K.pulse(0.6, 0.3), "glow"), ("body", K.burst(0.6, 0.4, 1.6), "ring")])
    # the start panel's booster slots: idle glow, appearing, picked, and the
    # start button's flash when the tickets arrive
    s.anim("daiji", [("back", K.pulse(1.2, 0.08), "glow")])
    s.anim("shengcheng", [("back", K.pop(0.3, 1.2), "glow")])
    s.anim("baokai", [("body", K.burst(0.4, 0.6, 1.4), "ring")])
    s.anim("Kaishi", [("back", K.burst(0.5, 0.5, 2.0), "glow")])
    out[("skill/daoju", "skill/daoju")] = (s.to_json(), dj)
