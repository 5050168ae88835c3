"""Particle emitter settings for the board's effects."""


def plist(settings):
    rows = []
    for k, v in settings.items():
        if isinstance(v, str):
            rows.append(f"  <key>{k}</key><string>{v}</string>")
        elif isinstance(v, int):
            rows.append(f"  <key>{k}</key><integer>{v}</integer>")
        else:
            rows.append(f"  <key>{k}</key><real>{v}</real>")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' + "\n".join(rows) +
            "\n</dict>\n</plist>\n")


def emitter(texture, count, life, speed, size, colour, end_colour, duration=-1.0, angle_var=360.0, gravity=(0.0, 0.0),
            spread=(0.0, 0.0), end_size=-1.0, spin=(0.0, 0.0), additive=True):
    r, g, b, a = colour
    er, eg, eb, ea = end_colour
    return {
        "maxParticles": count, "duration": duration, "particleLifespan": life, "particleLifespanVariance": life * 0.3,
        "emitterType": 0, "angle": 90.0, "angleVariance": angle_var, "speed": speed, "speedVariance": speed * 0.3,
        "gravityx": gravity[0], "gravityy": gravity[1],
        "sourcePositionVariancex": spread[0], "sourcePositionVariancey": spread[1],
        "startParticleSize": size, "startParticleSizeVariance": size * 0.3, "finishParticleSize": end_size,
        "startColorRed": r, "startColorGreen": g, "startColorBlue": b, "startColorAlpha": a,
        "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0,
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": er, "finishColorGreen": eg, "finishColorBlue": eb, "finishColorAlpha": ea,
        "rotationStart": spin[0], "rotationEnd": spin[1],
        "blendFuncSource": 770, "blendFuncDestination": 1 if additive else 771,
        "textureFileName": texture,
    }


def all_particles():
    return {
        "particle/huoqiu.plist": plist(emitter("p_flame.png", 60, 0.4, 30.0, 26.0, (1, 0.8, 0.3, 1), (1, 0.2, 0, 0), spread=(4.0, 4.0), end_size=6.0)),
        "particle/xingxing.plist": plist(emitter("p_star.png", 24, 0.6, 90.0, 20.0, (1, 1, 0.7, 1), (1, 1, 1, 0), duration=0.2, spin=(0.0, 180.0), end_size=4.0)),
        "particle/hecheng.plist": plist(emitter("p_star.png", 30, 0.7, 120.0, 24.0, (1, 0.95, 0.5, 1), (1, 0.6, 0.2, 0), duration=0.2, spin=(0.0, 270.0), end_size=6.0)),
        "particle/xing_shou.plist": plist(emitter("p_star.png", 40, 0.5, 10.0, 22.0, (1, 1, 0.6, 1), (1, 0.8, 0.3, 0), spread=(3.0, 3.0), end_size=4.0)),
        "particle/paopao.plist": plist(emitter("p_bubble.png", 20, 0.6, 12.0, 18.0, (0.8, 0.95, 1, 0.9), (1, 1, 1, 0), spread=(6.0, 6.0), additive=False)),
        "particle/xing.plist": plist(emitter("p_star.png", 20, 0.5, 12.0, 16.0, (1, 0.95, 0.4, 1), (1, 1, 1, 0), spread=(6.0, 6.0), spin=(0.0, 180.0))),
        "particle/diandian.plist": plist(emitter("p_dot.png", 30, 0.5, 16.0, 10.0, (1, 1, 1, 1), (1, 0.9, 0.5, 0), spread=(8.0, 8.0))),
        "particle/xingxingshou.plist": plist(emitter("p_star.png", 40, 0.6, 8.0, 20.0, (1, 1, 0.8, 1), (1, 0.7, 0.2, 0), spread=(4.0, 4.0), end_size=2.0)),
        "particle/shuijing.plist": plist(emitter("p_star.png", 40, 0.6, 80.0, 22.0, (0.85, 0.6, 1, 1), (0.6, 0.2, 1, 0), duration=0.3, spin=(0.0, 180.0), end_size=4.0)),
        "particle/meishitianjiang.plist": plist(emitter("p_star.png", 80, 3.0, 60.0, 28.0, (1, 0.9, 0.4, 1), (1, 0.5, 0.8, 0), angle_var=40.0, gravity=(0.0, -60.0), spread=(360.0, 0.0), spin=(0.0, 360.0), additive=False)),
    }
