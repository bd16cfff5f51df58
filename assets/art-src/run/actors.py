"""The four pilots, their cannons, their shots and the drawn skill attacks (bombers, lightning)."""

import math
import random

from svgkit import (BRASS, SKIN, WHITE, C, Doc, E, P, R, darken, f2, frame, ink, lighten, poly, smooth, star_points)

# Silhouette first: Rex has a flying cap and a long scarf, Luna two big pigtails,
# Blaze a crown of flame-spiky hair and a broad build, Volt a tall antenna helmet.
ACTORS = [
    dict(hair="#6D4C41", coat="#D84315", coat2="#FFB74D", pants="#5D4037", style="cap",
         cannon=(BRASS, "#C0392B"), shot=("#FFF59D", "#FF9800", "#E65100")),
    dict(hair="#9575CD", coat="#EC407A", coat2="#FCE4EC", pants="#6A1B9A", style="pigtails",
         cannon=("#E0E0E0", "#EC407A"), shot=("#FFFFFF", "#FF80AB", "#C2185B")),
    dict(hair="#FF7043", coat="#2E7D32", coat2="#A5D6A7", pants="#37474F", style="spiky",
         cannon=("#607D8B", "#FF7043"), shot=("#FFE0B2", "#FF5722", "#BF360C")),
    dict(hair="#37474F", coat="#1565C0", coat2="#FFEB3B", pants="#263238", style="helmet",
         cannon=("#5C6BC0", "#FFEB3B"), shot=("#FFFFFF", "#40C4FF", "#01579B")),
]

FW, FH = 110, 140  # pilot frame
FEET = 136


def _limb(d, pts, color, width):
    d.line(pts, ink(color), width + 3)
    d.line(pts, color, width)


def _mouth(d, x, y, kind, s=1.0):
    o = "#5D2A2A"
    if kind == "smile":
        d.path("M%s %s Q%s %s %s %s" % (f2(x - 6 * s), f2(y - 1), f2(x), f2(y + 5 * s), f2(x + 6 * s), f2(y - 2)), stroke=o, sw=2)
    elif kind == "grin":
        d.path("M%s %s Q%s %s %s %s Z" % (f2(x - 7 * s), f2(y - 2), f2(x), f2(y + 8 * s), f2(x + 7 * s), f2(y - 3)),
               fill="#8E2B2B", stroke=o, sw=1.8)
    elif kind == "o":
        d.flat(E(x, y + 1, 4 * s, 5 * s), "#8E2B2B", o, 1.8)
    elif kind == "wobble":
        d.path("M%s %s Q%s %s %s %s Q%s %s %s %s" % (f2(x - 7), f2(y + 2), f2(x - 3.5), f2(y - 2), f2(x), f2(y + 2),
                                                      f2(x + 3.5), f2(y + 6), f2(x + 7), f2(y + 2)), stroke=o, sw=2)


def _spiral_eye(d, cx, cy, r, phase):
    pts = []
    for i in range(28):
        a = i * 0.5 + phase
        rr = r * i / 28
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.flat(C(cx, cy, r), WHITE, "#3A2A2A", 1.5)
    d.line(pts, "#3A2A2A", 1.6)


def _squeeze_eye(d, cx, cy, r, left):
    k = -1 if left else 1
    d.line([(cx - r * 0.8 * k, cy - r * 0.7), (cx + r * 0.6 * k, cy), (cx - r * 0.8 * k, cy + r * 0.7)], "#3A2A2A", 2.6)


def pilot(d, a, t=0.0, lean=0.0, drop=0.0, eyes="open", blink=0.0, mouth="smile", arm=0.0, wind=1.0, bob=0.0, shift=0.0, scale=1.0):
    """One pilot pose. t is the loop phase 0..1 (hair, scarf and antenna move with it)."""
    A = ACTORS[a]
    coat, hair = A["coat"], A["hair"]
    style = A["style"]
    wave = math.sin(2 * math.pi * t)
    wave2 = math.sin(2 * math.pi * t + 1.3)
    d.open("translate(%s %s) rotate(%s 38 %s) translate(38 %s) scale(%s) translate(-38 -%s)"
           % (f2(shift), f2(drop + bob), f2(lean), FEET, FEET, f2(scale), FEET))

    hx, hy, hr = 40, 44, 26
    if style == "spiky":
        hx, hy, hr = 40, 46, 25
    # ---- behind the body: scarf, pigtails, bandana tails
    if style == "cap":
        sc = "#E53935"
        tip = [(2, 60 + 6 * wave * wind), (-4, 70 + 5 * wave2 * wind)]
        d.blob(P("M26 66 C16 %s 8 %s %s %s L%s %s C12 %s 18 76 28 76 Z"
                 % (f2(62 + 4 * wave * wind), f2(60 + 6 * wave * wind), f2(tip[0][0]), f2(tip[0][1]),
                    f2(tip[1][0] + 6), f2(tip[1][1]), f2(74 + 5 * wave2 * wind))), sc, sw=2.2)
    if style == "pigtails":
        for side, (px, py) in enumerate([(14, 40), (62, 34)]):
            sway = wave * wind * (4 if side == 0 else 3)
            if side == 0:
                pts = [(px + 4, py - 8), (px - 8, py - 2 + sway * 0.3), (px - 14, py + 16 + sway), (px - 10, py + 34 + sway * 1.4),
                       (px - 2, py + 30 + sway), (px - 2, py + 12 + sway * 0.5), (px + 6, py + 4)]
            else:
                pts = [(px - 4, py - 10), (px + 10, py - 6 + sway * 0.3), (px + 16, py + 8 + sway), (px + 14, py + 26 + sway * 1.4),
                       (px + 8, py + 22 + sway), (px + 6, py + 6 + sway * 0.5), (px - 2, py)]
            d.blob(smooth(pts), hair, sw=2.2)
        # long back hair
        d.blob(smooth([(18, 40), (16, 62), (28, 74), (52, 74), (62, 60), (60, 40)]), darken(hair, 0.1), sw=2.2, hl=False)
    if style == "spiky":
        for k, yy in enumerate((34, 40)):
            w = wave * wind * (3 + k)
            d.blob(poly([(18, yy - 2), (4, yy - 6 + w), (2, yy + 2 + w), (18, yy + 4)]), "#43A047", sw=2)

    # ---- legs and boots
    pants = A["pants"]
    _limb(d, [(31, 106), (29, 128)], pants, 9)
    _limb(d, [(45, 106), (48, 128)], darken(pants, 0.1), 9)
    boot = "#4E342E" if style != "helmet" else "#263238"
    d.blob(R(21, 126, 15, 10, 4), boot, sw=2, hl=False)
    d.blob(R(42, 126, 16, 10, 4), boot, sw=2, hl=False)

    # ---- back arm
    _limb(d, [(24, 80), (18, 96)], darken(coat, 0.15), 7)

    # ---- torso
    if style == "spiky":
        torso = smooth([(16, 76), (40, 68), (62, 76), (62, 104), (40, 112), (16, 104)])
    elif style == "pigtails":
        torso = smooth([(22, 72), (40, 68), (56, 72), (64, 108), (40, 114), (16, 108)])
    else:
        torso = smooth([(20, 74), (40, 68), (58, 74), (58, 106), (40, 112), (20, 106)])
    d.blob(torso, coat, sw=2.5)
    c2 = A["coat2"]
    if style == "cap":
        d.line([(40, 72), (40, 108)], darken(coat, 0.3), 2)
        d.flat(C(44, 82, 2), BRASS, ink(BRASS), 1)
        d.flat(C(44, 94, 2), BRASS, ink(BRASS), 1)
        d.blob(R(20, 98, 38, 6, 2), "#5D4037", sw=1.5, hl=False)
    elif style == "pigtails":
        d.blob(poly([(24, 72), (40, 86), (56, 72), (50, 69), (40, 78), (30, 69)]), WHITE, sw=1.8, outline=ink(coat), hl=False)
        d.flat(C(40, 84, 3), "#FFEB3B", ink("#FFEB3B"), 1)
        d.flat(R(37, 90, 6, 14, 1), WHITE, ink(coat), 1.5)
        d.flat(R(33, 94, 14, 6, 1), WHITE, ink(coat), 1.5)
    elif style == "spiky":
        d.blob(poly([(26, 72), (40, 84), (54, 72), (50, 70), (40, 78), (30, 70)]), c2, sw=1.5, hl=False)
        d.blob(R(16, 96, 46, 7, 3), "#3E2723", sw=1.5, hl=False)
        d.flat(R(36, 95, 9, 9, 2), BRASS, ink(BRASS), 1.5)
    else:
        d.flat(poly([(44, 76), (36, 90), (42, 90), (36, 104), (50, 86), (43, 86), (48, 76)]), c2, ink(c2), 1.5)

    # ---- head
    if style == "pigtails":
        pass
    d.blob(C(hx, hy, hr), SKIN, sw=2.5, outline="#8D5A3B")
    d.blob(E(hx - 15, hy + 4, 5, 7), darken(SKIN, 0.08), sw=2, outline="#8D5A3B", hl=False)
    d.flat(E(hx + 11, hy + 10, 5, 3), "#FF8A80", opacity=0.6)
    ex1, ex2, ey = hx + 4, hx + 17, hy + 1
    if eyes == "open":
        d.eye(ex1, ey, 5.5, look=(0.35, 0.05), blink=blink)
        d.eye(ex2, ey - 1, 4.8, look=(0.35, 0.05), blink=blink)
    elif eyes == "squeeze":
        _squeeze_eye(d, ex1, ey, 5, True)
        _squeeze_eye(d, ex2, ey, 5, False)
    elif eyes == "spiral":
        _spiral_eye(d, ex1, ey, 5.5, t * 6)
        _spiral_eye(d, ex2, ey - 1, 4.8, t * 6 + 1)
    elif eyes == "wide":
        d.eye(ex1, ey, 6.2, look=(0.0, -0.1))
        d.eye(ex2, ey - 1, 5.4, look=(0.0, -0.1))
    if eyes == "open" and blink < 0.5:
        if style == "spiky":  # Blaze: thick determined brows
            d.line([(ex1 - 6, ey - 9), (ex1 + 5, ey - 6.5)], "#8C2A0B", 3)
            d.line([(ex2 - 4, ey - 7.5), (ex2 + 6, ey - 9.5)], "#8C2A0B", 3)
        elif style == "pigtails":  # Luna: lashes
            for ex, r in ((ex1, 5.5), (ex2, 4.8)):
                d.line([(ex + r * 0.7, ey - r * 0.9), (ex + r * 1.3, ey - r * 1.4)], "#3A2A2A", 1.6)
                d.line([(ex + r * 0.2, ey - r * 1.15), (ex + r * 0.5, ey - r * 1.8)], "#3A2A2A", 1.6)
    _mouth(d, hx + 12, hy + 14, mouth)

    # ---- hair and headgear
    if style == "cap":
        cap = "#8D6E63"
        d.blob(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
                 % (hx - 27, hy + 2, hx - 28, hy - 30, hx + 26, hy - 36, hx + 28, hy - 6,
                    hx + 10, hy - 14, hx - 10, hy - 12, hx - 20, hy + 2)), cap, sw=2.5)
        d.blob(R(hx - 25, hy - 2, 10, 20, 4), cap, sw=2, hl=False)  # ear flap
        d.line([(hx - 22, hy - 14), (hx + 27, hy - 16)], "#4E342E", 4)
        for gx in (hx + 6, hx + 19):
            d.flat(C(gx, hy - 16, 6.5), "#B0BEC5", "#37474F", 2)
            d.flat(C(gx, hy - 16, 4), "#81D4FA", None)
            d.flat(C(gx - 1.5, hy - 17.5, 1.5), WHITE, None)
    elif style == "pigtails":
        d.blob(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
                 % (hx - 27, hy + 6, hx - 30, hy - 30, hx + 24, hy - 34, hx + 27, hy - 4,
                    hx + 20, hy - 12, hx + 10, hy - 14, hx + 4, hy - 8,
                    hx - 4, hy - 14, hx - 16, hy - 10, hx - 20, hy + 6)), hair, sw=2.5)
        for (bx, by) in ((hx - 20, hy - 18), (hx + 20, hy - 22)):
            d.flat(C(bx, by, 4.5), "#FFEB3B", ink("#FFEB3B"), 1.5)
        d.flat(poly(star_points(hx + 20, hy - 22, 6, 2.6)), "#FFF176", ink("#FFEB3B"), 1.2)
    elif style == "spiky":
        flick = 2 * math.sin(2 * math.pi * t * 2)
        spikes = [(hx - 26, hy + 2), (hx - 34, hy - 16 + flick), (hx - 18, hy - 18), (hx - 22, hy - 34 - flick),
                  (hx - 6, hy - 26), (hx - 2, hy - 40 + flick), (hx + 8, hy - 26), (hx + 20, hy - 36 - flick),
                  (hx + 20, hy - 20), (hx + 34, hy - 22 + flick), (hx + 26, hy - 6), (hx + 14, hy - 12),
                  (hx - 2, hy - 10), (hx - 14, hy - 6)]
        d.blob(poly(spikes), hair, sw=2.5, outline="#8C2A0B")
        d.blob(R(hx - 25, hy - 17, 50, 8, 3), "#43A047", sw=2, hl=False)
        d.flat(C(hx - 24, hy - 13, 4), "#43A047", ink("#43A047"), 1.5)
    else:  # helmet with antenna
        glow = 0.5 + 0.5 * math.sin(2 * math.pi * t)
        ax = hx + 4 + 2 * math.sin(2 * math.pi * t)
        d.line([(hx + 2, hy - 24), (ax, hy - 34)], "#37474F", 3)
        d.flat(C(ax, hy - 36, 5 + 2 * glow), "#FFF59D", opacity=0.35 + 0.3 * glow)
        d.blob(C(ax, hy - 36, 4.5), "#FFEB3B", sw=1.8)
        d.blob(P("M%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z"
                 % (hx - 28, hy + 6, hx - 30, hy - 34, hx + 28, hy - 36, hx + 28, hy - 4,
                    hx + 26, hy - 4, hx + 10, hy - 10, hx - 14, hy - 6, hx - 18, hy + 10)), coat, sw=2.5)
        d.flat(poly([(hx - 10, hy - 26), (hx - 2, hy - 14), (hx - 8, hy - 14), (hx, hy - 2), (hx - 16, hy - 18),
                     (hx - 10, hy - 18)]), "#FFEB3B", ink("#FFEB3B"), 1.2)
        d.flat(P("M%s %s L%s %s L%s %s L%s %s Z" % (hx + 2, hy - 12, hx + 28, hy - 14, hx + 28, hy - 4, hx + 4, hy - 5)),
               "#80DEEA", "#006064", 1.8, opacity=0.9)
        d.blob(C(hx - 20, hy + 2, 6), "#FFEB3B", sw=1.8, hl=False)

    # ---- front arm, reaching for the cannon grip
    sx, sy = 50, 80
    hxx, hyy = 62 + 2 * math.cos(math.radians(arm)), 94 - 6 * math.sin(math.radians(arm))
    _limb(d, [(sx, sy), ((sx + hxx) / 2 + 2, (sy + hyy) / 2 + 5), (hxx, hyy)], coat, 7)
    d.blob(C(hxx + 1, hyy, 4.5), SKIN, sw=1.8, outline="#8D5A3B", hl=False)
    d.close()


def _stars(d, cx, cy, n, r, phase, color="#FFEB3B"):
    for i in range(n):
        a = 2 * math.pi * (i / n + phase)
        x, y = cx + r * math.cos(a), cy + 0.4 * r * math.sin(a)
        d.flat(poly(star_points(x, y, 5, 2.2)), color, ink(color), 1.2)


def pilots():
    for a in range(4):
        sheet = "actor%d" % a
        for i in range(12):
            t = i / 12.0
            d = Doc(FW, FH)
            blink = {9: 0.55, 10: 1.0, 11: 0.4}.get(i, 0.0)
            bob = 2.2 * math.sin(2 * math.pi * t)
            pilot(d, a, t=t, bob=bob, blink=blink, arm=6 * math.sin(2 * math.pi * t + 0.5),
                  mouth="smile" if i % 6 < 5 else "grin")
            frame(sheet, "actor_actor%d_stand%d.png" % (a, i), d)
        d = Doc(FW, FH)
        pilot(d, a, t=0.3, lean=-12, drop=2, eyes="squeeze", mouth="o", arm=30, wind=2.0, shift=9)
        for k, (x, y, s) in enumerate([(80, 18, 9), (92, 40, 6), (74, 6, 5)]):
            d.flat(poly(star_points(x, y, s, s * 0.45, 4, rot=k * 20)), "#FFEB3B", "#F57F17", 1.5)
        frame(sheet, "actor_actor%d_hit0.png" % a, d)
        for n in range(5):
            p = n / 4.0
            d = Doc(FW, FH)
            lean = -8 - 56 * p * p
            eyes = "wide" if n == 0 else "spiral"
            mouth = "o" if n == 0 else "wobble"
            d.open(opacity=1.0 - 0.35 * max(0, p - 0.5) * 2)
            pilot(d, a, t=n * 0.2, lean=lean, drop=2 * p, eyes=eyes, mouth=mouth, arm=60 * p, wind=0.6,
                  shift=50 * p, scale=1 - 0.18 * p)
            d.close()
            if n > 0:
                _stars(d, 36 + 10 * p, 22 + 56 * p * p, 3, 16, p * 0.9)
            if n >= 2:
                for k in range(n - 1):  # puffs of dust where the pilot lands
                    d.flat(C(60 + 16 * k, 132 - 3 * k - 4 * p, 3 + 1.5 * k), "#CFD8DC", "#90A4AE", 1.2, opacity=0.85)
            frame(sheet, "actor_actor%d_difeat%d.png" % (a, n), d)


def cannons():
    for a in range(4):
        sheet = "actor%d" % a
        metal, accent = ACTORS[a]["cannon"]
        # front ring: a thick collar seen end-on
        d = Doc(40, 40)
        d.blob(C(20, 20, 17), metal, sw=2.5)
        d.blob(C(20, 20, 10), accent, sw=2)
        d.flat(C(20, 20, 5), darken(accent, 0.55), None)
        for k in range(6 if a != 2 else 4):
            ang = 2 * math.pi * k / (6 if a != 2 else 4) + 0.5
            d.flat(C(20 + 13.5 * math.cos(ang), 20 + 13.5 * math.sin(ang), 1.6), lighten(metal, 0.5), ink(metal), 1)
        frame(sheet, "actor_cannon%d_0.png" % a, d)
        # barrel, pointing right
        d = Doc(90, 24)
        if a == 0:
            shape = P("M2 6 L70 4 L70 20 L2 18 Z")
        elif a == 1:
            shape = P("M2 7 C30 4 50 4 72 7 L72 17 C50 20 30 20 2 17 Z")
        elif a == 2:
            shape = P("M2 4 L72 6 L72 18 L2 20 Z")
        else:
            shape = R(2, 7, 70, 10, 5)
        d.blob(shape, metal, sw=2.2, hl_size=(0.35, 0.12))
        for x in (18, 40) if a != 3 else (14, 30, 46):
            d.flat(R(x, 4 if a != 3 else 6, 6, 16 if a != 3 else 12, 2), accent, ink(accent), 1.5)
        d.blob(R(70, 2, 16, 20, 4), accent if a != 0 else BRASS, sw=2.2, hl=False)
        d.flat(R(83, 7, 4, 10, 1.5), "#263238", None)
        if a == 3:
            d.flat(poly([(52, 8), (60, 12), (56, 12), (64, 17), (54, 13), (58, 13)]), "#FFEB3B", "#F57F17", 1)
        frame(sheet, "actor_cannon%d_1.png" % a, d)
        # base: a pivot mount with a wheel or a pedestal, per actor
        d = Doc(60, 50)
        wood = "#A0522D"
        if a in (0, 2):
            d.blob(P("M6 46 L12 22 L48 22 L54 46 Z"), wood if a == 0 else "#546E7A", sw=2.5)
            for x in (18, 30, 42):
                d.line([(x, 26), (x - 1 if x < 30 else x + 1, 44)], darken(wood if a == 0 else "#546E7A", 0.35), 1.5)
            d.blob(C(30, 20, 13), metal, sw=2.5)
            d.flat(C(30, 20, 5), accent, ink(accent), 1.5)
        else:
            d.blob(E(30, 40, 26, 8), darken(metal, 0.15), sw=2.2, hl=False)
            d.blob(P("M16 40 C16 14 44 14 44 40 Z"), metal, sw=2.5)
            d.blob(C(30, 24, 7), accent, sw=2)
            if a == 1:
                d.flat(P("M30 29 C22 22 26 16 30 21 C34 16 38 22 30 29 Z"), WHITE, ink(accent), 1)
        frame(sheet, "actor_cannon%d_2.png" % a, d)


BULLET_SIZES = [(20, 10), (26, 12), (33, 14), (40, 17), (46, 19), (53, 22), (60, 24)]


def bullets():
    for a in range(4):
        core, mid, edge = ACTORS[a]["shot"]
        for n, (w, h) in enumerate(BULLET_SIZES):
            d = Doc(w, h)
            k = n / 6.0
            cy = h / 2
            if a == 0:  # comet: round head, tapering flame tail
                hr = h * 0.42
                hxp = w - hr - 1
                d.flat(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
                         % (f2(hxp), f2(cy - hr), f2(w * 0.45), f2(cy - hr * 0.9), f2(w * 0.2), f2(cy - 1), f2(1), f2(cy),
                            f2(w * 0.2), f2(cy + 1), f2(w * 0.45), f2(cy + hr * 0.9), f2(hxp), f2(cy + hr))), mid, opacity=0.85)
                d.flat(C(hxp, cy, hr), mid, edge, 1.5)
                d.flat(C(hxp + hr * 0.15, cy - hr * 0.1, hr * 0.6), core)
            elif a == 1:  # a pink teardrop of light carrying a white heart
                r = h * 0.44
                hx = w - r - 1
                d.flat(E(w / 2, cy, w / 2, h / 2), mid, opacity=0.35)
                d.flat(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
                         % (f2(hx), f2(cy - r), f2(w * 0.5), f2(cy - r * 0.8), f2(w * 0.2), f2(cy - 1), f2(1), f2(cy),
                            f2(w * 0.2), f2(cy + 1), f2(w * 0.5), f2(cy + r * 0.8), f2(hx), f2(cy + r))), mid, edge, 1.2)
                d.flat(C(hx, cy, r), mid, edge, 1.0)
                s_ = r * 0.66
                x0, y0 = hx, cy - s_ * 0.1
                d.flat(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
                         % (f2(x0), f2(y0 + s_ * 0.9), f2(x0 - s_ * 0.7), f2(y0 + s_ * 0.4), f2(x0 - s_), f2(y0), f2(x0 - s_ * 0.9), f2(y0 - s_ * 0.45),
                            f2(x0 - s_ * 0.75), f2(y0 - s_ * 0.95), f2(x0 - s_ * 0.1), f2(y0 - s_ * 0.85), f2(x0), f2(y0 - s_ * 0.4),
                            f2(x0 + s_ * 0.1), f2(y0 - s_ * 0.85), f2(x0 + s_ * 0.75), f2(y0 - s_ * 0.95), f2(x0 + s_ * 0.9), f2(y0 - s_ * 0.45),
                            f2(x0 + s_), f2(y0), f2(x0 + s_ * 0.7), f2(y0 + s_ * 0.4), f2(x0), f2(y0 + s_ * 0.9))), core)
            elif a == 2:  # finned shell
                body = P("M2 %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L2 %s Z"
                         % (f2(cy - h * 0.3), f2(w * 0.65), f2(cy - h * 0.3), f2(w * 0.85), f2(cy - h * 0.3), f2(w - 1), f2(cy - h * 0.1),
                            f2(w - 1), f2(cy), f2(w - 1), f2(cy + h * 0.1), f2(w * 0.85), f2(cy + h * 0.3), f2(w * 0.65), f2(cy + h * 0.3),
                            f2(cy + h * 0.3)))
                d.flat(poly([(1, 1), (w * 0.22, cy - 2), (w * 0.22, cy + 2), (1, h - 1)]), edge, ink(edge), 1.2)
                d.blob(body, mid, sw=1.5, outline=edge, hl_size=(0.3, 0.15))
                d.flat(R(w * 0.5, cy - h * 0.3, 3, h * 0.6), core)
            else:  # electric orb with a zigzag tail
                r = h * 0.42
                ox = w - r - 1
                pts = [(1, cy)]
                steps = 4 + n // 2
                for s in range(1, steps + 1):
                    x = 1 + (ox - 1) * s / steps
                    pts.append((x, cy + (h * 0.32 if s % 2 else -h * 0.32) * (1 - s / (steps + 1))))
                d.line(pts, mid, max(1.5, h * 0.2), opacity=0.9)
                d.line(pts, core, max(0.8, h * 0.08))
                d.flat(C(ox, cy, r), mid, edge, 1.5)
                d.flat(C(ox, cy, r * 0.55), core)
            if n >= 4:  # the strongest shots get a spark on the nose
                d.flat(poly(star_points(w - h * 0.45, cy, h * 0.25 * (0.6 + k), h * 0.08, 4)), WHITE, opacity=0.9)
            frame("actor%dbullet" % a, "bullet%d_%d.png" % (a, n), d)


def bombers():
    """Actor 2's bombing run: a stubby bomber flying right, propeller spinning, bombs dropping."""
    for i in range(4):
        t = i / 4.0
        d = Doc(240, 110)
        y0 = 46 + 2 * math.sin(2 * math.pi * t)
        # speed streaks behind
        for k in range(3):
            x = 8 + ((k * 23 + i * 9) % 40)
            d.line([(x, y0 - 10 + k * 10), (x + 36, y0 - 10 + k * 10)], "#FFFFFF", 3, opacity=0.7)
        # far wing
        d.blob(P("M112 %s L150 %s L166 %s L130 %s Z" % (f2(y0 - 6), f2(y0 - 30), f2(y0 - 28), f2(y0 - 4))), "#1B5E20", sw=2.2, hl=False)
        # tail
        d.blob(P("M56 %s L44 %s L62 %s L84 %s Z" % (f2(y0 - 2), f2(y0 - 30), f2(y0 - 30), f2(y0 - 4))), "#2E7D32", sw=2.5)
        d.blob(P("M52 %s L40 %s L70 %s Z" % (f2(y0 + 6), f2(y0 + 14), f2(y0 + 8))), "#2E7D32", sw=2)
        # fuselage
        d.blob(smooth([(52, y0), (90, y0 - 16), (170, y0 - 18), (200, y0 - 6), (200, y0 + 10), (170, y0 + 18), (90, y0 + 16)]),
               "#43A047", sw=2.5)
        d.flat(R(150, y0 - 3, 3, 20), "#1B5E20")
        d.blob(P("M140 %s C146 %s 172 %s 178 %s Z" % (f2(y0 - 16), f2(y0 - 34), f2(y0 - 32), f2(y0 - 14))), "#B3E5FC", sw=2, outline="#01579B")
        d.flat(C(112, y0 + 2, 9), WHITE, "#1B5E20", 2)
        d.flat(poly(star_points(112, y0 + 2, 7, 3)), "#E53935")
        # near wing
        d.blob(P("M110 %s L150 %s L170 %s L134 %s Z" % (f2(y0 + 6), f2(y0 + 36), f2(y0 + 34), f2(y0 + 4))), "#388E3C", sw=2.5)
        # nose and propeller
        d.blob(E(203, y0 + 2, 8, 12), "#FFC107", sw=2)
        blade = 18 * abs(math.cos(math.pi * t + 0.3))
        d.flat(E(212, y0 + 2, 4, 26), "#FFFFFF", opacity=0.35)
        d.blob(R(208, y0 + 2 - blade - 3, 7, 2 * blade + 6, 3), "#795548", sw=1.8, hl=False)
        # a bomb falling from the bay, lower every frame
        by = y0 + 22 + 14 * t
        bx = 128 - 10 * t
        d.open("rotate(%s %s %s)" % (f2(20 + 30 * t), f2(bx), f2(by)))
        d.blob(E(bx, by, 10, 6), "#424242", sw=2)
        d.flat(poly([(bx - 9, by), (bx - 16, by - 6), (bx - 16, by + 6)]), "#616161", "#212121", 1.5)
        d.close()
        frame("actor2", "hongzha%d.png" % i, d)


def lightning():
    """Actor 3's chain lightning, drawn on black because the game adds it onto the scene."""
    for i in range(1, 5):
        rng = random.Random(30 + i)
        d = Doc(140, 480, bg="#000000")
        reach = [0.55, 1.0, 1.0, 0.9][i - 1]
        fade = [0.9, 1.0, 1.0, 0.55][i - 1]
        pts = [(70, 0)]
        y = 0
        x = 70
        while y < 480 * reach:
            y += rng.randint(24, 46)
            x = max(22, min(118, x + rng.randint(-26, 26)))
            pts.append((x, min(y, 480 * reach)))
        branches = []
        for j in range(1 + i if i > 1 else 1):
            s = rng.randrange(1, max(2, len(pts) - 2))
            bx, by = pts[s]
            br = [(bx, by)]
            for _ in range(3):
                bx += rng.choice((-1, 1)) * rng.randint(10, 24)
                by += rng.randint(18, 34)
                br.append((max(4, min(136, bx)), by))
            branches.append(br)
        d.flat(E(70, 30, 70, 70 * fade), d.rad([(0, "#536DFE", 0.7 * fade), (1, "#1A237E", 0)]))
        for br in branches:
            d.line(br, "#2979FF", 9, opacity=0.5 * fade)
            d.line(br, "#B3E5FC", 2.5, opacity=fade)
        d.line(pts, "#304FFE", 26, opacity=0.35 * fade)
        d.line(pts, "#40C4FF", 13, opacity=0.7 * fade)
        d.line(pts, "#E1F5FE", 5, opacity=fade)
        d.line(pts, "#FFFFFF", 2, opacity=fade)
        ex, ey = pts[-1]
        d.flat(C(ex, ey, 16 * fade + 4), "#40C4FF", opacity=0.5 * fade)
        d.flat(C(ex, ey, 7), "#FFFFFF", opacity=fade)
        frame("actor3", "shandian%d.jpg" % i, d)


def build():
    pilots()
    cannons()
    bullets()
    bombers()
    lightning()
