"""Pets, coins and the scrolling sky: far and near layers, front decorations, the dream space.

Scrolling tiles must join without a seam and have equal first and last pixel columns, so every
shape that touches a side edge is built from cosines of x (even and periodic over the tile
width) and loose objects keep away from the edges.
"""

import math
import random

from enemies import wing
from svgkit import (DUSK, FOREST, GOLD, GOLD2, SEA, SILVER, SILVER2, SKY, SPACE, WHITE, C, Doc, E, P, R, darken, f2, frame,
                    image, ink, lighten, mix, poly, smooth, star_points)

TAU = 2 * math.pi
W, H = 854, 480


# ------------------------------------------------------------ pets (face right, towards the monsters)
def pet_wing(d, x, y, length, angle, color, kind="feather", flip=1):
    """Pets face right, so their wings sweep back to the left; the near wing is drawn after the body."""
    if kind == "feather":
        d.open("translate(%s 0) scale(-1 1)" % f2(2 * x))
        wing(d, (x, y), length, length * 0.8, angle, color)
        d.close()
        return
    d.open("rotate(%s %s %s)" % (f2(angle * flip), f2(x), f2(y)))
    s = -flip
    pts = [(x, y - 2), (x + s * length * 0.6, y - length * 0.6), (x + s * length, y - length * 0.4),
           (x + s * length * 0.8, y - length * 0.05), (x + s * length * 0.55, y + length * 0.1),
           (x + s * length * 0.3, y), (x, y + 6)]
    d.blob(poly(pts), color, sw=2, hl=False)
    d.close()


def pet(p, i):
    t = i / 6.0
    d = Doc(80, 80)
    flap = 38 * math.cos(TAU * t)
    bob = -3 * math.cos(TAU * t + 0.9)
    d.open("translate(0 %s)" % f2(bob))
    if p == 0:  # Puff: a round fluffball with tiny wings
        col = "#F8BBD0"
        pet_wing(d, 26, 36, 22, flap - 10, "#F3E5F5")
        pts = []
        for k in range(18):
            a = TAU * k / 18
            r = 26 + (3 if k % 2 else 0)
            pts.append((40 + r * math.cos(a), 44 + r * math.sin(a)))
        d.blob(smooth(pts), col, sw=2.5, outline="#AD1457")
        d.flat(E(50, 54, 5, 3), "#FF80AB", opacity=0.7)
        d.eye(42, 40, 6.5, look=(0.4, 0.1), blink=0.8 if i == 3 else 0)
        d.eye(56, 40, 5.5, look=(0.4, 0.1), blink=0.8 if i == 3 else 0)
        d.path("M44 52 Q49 56 54 52", stroke="#880E4F", sw=2)
        d.blob(poly([(34, 18), (38, 8), (44, 18)]), col, sw=2, outline="#AD1457", hl=False)
        pet_wing(d, 20, 46, 20, flap, WHITE)
    elif p == 1:  # Pip: a yellow chick with big wings
        col = "#FFD54F"
        pet_wing(d, 36, 40, 26, flap - 10, darken(col, 0.12))
        for x in (34, 46):
            d.line([(x, 62), (x + 1, 72)], "#F57C00", 2.5)
        d.blob(E(40, 46, 22, 20), col, sw=2.5, outline="#8D6E00")
        d.blob(C(48, 28, 15), col, sw=2.5, outline="#8D6E00")
        d.blob(poly([(62, 26), (74, 30), (62, 34)]), "#FF9800", sw=2)
        d.eye(54, 25, 5, look=(0.5, 0.1), blink=0.8 if i == 4 else 0)
        d.blob(poly([(44, 14), (48, 4), (52, 14)]), "#FFB300", sw=1.8, hl=False)
        pet_wing(d, 32, 46, 24, flap, lighten(col, 0.15))
    elif p == 2:  # Dash: a long blue baby dragon with bat wings and a tail
        col = "#4FC3F7"
        pet_wing(d, 36, 40, 28, flap, "#0288D1", kind="bat")
        tail = 6 * math.sin(TAU * t)
        d.path("M24 50 C12 52 6 %s 2 %s" % (f2(56 + tail), f2(48 + tail)), stroke=ink(col), sw=8)
        d.path("M24 50 C12 52 6 %s 2 %s" % (f2(56 + tail), f2(48 + tail)), stroke=col, sw=4.5)
        d.blob(poly([(2, 40 + tail), (8, 46 + tail), (0, 52 + tail)]), "#FFB300", sw=1.5, hl=False)
        d.blob(E(38, 50, 18, 12), col, sw=2.5)
        d.blob(E(40, 55, 11, 6), "#E1F5FE", sw=0, hl=False)
        d.blob(smooth([(46, 30), (58, 20), (74, 28), (72, 42), (56, 44)]), col, sw=2.5)
        d.blob(poly([(54, 22), (50, 10), (60, 20)]), "#FFB300", sw=1.8, hl=False)
        d.blob(poly([(62, 22), (64, 10), (68, 24)]), "#FFB300", sw=1.8, hl=False)
        d.eye(62, 31, 5, look=(0.5, 0.1), blink=0.8 if i == 2 else 0)
        d.flat(C(72, 36, 1.5), ink(col))
        pet_wing(d, 44, 40, 26, -flap, "#29B6F6", kind="bat", flip=-1)
    else:  # Nova: a star sprite with ribbon wings and a sparkle trail
        col = "#B388FF"
        spin = 8 * math.sin(TAU * t)
        for k in range(3):
            ph = (t + k / 3.0) % 1
            d.flat(poly(star_points(18 - 14 * ph, 50 + 6 * math.sin(TAU * ph), 4 * (1 - ph) + 1, 1.5, 4)), "#FFF59D",
                   opacity=1 - ph)
        pet_wing(d, 34, 36, 20, flap - 10, "#E1BEE7")
        d.open("rotate(%s 42 42)" % f2(spin))
        d.blob(poly(star_points(42, 42, 27, 13)), col, sw=2.5, outline="#4527A0")
        d.close()
        d.eye(38, 40, 5, look=(0.4, 0.1), blink=0.8 if i == 5 else 0)
        d.eye(50, 40, 4.5, look=(0.4, 0.1), blink=0.8 if i == 5 else 0)
        d.path("M40 50 Q45 54 50 50", stroke="#311B92", sw=2)
        d.flat(C(42, 16 + spin * 0.2, 3), "#FFF59D", opacity=0.9)
        pet_wing(d, 30, 44, 20, flap, "#CE93D8")
    d.close()
    frame("pet", "actor_pet%d_stand%d.png" % (p, i), d)


def coins():
    for name, base, dark in (("gold.png", GOLD, GOLD2), ("silver.png", SILVER, SILVER2)):
        d = Doc(32, 32)
        d.flat(C(16, 16, 14.5), dark, ink(dark), 1.5)
        d.blob(C(15, 15, 11.5), base, sw=1.2, outline=darken(dark, 0.2))
        d.flat(poly(star_points(15, 15.5, 6.5, 2.8)), dark, None, opacity=0.9)
        d.flat(E(11, 10, 3, 2), WHITE, opacity=0.8)
        frame("gold", name, d)


# ------------------------------------------------------------ tile helpers
def wave_y(x, base, terms):
    """An even, periodic ridge: base + sum of a*cos(2*pi*k*x/W + phase), phase 0 or pi only."""
    return base + sum(a * math.cos(TAU * k * x / W) for k, a in terms)


def ridge(d, base, terms, fill, stroke=None, bottom=H, step=7, sw=2.5, opacity=None):
    pts = [(x, wave_y(x, base, terms)) for x in range(-14, W + 15, step)]
    dd = ("M-12 %s " % (bottom + 12 if bottom else -12) + " ".join("L%s %s" % (f2(x), f2(y)) for x, y in pts)
          + " L%d %s Z" % (W + 12, bottom + 12 if bottom else -12))
    d.path(dd, fill=fill, stroke=stroke, sw=sw, opacity=opacity)
    return pts


def tri(x, k):
    """Triangle wave, 0 at multiples of W/k and 1 half-way: even and periodic over the tile."""
    return math.acos(max(-1.0, min(1.0, math.cos(TAU * k * x / W)))) / math.pi


def bumps(x, k, p=0.6):
    """Round bumps with cusps at multiples of W/k (cloud tops, tree crowns); even and periodic."""
    return abs(math.sin(math.pi * k * x / W)) ** p


def skyline(d, f, fill, stroke=None, bottom=H, sw=2.5, opacity=None, step=7):
    """Fill below (or, with bottom=0, above) the curve y = f(x), sampled symmetrically about the tile centre."""
    pts = [(x, f(x)) for x in range(-14, W + 15, step)]
    b = bottom + 12 if bottom else -12
    dd = "M-12 %s " % b + " ".join("L%s %s" % (f2(x), f2(y)) for x, y in pts) + " L%d %s Z" % (W + 12, b)
    d.path(dd, fill=fill, stroke=stroke, sw=sw, opacity=opacity)
    return P(dd)


def sky(d, top, bottom):
    d.flat(R(0, 0, W, H), d.lin([(0, top), (1, bottom)]))


def cloud(d, cx, cy, s, color=WHITE, shade="#D6EAF8", opacity=1.0):
    d.open(opacity=opacity)
    puffs = [(-0.55, 0.12, 0.36), (-0.2, -0.12, 0.5), (0.22, -0.2, 0.44), (0.55, 0.08, 0.34), (0.05, 0.14, 0.42)]
    d.flat(E(cx, cy + s * 0.22, s * 0.95, s * 0.26), shade)
    for dx, dy, r in puffs:
        d.flat(C(cx + dx * s, cy + dy * s, r * s), shade)
    for dx, dy, r in puffs:
        d.flat(C(cx + dx * s - s * 0.04, cy + dy * s - s * 0.06, r * s * 0.92), color)
    d.flat(E(cx - s * 0.3, cy - s * 0.3, s * 0.16, s * 0.08), WHITE, opacity=0.8)
    d.close()


def island(d, cx, cy, s, grass, rock, pale=0.0):
    g, r = mix(grass, "#FFFFFF", pale), mix(rock, "#FFFFFF", pale)
    d.flat(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
             % (f2(cx - s), f2(cy), f2(cx - s * 0.6), f2(cy + s * 0.9), f2(cx - s * 0.1), f2(cy + s * 1.3), f2(cx), f2(cy + s * 1.4),
                f2(cx + s * 0.2), f2(cy + s * 1.1), f2(cx + s * 0.7), f2(cy + s * 0.8), f2(cx + s), f2(cy))), r, darken(r, 0.3), 2)
    d.flat(E(cx, cy, s * 1.05, s * 0.22), g, darken(g, 0.3), 2)
    d.flat(C(cx - s * 0.3, cy - s * 0.3, s * 0.28), darken(g, 0.1))
    d.flat(C(cx + s * 0.25, cy - s * 0.36, s * 0.22), darken(g, 0.05))


def far_layers():
    rng = random.Random(7)
    # set 0: blue sky, far floating islands over a sea of clouds
    d = Doc(W, H)
    sky(d, *SKY)
    d.flat(C(140, 90, 70), "#FFFDE7", opacity=0.35)
    d.flat(C(140, 90, 38), "#FFF9C4", opacity=0.9)
    for cx, cy, s in ((330, 120, 60), (620, 80, 46), (770, 190, 36), (90, 230, 40)):
        cloud(d, cx, cy, s, opacity=0.7)
    for cx, cy, s, fall in ((230, 250, 40, True), (520, 200, 28, False), (700, 300, 46, True), (400, 330, 22, False)):
        if fall:
            d.flat(R(cx + s * 0.3, cy + s * 0.1, s * 0.12, s * 1.6), "#E1F5FE", opacity=0.7)
        island(d, cx, cy, s, "#7CB342", "#8D6E63", pale=0.45)
        d.flat(R(cx - s * 0.45 - 1.5, cy - s * 0.75, 3, s * 0.45), mix("#795548", "#FFFFFF", 0.45))
        d.flat(C(cx - s * 0.45, cy - s * 0.8, s * 0.22), mix("#558B2F", "#FFFFFF", 0.45))
    skyline(d, lambda x: 392 - 26 * bumps(x, 9) - 10 * math.cos(TAU * 2 * x / W), "#EAF8FF")
    skyline(d, lambda x: 424 - 22 * bumps(x, 13) - 8 * math.cos(TAU * 3 * x / W), "#F7FCFF")
    skyline(d, lambda x: 452 - 16 * bumps(x, 19), WHITE)
    image("background/ltyj.jpg", d)
    # set 1: dusk over jagged snowy peaks
    d = Doc(W, H)
    sky(d, *DUSK)
    d.flat(C(620, 250, 80), "#FFF3E0", opacity=0.5)
    d.flat(C(620, 250, 46), "#FFE0B2")
    for cx, cy, s in ((200, 110, 46), (430, 70, 36), (760, 130, 40)):
        cloud(d, cx, cy, s, color="#FFE9D6", shade="#F6C9A8", opacity=0.85)
    far = lambda x: min(300 - 80 * (1 - tri(x, 3)) ** 1.4, 330 - 70 * (1 - tri(x + 0.0, 5)) ** 1.2,  # noqa: E731
                        350 - 50 * (1 - tri(x, 8)))
    mountains = skyline(d, far, "#C4B0D4")
    cid = d.clip([mountains])
    d.add('<g clip-path="%s">' % cid)
    skyline(d, lambda x: 262 + 8 * math.cos(TAU * 11 * x / W), "#F8F0FB", bottom=0)
    d.add("</g>")
    near = lambda x: min(380 - 60 * (1 - tri(x, 4)) ** 1.3, 390 - 40 * (1 - tri(x, 7)))  # noqa: E731
    mountains = skyline(d, near, "#A990BE")
    cid = d.clip([mountains])
    d.add('<g clip-path="%s">' % cid)
    skyline(d, lambda x: 338 + 6 * math.cos(TAU * 9 * x / W), "#EDE3F3", bottom=0)
    d.add("</g>")
    skyline(d, lambda x: 440 - 14 * math.cos(TAU * 3 * x / W), "#D9CBE3")
    image("background/bwcjyj.jpg", d)
    # set 2: forest haze, rows of tree crowns fading into the distance
    d = Doc(W, H)
    sky(d, *FOREST)
    for cx, cy, s in ((160, 100, 44), (500, 64, 52), (740, 140, 36)):
        cloud(d, cx, cy, s, color="#FBFFF2", shade="#D5ECC4", opacity=0.8)
    skyline(d, lambda x: 300 - 30 * math.cos(TAU * 3 * x / W) - 12 * bumps(x, 34), "#BFE3B8")
    skyline(d, lambda x: 346 - 22 * math.cos(TAU * 2 * x / W) - 14 * bumps(x, 26), "#A5D6A0")
    skyline(d, lambda x: 396 - 16 * math.cos(TAU * 4 * x / W) - 16 * bumps(x, 20), "#8BC98A")
    skyline(d, lambda x: 440 - 18 * bumps(x, 14), "#79BE7A")
    for cx, cy, s in ((320, 200, 26), (640, 240, 34)):
        island(d, cx, cy, s, "#66BB6A", "#8D6E63", pale=0.4)
    image("background/slcjyj.jpg", d)
    # set 3: desert mesas under a sea-blue sky
    d = Doc(W, H)
    sky(d, *SEA)
    d.flat(C(700, 110, 52), "#FFFDE7", opacity=0.6)
    d.flat(C(700, 110, 34), "#FFF59D")
    ridge(d, 380, [(2, 14), (5, 8)], "#F2D6A2")
    for x0, w, h in ((120, 120, 90), (360, 90, 70), (560, 150, 110)):
        d.flat(P("M%d 400 L%d %d L%d %d L%d 400 Z" % (x0, x0 + 16, 400 - h, x0 + w - 16, 400 - h, x0 + w)), "#E3B27A", "#C48A52", 2)
        d.flat(R(x0 + 16, 400 - h, w - 32, 10), "#EDC48F")
    ridge(d, 420, [(3, 16), (8, 6)], "#EBCB92")
    for cx, cy, s in ((240, 120, 40), (470, 90, 30)):
        cloud(d, cx, cy, s, opacity=0.7)
    image("background/smcjyj.jpg", d)
    # dream space
    d = Doc(W, H)
    sky(d, *SPACE)
    for cx, cy, rx, col in ((220, 300, 200, "#C51162"), (560, 160, 270, "#7C4DFF"), (430, 420, 180, "#00B8D4")):
        d.flat(E(cx, cy, rx, rx * 0.45), d.rad([(0, col, 0.45), (1, col, 0)]))
    for _ in range(150):
        x, y = rng.uniform(12, W - 12), rng.uniform(4, H - 4)
        r = rng.choice((0.8, 1.0, 1.2, 1.6, 2.2))
        d.flat(C(x, y, r), WHITE, opacity=rng.uniform(0.6, 1.0))
    for _ in range(14):
        x, y = rng.uniform(30, W - 30), rng.uniform(20, H - 20)
        s = rng.uniform(4, 8)
        d.flat(poly(star_points(x, y, s, s * 0.3, 4)), WHITE, opacity=0.9)
    image("background/mhcjyj.jpg", d)


def pine(d, x, base, h, col, snow=False):
    d.flat(R(x - 3, base - 8, 6, 10), "#5D4037")
    for k in range(3):
        w = h * (0.5 - k * 0.12)
        y = base - 6 - k * h * 0.28
        d.flat(poly([(x - w, y), (x, y - h * 0.45), (x + w, y)]), col, darken(col, 0.4), 2)
        if snow:
            d.flat(poly([(x - w * 0.45, y - h * 0.25), (x, y - h * 0.45), (x + w * 0.45, y - h * 0.25)]), WHITE)


def near_layers():
    rng = random.Random(11)
    # set 0: green hills with round bushes
    d = Doc(W, H)
    ridge(d, 400, [(2, 22), (3, 14), (7, 6)], "#8BC34A", "#558B2F")
    ridge(d, 440, [(3, 16), (5, 8)], "#7CB342", "#33691E")
    for x in (110, 260, 400, 560, 700):
        y = wave_y(x, 440, [(3, 16), (5, 8)])
        d.blob(C(x, y - 8, 18), "#689F38", sw=2.5)
        d.blob(C(x + 20, y - 4, 13), "#7CB342", sw=2.5)
    for x in (180, 480, 630):
        y = wave_y(x, 400, [(2, 22), (3, 14), (7, 6)])
        for k in range(3):
            d.flat(C(x + k * 10 - 10, y + 14, 3), ["#FFEB3B", "#FFFFFF", "#F48FB1"][k])
    for x, h in ((330, 70), (520, 54), (790, 62)):  # round-topped trees on the back hills
        y = wave_y(x, 400, [(2, 22), (3, 14), (7, 6)]) + 6
        d.blob(R(x - 4, y - h * 0.5, 8, h * 0.5, 3), "#795548", sw=2)
        d.blob(C(x, y - h * 0.6, h * 0.3), "#558B2F", sw=2.5)
        d.flat(C(x - h * 0.1, y - h * 0.7, h * 0.12), "#7CB342")
    image("background/ltzj.png", d)
    # set 1: snow hills with pines
    d = Doc(W, H)
    ridge(d, 390, [(2, 24), (4, 12), (9, 5)], "#E3F2FD", "#90A4AE")
    for x in (90, 210, 350, 500, 640, 770):
        y = wave_y(x, 390, [(2, 24), (4, 12), (9, 5)])
        pine(d, x, y + 10, 60 + rng.randint(0, 24), "#2E7D32", snow=True)
    ridge(d, 446, [(3, 14), (6, 6)], "#FFFFFF", "#90A4AE")
    image("background/bwcjzj.png", d)
    # set 2: a dark tree line
    d = Doc(W, H)
    ridge(d, 360, [(4, 20), (9, 10), (15, 6)], "#43A047", "#1B5E20")
    for x in range(40, 820, 46):
        y = wave_y(x, 360, [(4, 20), (9, 10), (15, 6)])
        d.blob(C(x, y + 2, 24 + (x * 7) % 10), "#388E3C", sw=2.5, outline="#1B5E20")
    ridge(d, 420, [(3, 14), (7, 8)], "#2E7D32", "#1B5E20")
    image("background/slcjzj.png", d)
    # set 3: dunes and cacti
    d = Doc(W, H)
    ridge(d, 400, [(2, 26), (5, 10)], "#FFCC80", "#C77C32")
    for x in (150, 420, 690):
        y = wave_y(x, 400, [(2, 26), (5, 10)])
        cactus(d, x, y + 6, 56)
    ridge(d, 450, [(3, 12), (4, 8)], "#FFB74D", "#C77C32")
    image("background/smcjzj.png", d)
    # star clouds drifting over the dream space
    d = Doc(W, H)
    for cx, cy, s, col in ((180, 120, 70, "#E1BEE7"), (470, 320, 90, "#B39DDB"), (720, 170, 60, "#F8BBD0"), (320, 420, 50, "#80DEEA")):
        cloud(d, cx, cy, s, color=col, shade=darken(col, 0.15), opacity=0.45)
        for k in range(4):
            a = TAU * k / 4 + cx
            d.flat(poly(star_points(cx + s * 0.8 * math.cos(a), cy + s * 0.4 * math.sin(a), 6, 1.8, 4)), WHITE, opacity=0.9)
    image("background/mhcjjj.png", d)


def cactus(d, x, base, h):
    g = "#43A047"
    d.blob(R(x - 8, base - h, 16, h, 8), g, sw=2.5)
    d.blob(P("M%s %s L%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z"
             % (x - 8, base - h * 0.45, x - 18, base - h * 0.45, x - 24, base - h * 0.45, x - 24, base - h * 0.55, x - 24, base - h * 0.75,
                x - 16, base - h * 0.75, x - 16, base - h * 0.6, x - 16, base - h * 0.55, x - 8, base - h * 0.55)), g, sw=2.2, hl=False)
    d.blob(P("M%s %s L%s %s L%s %s L%s %s Z" % (x + 8, base - h * 0.6, x + 20, base - h * 0.6, x + 20, base - h * 0.85, x + 8, base - h * 0.7)),
           g, sw=2.2, hl=False)


def front_decor():
    S = "background/backgroundjj"
    for k, (name, cy, s) in enumerate((("qdy1.png", 120, 110), ("qdy2.png", 300, 90), ("qdy3.png", 200, 130), ("qjy4.png", 400, 80))):
        d = Doc(320, 480)
        cloud(d, 160, cy, s)
        frame(S, name, d)
    for k, (cy, s) in enumerate(((110, 60), (260, 80), (380, 50))):
        d = Doc(320, 480)
        cx = 160
        rock = "#90A4AE"
        d.blob(P("M%s %s L%s %s L%s %s L%s %s L%s %s Z" % (cx - s * 1.6, cy, cx - s * 0.8, cy + s * 0.9, cx, cy + s * 1.4,
                                                          cx + s * 0.9, cy + s * 0.7, cx + s * 1.6, cy)), rock, sw=2.5)
        d.blob(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (cx - s * 1.7, cy + 2, cx - s * 1.4, cy - s * 0.5, cx + s * 1.3, cy - s * 0.6,
                                                                     cx + s * 1.7, cy + 2, cx + s * 0.8, cy + s * 0.25, cx - s * 0.8, cy + s * 0.25,
                                                                     cx - s * 1.7, cy + 2)), WHITE, sw=2.5, outline="#78909C")
        for j in range(2 + k):
            d.flat(poly([(cx - s + j * s * 0.7, cy + s * 0.5), (cx - s + j * s * 0.7 + 5, cy + s * 0.5 + 18), (cx - s + j * s * 0.7 + 10, cy + s * 0.5)]),
                   "#B3E5FC", "#4FC3F7", 1.5)
        if k == 1:
            pine(d, cx + s * 0.5, cy - s * 0.2, 48, "#2E7D32", snow=True)
        frame(S, "bwcjqjst%d.png" % (k + 1), d)
    # forest strip: a few near trees and bushes along the ground, transparent above
    d = Doc(854, 200)
    g = lambda x: 172 - 8 * math.cos(TAU * 4 * x / W) - 4 * math.cos(TAU * 9 * x / W)  # noqa: E731
    for x, h, r in ((150, 120, 34), (440, 104, 30), (700, 128, 36)):
        base = g(x)
        d.blob(P("M%s %s L%s %s L%s %s L%s %s Z" % (x - 7, base, x - 4, base - h * 0.7, x + 4, base - h * 0.7, x + 8, base)), "#6D4C41", sw=2.5)
        d.blob(C(x - r * 0.5, base - h * 0.72, r * 0.75), "#2E7D32", sw=2.5, outline="#1B5E20")
        d.blob(C(x + r * 0.55, base - h * 0.7, r * 0.7), "#2E7D32", sw=2.5, outline="#1B5E20")
        d.blob(C(x, base - h * 0.9, r), "#388E3C", sw=2.5, outline="#1B5E20")
    for x in (60, 260, 330, 560, 610, 800):
        y = g(x)
        d.blob(C(x - 10, y - 6, 16), "#388E3C", sw=2.5, outline="#1B5E20")
        d.blob(C(x + 12, y - 4, 13), "#43A047", sw=2.5, outline="#1B5E20")
    skyline(d, lambda x: g(x), "#2E7D32", stroke="#1B5E20", bottom=200)
    for x in range(24, 834, 36):
        d.flat(poly([(x - 4, g(x) + 2), (x, g(x) - 8), (x + 4, g(x) + 2)]), "#43A047")
    frame(S, "slcjjj.png", d)
    d = Doc(854, 200)
    pts = [(x, wave_y(x, 140, [(3, 14), (7, 6)])) for x in range(-14, 869, 7)]
    for x in (120, 400, 660):
        cactus(d, x, 150, 90)
    for x in (260, 540, 780):
        d.blob(P("M%d 160 L%d 128 L%d 118 L%d 130 L%d 160 Z" % (x - 30, x - 20, x + 4, x + 26, x + 34)), "#BCAAA4", sw=2.5)
    d.path("M-12 212 " + " ".join("L%s %s" % (f2(x), f2(y)) for x, y in pts) + " L866 212 Z", fill="#FFB74D", stroke="#C77C32", sw=2.5)
    for x in range(40, 820, 70):
        d.flat(E(x, wave_y(x, 140, [(3, 14), (7, 6)]) + 24, 10, 3), "#E69A3C", opacity=0.6)
    frame(S, "smcjjj.png", d)


def build():
    for p in range(4):
        for i in range(6):
            pet(p, i)
    coins()
    far_layers()
    near_layers()
    front_decor()
