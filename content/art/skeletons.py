"""Skeleton documents (JSON export layout) with simple, lively motion."""
import math

# ---- motion presets: each returns (bone timelines, slot timelines, length) --

def _scale(keys):
    return [{"time": round(t, 3), "x": x, "y": y} for t, x, y in keys]


def _rgba(keys):
    return [{"time": round(t, 3), "color": c} for t, c in keys]


def _alpha(a):
    return "ffffff%02x" % max(0, min(255, int(a * 255)))


def idle(d=1.2):
    return {"scale": _scale([(0, 1, 1), (d / 2, 1.03, 0.97), (d, 1, 1)])}, {}, d


def bounce(d=0.3):
    return {"scale": _scale([(0, 1, 1), (d * 0.3, 1.14, 0.84), (d * 0.65, 0.94, 1.06), (d, 1, 1)])}, {}, d


def nudge(direction, d=0.35):
    # 0 up, 1 down, 2 left, 3 right, 4..7 diagonals (screen y up in skeleton space)
    vec = {0: (0, 1), 1: (0, -1), 2: (-1, 0), 3: (1, 0), 4: (-1, 1), 5: (1, 1), 6: (-1, -1), 7: (1, -1)}[direction]
    dx, dy = vec[0] * 14, vec[1] * 14
    return {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": d * 0.4, "x": dx, "y": dy},
                          {"time": d * 0.7, "x": -dx * 0.3, "y": -dy * 0.3}, {"time": d, "x": 0, "y": 0}]}, {}, d


def pop(d=0.35, peak=1.2):
    return ({"scale": _scale([(0, 0.2, 0.2), (d * 0.6, peak, peak), (d, 1, 1)])},
            {"rgba": _rgba([(0, _alpha(0)), (d * 0.4, _alpha(1))])}, d)


def burst(d=0.5, start=0.6, end=1.8):
    return ({"scale": _scale([(0, start, start), (d, end, end)])},
            {"rgba": _rgba([(0, _alpha(1)), (d * 0.5, _alpha(0.9)), (d, _alpha(0))])}, d)


def fade_out(d=0.4):
    return ({"scale": _scale([(0, 1, 1), (d, 0.6, 0.6)])}, {"rgba": _rgba([(0, _alpha(1)), (d, _alpha(0))])}, d)


def fade_in(d=0.4):
    return {}, {"rgba": _rgba([(0, _alpha(0)), (d, _alpha(1))])}, d


def spin(d=1.0, turns=1):
    return {"rotate": [{"time": 0, "value": 0}, {"time": d / 2, "value": -180 * turns}, {"time": d, "value": -360 * turns}]}, {}, d


def pulse(d=0.8, amount=0.12):
    return ({"scale": _scale([(0, 1, 1), (d / 2, 1 + amount, 1 + amount), (d, 1, 1)])},
            {"rgba": _rgba([(0, _alpha(1)), (d / 2, _alpha(0.75)), (d, _alpha(1))])}, d)


def shake(d=0.5, angle=8):
    ks = [0, -angle, angle, -angle * 0.6, angle * 0.6, 0]
    return {"rotate": [{"time": round(d * i / 5, 3), "value": v} for i, v in enumerate(ks)]}, {}, d


def sway(d=1.6, angle=5):
    return {"rotate": [{"time": 0, "value": -angle}, {"time": d / 2, "value": angle}, {"time": d, "value": -angle}]}, {}, d


def hop(d=0.6, height=30):
    return ({"translate": [{"time": 0, "x": 0, "y": 0}, {"time": d * 0.4, "x": 0, "y": height}, {"time": d * 0.8, "x": 0, "y": 0},
                           {"time": d, "x": 0, "y": 0}],
             "scale": _scale([(0, 1, 1), (d * 0.8, 1.1, 0.9), (d, 1, 1)])}, {}, d)


def enter_from(dx, dy, d=0.6):
    return ({"translate": [{"time": 0, "x": dx, "y": dy}, {"time": d * 0.8, "x": -dx * 0.05, "y": -dy * 0.05},
                           {"time": d, "x": 0, "y": 0}]},
            {"rgba": _rgba([(0, _alpha(0)), (d * 0.4, _alpha(1))])}, d)


def fly(dx, dy, d=1.2):
    return ({"translate": [{"time": 0, "x": -dx, "y": -dy}, {"time": d, "x": dx, "y": dy}]},
            {"rgba": _rgba([(0, _alpha(0)), (d * 0.2, _alpha(1)), (d * 0.8, _alpha(1)), (d, _alpha(0))])}, d)


def grow_y(d=0.4):
    return ({"scale": _scale([(0, 1, 0.1), (d * 0.5, 1, 1.1), (d, 1, 1)])}, {"rgba": _rgba([(0, _alpha(1)), (d * 0.7, _alpha(1)), (d, _alpha(0))])}, d)


def sweep(d=0.4):
    return ({"scale": _scale([(0, 0.1, 1), (d * 0.5, 1, 1), (d, 1.1, 0.2)])},
            {"rgba": _rgba([(0, _alpha(1)), (d * 0.6, _alpha(1)), (d, _alpha(0))])}, d)


def hold(d=0.5):
    return {"scale": _scale([(0, 1, 1), (d, 1, 1)])}, {}, d


def close_in(side, d=0.8):
    # clouds slide from off-screen to the centre (side -1 left, +1 right)
    return ({"translate": [{"time": 0, "x": side * 700, "y": 0}, {"time": d, "x": side * 120, "y": 0}]},
            {}, d)


def open_out(side, d=0.8):
    return ({"translate": [{"time": 0, "x": side * 120, "y": 0}, {"time": d, "x": side * 760, "y": 0}]},
            {"rgba": _rgba([(0, _alpha(1)), (d, _alpha(0.6))])}, d)


# ---- document building ----------------------------------------------------

class Skel:
    """slots: list of (slot name, bone position (x, y), default region or None)."""

    def __init__(self, regions, slots, size=(80, 80)):
        self.regions = regions  # region name -> (w, h)
        self.slots = slots
        self.size = size
        self.anims = {}
        self.skins = {}
        self.events = {}
        self.boxes = {}
        self.attachment_names = {}  # slot -> attachment key used by skins

    def anim(self, name, parts, events=()):
        """parts: list of (slot, motion tuple, region or None)."""
        bones, slots, length = {}, {}, 0
        for slot, (bt, st, d), region in parts:
            if bt:
                bones[slot] = bt
            sl = dict(st)
            if region is not None:
                sl["attachment"] = [{"time": 0, "name": region}]
            if sl:
                slots[slot] = sl
            length = max(length, d)
        a = {}
        if bones:
            a["bones"] = bones
        if slots:
            a["slots"] = slots
        if events:
            a["events"] = [{"time": round(t, 3), "name": e, "int": i} for i, (t, e) in enumerate(events)]
            length = max(length, max(t for t, _ in events))
        # every animation hides the slots it does not use, so that one
        # skeleton can hold many looks
        used = {p[0] for p in parts}
        for slot, _, _ in self.slots:
            if slot not in used:
                a.setdefault("slots", {})[slot] = {"attachment": [{"time": 0, "name": None}]}
        self.anims[name] = a
        return self

    def to_json(self):
        w, h = self.size
        bones = [{"name": "root"}]
        for slot, (x, y), _ in self.slots:
            bones.append({"name": slot, "parent": "root", "x": x, "y": y})
        slots = []
        for slot, _, region in self.slots:
            s = {"name": slot, "bone": slot, "color": "ffffffff"}
            key = self.attachment_names.get(slot, region)
            if key:
                s["attachment"] = key
            slots.append(s)
        default = {}
        for slot, _, _ in self.slots:
            att = {}
            for r, (rw, rh) in self.regions.items():
                att[r] = {"width": rw, "height": rh}
            if slot in self.attachment_names:
                base = self.skins_default.get(slot)
                rw, rh = self.regions[base]
                att[self.attachment_names[slot]] = {"name": base, "width": rw, "height": rh}
            default[slot] = att
        for slot, verts in self.boxes.items():
            default.setdefault(slot, {})[slot + "_box"] = {"type": "boundingbox", "vertexCount": len(verts) // 2,
                                                           "vertices": verts}
        skins = [{"name": "default", "attachments": default}]
        for name, per_slot in self.skins.items():
            att = {}
            for slot, region in per_slot.items():
                rw, rh = self.regions[region]
                att[slot] = {self.attachment_names[slot]: {"name": region, "width": rw, "height": rh}}
            skins.append({"name": name, "attachments": att})
        doc = {"skeleton": {"spine": "4.1", "x": -w / 2, "y": -h / 2, "width": w, "height": h},
               "bones": bones, "slots": slots, "skins": skins,
               "events": {e: {"int": 0} for e in sorted(self.events)} or {},
               "animations": self.anims}
        if not doc["events"]:
            del doc["events"]
        return doc

    def with_skins(self, slot, key, default_region, skins):
        self.attachment_names[slot] = key
        self.skins_default = getattr(self, "skins_default", {})
        self.skins_default[slot] = default_region
        self.skins.update({n: {slot: r} for n, r in skins.items()})
        return self


def scaled(doc, factor):
    """A skeleton document drawn `factor` times larger: for skeletons that the
    game shows at a small scale (heroes at 0.33, judges at 0.4), so that their
    pictures stay sharp. Pictures of its atlas must be resized alike."""
    f = factor
    sk = doc["skeleton"]
    for k in ("x", "y", "width", "height"):
        sk[k] = sk[k] * f
    for b in doc["bones"]:
        for k in ("x", "y"):
            if k in b:
                b[k] = b[k] * f
    for skin in doc["skins"]:
        for atts in skin["attachments"].values():
            for a in atts.values():
                for k in ("x", "y"):
                    if k in a:
                        a[k] = a[k] * f
                if a.get("type") == "boundingbox":
                    a["vertices"] = [v * f for v in a["vertices"]]
                else:
                    for k in ("width", "height"):
                        if k in a:
                            a[k] = round(a[k] * f)
    for anim in doc["animations"].values():
        for timelines in anim.get("bones", {}).values():
            for key in timelines.get("translate", []):
                key["x"] = key.get("x", 0) * f
                key["y"] = key.get("y", 0) * f
    return doc
