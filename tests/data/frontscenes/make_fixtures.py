#!/usr/bin/env python3
"""Writes the small skeletons the front-scene tests play: the clouds, the
cover's picture and the comic, each with animations of known length, and a
"bare" set whose skeletons lack the animations the scenes ask for."""
import json
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
PNG = os.path.join(HERE, "..", "skeleton", "yunduo.png")


def atlas(page):
    return (f"{page}\nsize: 64,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
            "part\n  rotate: false\n  xy: 0, 0\n  size: 30, 20\n  orig: 30, 20\n  offset: 0, 0\n  index: -1\n")


def skeleton(animations):
    return {
        "skeleton": {"spine": "4.1", "width": 200, "height": 100},
        "bones": [{"name": "root"}, {"name": "part", "parent": "root"}],
        "slots": [{"name": "part", "bone": "part", "attachment": "part"}],
        "skins": [{"name": "default", "attachments": {"part": {"part": {"width": 30, "height": 20}}}}],
        "animations": {
            name: {"bones": {"part": {"translate": [{"time": 0}, {"time": seconds, "x": 10}]}}}
            for name, seconds in animations.items()
        },
    }


def write(folder, base, animations):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, base + ".json"), "w") as f:
        json.dump(skeleton(animations), f, indent=1)
    with open(os.path.join(folder, base + ".atlas"), "w") as f:
        f.write(atlas(base + ".png"))
    shutil.copyfile(PNG, os.path.join(folder, base + ".png"))


COVER = {n: 1.0 for n in ["beijing", "liuxing", "liuxing2", "biaoti", "ren_1", "xiongmao", "cai",
                          "cai_guang", "xingxing"]}
write(os.path.join(HERE, "full"), "yunduo", {"sankai_he": 0.5, "sankai_1": 0.5})
write(os.path.join(HERE, "full"), "manhua", {"dongzuo": 2.0})
write(os.path.join(HERE, "full", "extres"), "fengmian_2", COVER)
write(os.path.join(HERE, "bare"), "yunduo", {"piao": 1.0})
write(os.path.join(HERE, "bare"), "manhua", {"piao": 1.0})
# Two pictures of the cover, so that the tests see them come and go.
for picture in ["gg_cover.png", "enter.png"]:
    shutil.copyfile(PNG, os.path.join(HERE, "full", "extres", picture))
# The cover music in one of the formats the content ships.
os.makedirs(os.path.join(HERE, "full", "audio", "audio_bgm"), exist_ok=True)
shutil.copyfile(os.path.join(HERE, "..", "audio", "theme.ogg"), os.path.join(HERE, "full", "audio", "audio_bgm", "cover.ogg"))
