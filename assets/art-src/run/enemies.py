"""Monsters, pickups and the first boss line (all on the enemy sheet). Monsters face left."""

import math

from svgkit import (BAT, BIRD, CLOWN, DANGER, FISH, GEM, GLOW, GOLD, GOLD2, HEAL, LION, METAL, METAL2, PUMPKIN, SKULL,
                    WHITE, C, Doc, E, P, R, darken, f2, fit, frame, ink, lighten, mix, poly, smooth, star_points)

S = "enemy"
TAU = 2 * math.pi


def wing(d, root, length, width, angle, color, feather=True):
    """A feathered wing hinged at root, sweeping up and back (to the right), turned by angle (degrees).

    The trailing edge is three scallops, one per flight feather."""
    x, y = root
    d.open("rotate(%s %s %s)" % (f2(angle), f2(x), f2(y)))
    tip = (x + width, y - length)
    joints = [tip, (x + width * 1.02, y - length * 0.52), (x + width * 0.7, y - length * 0.16), (x + 4, y + 2)]
    dd = "M%s %s C%s %s %s %s %s %s" % (f2(x - 3), f2(y), f2(x - 6), f2(y - length * 0.55), f2(x + width * 0.35), f2(y - length * 1.08),
                                        f2(tip[0]), f2(tip[1]))
    bulge = max(3.0, width * 0.22)
    for (ax, ay), (bx, by) in zip(joints, joints[1:]):
        mx, my = (ax + bx) / 2, (ay + by) / 2
        nx, ny = by - ay, -(bx - ax)
        ln = math.hypot(nx, ny) or 1
        dd += " Q%s %s %s %s" % (f2(mx - nx / ln * bulge), f2(my - ny / ln * bulge), f2(bx), f2(by))
    d.blob(P(dd + " Z"), color, sw=2.2, hl_pos=(0.35, 0.3), hl_size=(0.18, 0.1))
    if feather:
        for jx, jy in joints[1:3]:
            d.line([(x + 3, y - 2), (jx - (jx - x) * 0.25, jy - (jy - y) * 0.25 + 1)], darken(color, 0.3), 1.4)
    d.close()


def bat_wing(d, root, span, angle, color, flip=1):
    x, y = root
    d.open("rotate(%s %s %s)" % (f2(angle * flip), f2(x), f2(y)))
    s = flip
    pts = "M%s %s L%s %s L%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f2(x), f2(y - 6), f2(x + s * span * 0.5), f2(y - span * 0.45), f2(x + s * span), f2(y - span * 0.2),
        f2(x + s * span * 0.85), f2(y), f2(x + s * span * 0.72), f2(y + span * 0.12),
        f2(x + s * span * 0.55), f2(y - span * 0.02), f2(x + s * span * 0.4), f2(y + span * 0.12),
        f2(x + s * span * 0.2), f2(y - 2), f2(x), f2(y + 8))
    d.blob(P(pts), color, sw=2.2, hl=False)
    d.line([(x, y - 4), (x + s * span * 0.5, y - span * 0.45)], darken(color, 0.35), 1.5)
    d.close()


def pig(i):
    t = i / 6.0
    d = Doc(100, 90)
    bob = 3 * math.sin(TAU * t)
    flap = -35 + 55 * (0.5 + 0.5 * math.cos(TAU * t))
    pink = "#F48FB1"
    d.open("translate(0 %s)" % f2(bob))
    wing(d, (62, 38), 24, 22, flap + 20, "#FFFFFF")
    d.path("M86 52 C96 48 96 40 90 40 C86 40 88 48 94 46", stroke=ink(pink), sw=2.2)
    for x, k in ((38, 0), (62, 1)):
        sw_ = 4 * math.sin(TAU * t + k)
        d.blob(R(x + sw_ * 0.3, 66, 9, 14, 4), darken(pink, 0.1), sw=2, hl=False)
    d.blob(E(54, 50, 34, 26), pink, sw=2.5)
    d.blob(poly([(34, 30), (30, 12), (46, 26)]), pink, sw=2.2, hl=False)
    d.blob(poly([(56, 26), (64, 8), (70, 28)]), darken(pink, 0.1), sw=2.2, hl=False)
    d.blob(E(20, 52, 11, 10), lighten(pink, 0.2), sw=2.2)
    d.flat(E(17, 50, 2, 3), ink(pink))
    d.flat(E(24, 50, 2, 3), ink(pink))
    d.eye(34, 40, 6, look=(-0.4, 0.1))
    d.path("M26 64 Q34 68 40 62", stroke=ink(pink), sw=2)
    d.flat(E(44, 56, 5, 3), "#FF5C8A", opacity=0.6)
    wing(d, (58, 38), 28, 26, flap, "#FFFFFF")
    d.close()
    frame(S, "pig%d.png" % i, d)


def chicken(i):
    t = i / 6.0
    d = Doc(100, 90)
    bob = 3 * math.sin(TAU * t + 1)
    flap = -50 + 70 * (0.5 + 0.5 * math.cos(TAU * t))
    d.open("translate(0 %s)" % f2(bob))
    wing(d, (58, 42), 26, 22, flap + 25, darken(BIRD, 0.15))
    for k in range(3):
        d.blob(E(82 + k * 3, 34 + k * 8, 10, 5), ["#FFEB3B", BIRD, "#FF9800"][k], sw=2, hl=False)
    for x in (44, 58):
        d.line([(x, 70), (x - 3, 82)], "#F57F17", 3)
        d.line([(x - 3, 82), (x - 9, 84)], "#F57F17", 2.5)
    d.blob(smooth([(24, 30), (48, 22), (78, 36), (80, 58), (56, 74), (30, 66), (20, 48)]), BIRD, sw=2.5)
    d.blob(E(50, 60, 18, 10), lighten(BIRD, 0.45), sw=0, hl=False)
    d.blob(smooth([(26, 18), (30, 6), (36, 16), (42, 6), (46, 20), (36, 26)]), "#D50000", sw=2)
    d.blob(poly([(22, 34), (6, 40), (22, 46)]), "#FFC107", sw=2)
    d.blob(E(24, 52, 4, 7), "#D50000", sw=1.5, hl=False)
    d.eye(34, 36, 6.5, look=(-0.5, 0.0))
    d.line([(26, 27), (40, 30)], ink(BIRD), 3)
    wing(d, (56, 42), 30, 26, flap, BIRD)
    d.close()
    frame(S, "chicken%d.png" % i, d)


def bat(i):
    t = i / 6.0
    d = Doc(110, 80)
    flap = 40 * math.cos(TAU * t)
    bob = -4 * math.cos(TAU * t + 0.8)
    d.open("translate(0 %s)" % f2(bob))
    bat_wing(d, (62, 40), 42, -flap, darken(BAT, 0.15), flip=1)
    d.blob(poly([(40, 26), (42, 8), (52, 22)]), BAT, sw=2.2, hl=False)
    d.blob(poly([(58, 22), (66, 6), (70, 26)]), BAT, sw=2.2, hl=False)
    d.blob(E(54, 40, 20, 18), BAT, sw=2.5)
    d.eye(46, 36, 6, look=(-0.5, 0.1))
    d.eye(60, 36, 5, look=(-0.5, 0.1))
    d.path("M42 48 Q52 54 60 48", stroke=ink(BAT), sw=2)
    d.flat(poly([(45, 49), (47, 55), (49, 50)]), WHITE, ink(BAT), 1)
    d.flat(poly([(54, 50), (56, 56), (58, 50)]), WHITE, ink(BAT), 1)
    bat_wing(d, (44, 40), 38, flap, BAT, flip=-1)
    d.close()
    frame(S, "bianfu%d.png" % i, d)


def lion(i):
    t = i / 6.0
    d = Doc(130, 110)
    gal = math.sin(TAU * t)
    bob = -3 * abs(math.sin(TAU * t))
    d.open("translate(0 %s)" % f2(bob))
    # tail and legs (running cycle)
    d.path("M110 52 C124 44 124 28 118 24", stroke=ink(LION), sw=6)
    d.path("M110 52 C124 44 124 28 118 24", stroke=PUMPKIN, sw=3)
    d.flat(E(118, 22, 5, 6), "#6D2C00")
    # legs in a gallop: each pair swings opposite ways around its hip
    for k, x in enumerate((66, 80, 98, 108)):
        ph = gal if k in (0, 3) else -gal
        col = darken(PUMPKIN, 0.12 if k in (1, 2) else 0)
        d.open("rotate(%s %s 62)" % (f2(30 * ph), x))
        d.blob(R(x - 6, 58, 12, 34, 5), col, sw=2.2, hl=False)
        d.blob(E(x - 2, 92, 8, 5), lighten(col, 0.1), sw=2, hl=False)
        d.close()
    d.blob(E(88, 58, 30, 18), PUMPKIN, sw=2.5)
    # mane: spiky ring, breathing with the stride
    n = 14
    pts = []
    for k in range(n * 2):
        r = (38 if k % 2 == 0 else 28) + (2 * gal if k % 2 == 0 else 0)
        a = math.pi * k / n
        pts.append((46 + r * math.cos(a), 52 + r * 0.92 * math.sin(a)))
    d.blob(poly(pts), LION, sw=2.5, outline="#6D2C00")
    d.blob(C(44, 54, 25), PUMPKIN, sw=2.5)
    d.blob(E(34, 66, 12, 9), "#FFE0B2", sw=2)
    d.flat(E(30, 60, 5, 3.5), "#4E342E")
    d.path("M24 70 Q34 76 44 70", stroke="#6D2C00", sw=2)
    d.flat(poly([(28, 71), (30, 76), (32, 72)]), WHITE)
    d.eye(34, 46, 6, look=(-0.5, 0.1))
    d.eye(52, 44, 5.5, look=(-0.5, 0.1))
    d.line([(26, 37), (40, 41)], "#6D2C00", 3)
    d.line([(48, 36), (60, 38)], "#6D2C00", 3)
    for k in range(3):  # dust kicked up behind
        d.flat(C(126 - k * 8 - 6 * t, 96 - k * 3, 4 + k), "#D7CCC8", opacity=0.5 + 0.15 * k)
    d.close()
    frame(S, "lion%d.png" % i, d)


def clown(i):
    t = i / 6.0
    d = Doc(110, 120)
    bounce = -5 * abs(math.sin(TAU * t / 2 + 0.3))
    tilt = 6 * math.sin(TAU * t)
    d.open("translate(0 %s) rotate(%s 55 70)" % (f2(bounce + 7), f2(tilt)))
    # balloon-shaped body with buttons, riding a little propeller
    d.blob(smooth([(36, 78), (55, 72), (76, 78), (80, 104), (55, 112), (30, 104)]), "#7E57C2", sw=2.5)
    for y in (86, 98):
        d.flat(C(55, y, 3.5), "#FFEB3B", ink("#FFEB3B"), 1.2)
    # ruff collar
    pts = []
    for k in range(16):
        a = math.pi * k / 8
        r = 24 if k % 2 == 0 else 18
        pts.append((55 + r * math.cos(a), 76 + r * 0.35 * math.sin(a)))
    d.blob(poly(pts), WHITE, sw=2, outline="#9E9E9E")
    # hair tufts
    for x in (26, 84):
        d.blob(C(x, 50, 14), "#FF7043", sw=2.2)
    d.blob(C(55, 50, 24), "#FFF3E0", sw=2.5, outline="#8D6E63")
    d.eye(45, 44, 6, look=(-0.5, 0.1))
    d.eye(62, 44, 6, look=(-0.5, 0.1))
    d.flat(poly([(40, 34), (45, 28), (50, 34)]), "#29B6F6", ink("#29B6F6"), 1)
    d.flat(poly([(57, 34), (62, 28), (67, 34)]), "#29B6F6", ink("#29B6F6"), 1)
    d.path("M38 58 Q55 74 72 58 Q55 66 38 58 Z", fill="#D32F2F", stroke="#8E0000", sw=2)
    d.blob(C(52, 53, 6), "#F44336", sw=2)
    # cone hat with a wobbling pom
    d.blob(poly([(36, 32), (58, 0 + 2 * math.sin(TAU * t)), (74, 32)]), CLOWN, sw=2.5)
    d.flat(R(44, 14, 20, 5, 2), "#FFEB3B", None, opacity=0.9)
    px, py = 58 + 5 * math.sin(TAU * t), 2 + 2 * math.sin(TAU * t)
    d.blob(C(px, py + 2, 6), "#FFEB3B", sw=2)
    d.close()
    frame(S, "xiaochou%d.png" % i, d)


def pumpkin(i):
    t = i / 6.0
    d = Doc(120, 120)
    flap = 30 * math.cos(TAU * t)
    glow = 0.55 + 0.45 * math.sin(TAU * t * 2)
    bob = 3 * math.sin(TAU * t)
    d.open("translate(0 %s)" % f2(bob))
    bat_wing(d, (82, 54), 36, -flap, "#4A148C", flip=1)
    bat_wing(d, (38, 54), 36, flap, "#6A1B9A", flip=-1)
    d.blob(R(54, 12, 10, 16, 3), "#558B2F", sw=2)
    d.blob(P("M62 18 C74 6 88 10 86 18 C78 22 70 20 62 18 Z"), "#7CB342", sw=2)
    for k, (x, rx) in enumerate(((38, 22), (82, 22), (60, 26))):
        d.blob(E(x, 64, rx, 38), PUMPKIN if k < 2 else lighten(PUMPKIN, 0.08), sw=2.5, outline="#8A4B00")
    fire = mix("#FFEB3B", "#FF6F00", 1 - glow)
    for pts in ([(36, 50), (48, 60), (32, 62)], [(58, 48), (70, 60), (54, 60)]):
        d.flat(poly(pts), fire, "#5D2E00", 2)
    d.flat(P("M28 74 L36 80 L42 74 L50 82 L58 74 L66 82 L74 74 L80 78 C70 98 40 98 28 74 Z"), fire, "#5D2E00", 2)
    d.flat(E(54, 70, 30, 26), "#FFEB3B", opacity=0.12 * glow)
    d.close()
    frame(S, "nangua%d.png" % i, d)


def skull(i):
    t = i / 6.0
    d = Doc(120, 120)
    jaw = 5 * (0.5 + 0.5 * math.sin(TAU * t))
    bob = 3 * math.sin(TAU * t + 0.5)
    d.open("translate(0 %s)" % f2(bob))
    # ghostly flames trailing to the right
    for k in range(3):
        ph = TAU * t + k
        d.flat(P("M70 %s C96 %s 110 %s %s %s C100 %s 90 %s 70 %s Z"
                 % (f2(40 + k * 16), f2(30 + k * 16 + 4 * math.sin(ph)), f2(40 + k * 16), f2(116 - k * 4),
                    f2(46 + k * 16 + 6 * math.sin(ph)), f2(56 + k * 16), f2(58 + k * 16), f2(58 + k * 16))),
               ["#00E5FF", "#18FFFF", "#84FFFF"][k], opacity=0.55)
    d.blob(R(34, 74 + jaw, 44, 20, 8), SKULL, sw=2.5, outline="#546E7A")
    for x in (42, 52, 62, 72):
        d.line([(x, 76 + jaw), (x, 84 + jaw)], "#90A4AE", 1.5)
    d.blob(smooth([(20, 50), (30, 20), (60, 12), (88, 24), (94, 52), (82, 76), (32, 78)]), SKULL, sw=2.5, outline="#546E7A")
    eg = 0.5 + 0.5 * math.sin(TAU * t * 2)
    for (x, y, r) in ((40, 48, 11), (68, 46, 10)):
        d.flat(E(x, y, r, r * 1.1), "#263238", "#37474F", 1.5)
        d.flat(C(x - 2, y + 1, 3 + 2 * eg), "#FF1744")
        d.flat(C(x - 2, y + 1, 1.5), "#FFCDD2")
    d.flat(poly([(52, 60), (48, 68), (56, 68)]), "#37474F")
    for x in (40, 50, 60, 70):
        d.flat(R(x - 4, 70, 8, 8, 2), WHITE, "#78909C", 1.2)
    d.path("M76 22 L82 30 L78 34", stroke="#90A4AE", sw=1.5)
    d.close()
    frame(S, "kulou%d.png" % i, d)


def warning(i):
    t = i / 6.0
    d = Doc(420, 120)
    on = 0.5 + 0.5 * math.cos(TAU * t)
    red = mix("#B71C1C", DANGER, on)
    d.flat(R(4, 14, 412, 92, 18), "#000000", opacity=0.25)
    cid = d.clip([R(6, 10, 408, 90, 16)])
    d.add('<g clip-path="%s">' % cid)
    d.flat(R(0, 0, 420, 120), red)
    off = (t * 40) % 40
    for k in range(-1, 12):
        x = k * 40 + off
        d.flat(poly([(x, 10), (x + 20, 10), (x - 8, 30), (x - 28, 30)]), "#FFD600")
        d.flat(poly([(x, 80), (x + 20, 80), (x - 8, 100), (x - 28, 100)]), "#FFD600")
    d.flat(R(0, 30, 420, 50), darken(red, 0.35))
    d.add("</g>")
    d.flat(R(6, 10, 408, 90, 16), "none", "#4A0000", 3)
    size = fit("WARNING", 330, 44, 3)
    d.caption("WARNING", 210, 55, size * (0.94 + 0.06 * on), fill=mix("#FFCDD2", WHITE, on), stroke="#4A0000", sw=3)
    for x in (30, 390):
        d.flat(poly([(x, 36), (x + 18, 72), (x - 18, 72)]), "#FFD600", "#4A0000", 2.5)
        d.caption("!", x, 60, 22, fill="#4A0000", sw=0)
    if on > 0.7:
        d.flat(R(6, 10, 408, 90, 16), WHITE, opacity=0.12)
    frame(S, "warning%d.png" % i, d)


def prop_ball(i):
    t = i / 10.0
    d = Doc(80, 80)
    r = 34 + 1.5 * math.sin(TAU * t)
    d.flat(C(40, 40, r), d.rad([(0, "#FFFFFF", 0.05), (0.75, "#B3E5FC", 0.25), (1, "#4FC3F7", 0.7)]))
    a = TAU * t
    rb = ["#FF8A80", "#FFD180", "#FFFF8D", "#B9F6CA", "#80D8FF", "#EA80FC"]
    for k, col in enumerate(rb):
        ang = math.degrees(a) + k * 60
        d.path("M%s %s A%s %s 0 0 1 %s %s" % (f2(40 + (r - 4) * math.cos(math.radians(ang))), f2(40 + (r - 4) * math.sin(math.radians(ang))),
                                              f2(r - 4), f2(r - 4), f2(40 + (r - 4) * math.cos(math.radians(ang + 40))),
                                              f2(40 + (r - 4) * math.sin(math.radians(ang + 40)))), stroke=col, sw=3, opacity=0.7)
    d.flat(C(40, 40, r), "none", "#0288D1", 2.5)
    d.flat(E(28, 24, 10, 6), WHITE, opacity=0.85)
    d.add('<ellipse cx="28" cy="24" rx="10" ry="6" fill="#FFFFFF" opacity="0.0"/>')
    sx, sy = 40 + 22 * math.cos(a * 2), 40 + 22 * math.sin(a * 2)
    d.flat(poly(star_points(sx, sy, 5, 1.6, 4)), WHITE, opacity=0.9)
    d.flat(C(54, 56, 3), WHITE, opacity=0.6)
    frame(S, "propBall%d.png" % i, d)


def icons():
    d = Doc(24, 24)
    d.flat(C(12, 12, 11.5), d.rad([(0.5, "#18FFFF", 0.9), (1, "#18FFFF", 0)]))
    d.blob(C(12, 12, 7.5), "#00B8D4", sw=1.5, outline="#006064")
    d.flat(poly([(13, 5), (8.5, 13), (11.5, 13), (10.5, 19), (15.5, 11), (12.5, 11), (14, 5)]), "#FFFF8D", "#F57F17", 0.8)
    frame(S, "energy.png", d)
    d = Doc(60, 8)
    d.flat(R(0.5, 0.5, 59, 7, 3.5), d.lin([(0, "#FF8A80"), (1, "#D50000")]), "#7F0000", 1)
    d.flat(R(3, 1.5, 54, 2, 1), WHITE, opacity=0.5)
    frame(S, "monsterhpfull.png", d)
    d = Doc(60, 8)
    d.flat(R(0.5, 0.5, 59, 7, 3.5), "#37474F", "#1C262B", 1)
    frame(S, "monsterhpenempty.png", d)
    # bubble contents, 50 x 50
    d = Doc(50, 50)
    d.blob(P("M25 44 C8 32 4 22 10 14 C16 6 24 10 25 16 C26 10 34 6 40 14 C46 22 42 32 25 44 Z"), "#EF5350", sw=2.5)
    d.flat(R(21, 18, 8, 18, 2), WHITE)
    d.flat(R(16, 23, 18, 8, 2), WHITE)
    frame(S, "bigHp.png", d)
    d = Doc(50, 50)
    d.blob(P("M25 46 C10 46 6 34 12 24 C14 30 18 30 18 26 C16 16 22 8 28 4 C28 14 36 16 38 24 C40 20 40 18 40 16 C46 26 44 46 25 46 Z"),
           "#FF7043", sw=2.5)
    d.flat(P("M25 44 C17 44 15 36 19 31 C20 35 23 35 23 32 C23 26 27 22 29 20 C30 28 35 30 34 38 C33 42 30 44 25 44 Z"), "#FFEB3B")
    frame(S, "fanwei.png", d)
    d = Doc(50, 50)
    d.open("translate(25 25) scale(0.8) rotate(-40) translate(-25 -25)")
    for k in range(3):  # speed lines behind the arrow
        d.line([(2, 17 + k * 8), (12, 17 + k * 8)], "#FFFFFF", 2, opacity=0.8)
    d.blob(R(8, 21, 28, 8, 3), "#8D6E63", sw=2)
    d.blob(poly([(34, 11), (49, 25), (34, 39), (37, 25)]), "#B0BEC5", sw=2.2, outline="#37474F")
    d.blob(poly([(6, 15), (16, 25), (6, 35), (2, 35), (9, 25), (2, 15)]), "#E53935", sw=2)
    d.close()
    frame(S, "chuanci.png", d)
    d = Doc(50, 50)
    d.blob(P("M25 4 L43 10 C43 28 36 40 25 46 C14 40 7 28 7 10 Z"), "#42A5F5", sw=2.5)
    d.flat(P("M25 10 L37 14 C37 27 32 35 25 40 Z"), "#90CAF9", opacity=0.8)
    d.flat(poly(star_points(25, 24, 9, 4)), "#FFEB3B", ink("#FFEB3B"), 1.5)
    frame(S, "wudi.png", d)
    d = Doc(50, 50)
    d.open("rotate(-40 25 25)")
    d.flat(P("M10 25 C4 21 0 25 -2 25 C0 25 4 29 10 25 Z"), "#FFEB3B")
    d.flat(P("M12 19 L0 25 L12 31 Z"), "#FF9800", opacity=0.9)
    d.blob(P("M12 18 L34 18 C42 18 48 22 50 25 C48 28 42 32 34 32 L12 32 Z"), "#ECEFF1", sw=2.2, outline="#455A64")
    d.blob(P("M40 19 C46 20 49 23 50 25 C49 27 46 30 40 31 Z"), "#E53935", sw=1.5)
    d.blob(poly([(14, 18), (10, 10), (22, 18)]), "#E53935", sw=1.8, hl=False)
    d.blob(poly([(14, 32), (10, 40), (22, 32)]), "#E53935", sw=1.8, hl=False)
    d.flat(C(28, 25, 4), "#4FC3F7", "#01579B", 1.5)
    d.close()
    frame(S, "wudic.png", d)


def missile(d, w, h, body, tip, fin, nose_left=True):
    """A chunky cartoon missile along the frame's width, nose on the left, fins at the tail."""
    cy = h / 2
    r = h * 0.3
    x_nose, x_tail = w * 0.26, w * 0.86
    for sgn in (-1, 1):
        d.blob(poly([(w * 0.62, cy + sgn * r * 0.8), (w * 0.84, cy + sgn * (h / 2 - 1)), (w * 0.93, cy + sgn * (h / 2 - 1)),
                     (x_tail, cy + sgn * r * 0.6)]), fin, sw=1.6, hl=False)
    d.flat(R(x_tail - 1, cy - r * 0.7, w * 0.1, r * 1.4, 1.5), "#37474F", "#212121", 1.2)
    d.blob(R(x_nose - 2, cy - r, x_tail - x_nose + 2, 2 * r, r * 0.4), body, sw=1.8, hl_size=(0.35, 0.14))
    d.flat(R(w * 0.55, cy - r, w * 0.06, 2 * r), fin)
    d.blob(P("M%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z"
             % (f2(2), f2(cy), f2(w * 0.08), f2(cy - r * 1.05), f2(x_nose - 4), f2(cy - r), f2(x_nose), f2(cy - r),
                f2(x_nose), f2(cy + r), f2(x_nose - 4), f2(cy + r), f2(w * 0.08), f2(cy + r * 1.05), f2(2), f2(cy))),
           tip, sw=1.6, hl=False)
    d.flat(E(x_nose + 6, cy - r * 0.45, w * 0.12, r * 0.22), WHITE, opacity=0.55)


def boss_parts():
    d = Doc(64, 24)
    missile(d, 64, 24, "#ECEFF1", DANGER, "#546E7A")
    frame(S, "bossBullet.png", d)
    # the boss airship: an open-decked flying gunboat; the crew stands behind its front wall
    d = Doc(240, 170)
    d.line([(8, 16), (232, 16)], "#455A64", 3)
    for x in range(14, 232, 24):
        d.line([(x, 16), (x, 30)], "#455A64", 2.5)
    d.blob(P("M216 40 L240 18 L238 70 L220 76 Z"), DANGER, sw=2.5)
    d.blob(P("M4 26 L236 26 C232 96 200 150 150 162 L90 162 C40 150 8 96 4 26 Z"), METAL, sw=3)
    d.blob(R(2, 22, 236, 16, 7), METAL2, sw=2.5)
    d.flat(P("M12 52 L228 52 C226 62 224 68 222 72 L18 72 C16 68 14 62 12 52 Z"), DANGER, ink(DANGER), 2)
    for x in range(14, 232, 18):
        d.flat(C(x, 30, 1.8), "#ECEFF1", "#455A64", 0.8)
    for x in (60, 100, 140, 180):
        d.flat(C(x, 100, 11), "#263238", "#37474F", 2.5)
        d.flat(C(x, 100, 7), GLOW)
        d.flat(C(x - 2, 98, 2.5), WHITE)
    d.blob(poly([(0, 96), (18, 84), (24, 118)]), DANGER, sw=2)
    for x in (92, 148):
        d.blob(P("M%d 150 L%d 150 L%d 168 L%d 168 Z" % (x - 12, x + 12, x + 8, x - 8)), "#455A64", sw=2)
        d.flat(P("M%d 168 L%d 168 L%d 170 Z" % (x - 6, x + 6, x)), "#FFD600")
    d.flat(R(96, 128, 48, 8, 3), "#37474F")
    frame(S, "ship.png", d)
    # crew creature: a grumpy goblin; eyes and ears are separate animated frames
    green = "#7CB342"
    d = Doc(100, 180)
    d.blob(smooth([(14, 86), (40, 66), (70, 70), (88, 96), (86, 176), (12, 176)]), "#5D4037", sw=2.5)
    d.blob(R(20, 92, 60, 12, 5), "#8D6E63", sw=2, hl=False)
    d.blob(C(40, 40, 34), green, sw=2.5)
    d.blob(E(26, 58, 12, 9), lighten(green, 0.2), sw=2)
    d.flat(E(22, 56, 2, 2.5), ink(green))
    d.flat(E(30, 56, 2, 2.5), ink(green))
    d.path("M22 70 Q38 62 54 70", stroke=ink(green), sw=2.5)
    d.flat(poly([(28, 67), (31, 73), (34, 66)]), WHITE, ink(green), 1)
    d.flat(poly([(44, 66), (47, 72), (50, 67)]), WHITE, ink(green), 1)
    d.line([(14, 112), (4, 128)], ink(green), 12)
    d.line([(14, 112), (4, 128)], green, 8)
    d.flat(C(4, 130, 6), green, ink(green), 2)
    frame(S, "body.png", d)
    for i in range(6):
        t = i / 6.0
        d = Doc(90, 60)
        w = 10 * math.sin(TAU * t)
        for side in (-1, 1):
            ang = side * (8 + w * (1 if side > 0 else -1))
            cx = 45 + side * 20
            d.open("rotate(%s %s 42)" % (f2(ang), f2(cx - side * 6)))
            d.blob(poly([(cx - side * 8, 34), (cx + side * 15, 18), (cx + side * 4, 50)]), green, sw=2.2)
            d.flat(poly([(cx - side * 3, 36), (cx + side * 10, 24), (cx + side * 3, 45)]), "#F48FB1", opacity=0.8)
            d.close()
        tuft = 4 * math.sin(TAU * t + 1)
        d.blob(poly([(30, 42), (34, 14 + tuft), (42, 30), (48, 6 - tuft), (52, 30), (62, 16 + tuft), (60, 44)]), "#4E342E", sw=2.2)
        d.blob(E(46, 46, 22, 10), "#4E342E", sw=0, hl=False)
        frame(S, "hear%d.png" % i, d)
    looks = [(-0.5, 0.1), (-0.5, 0.1), (-0.2, 0.0), (0.0, 0.0), (0.3, 0.1), (-0.5, 0.3)]
    blinks = [0.0, 0.3, 0.7, 1.0, 0.45, 0.0]
    for i in range(6):
        d = Doc(60, 30)
        d.eye(17, 15, 11, look=looks[i], blink=blinks[i], ry=12)
        d.eye(43, 15, 11, look=looks[i], blink=blinks[i], ry=12)
        d.line([(6, 4 + (i == 5) * 2), (26, 7)], ink(green), 3)
        d.line([(34, 7), (54, 4 + (i == 5) * 2)], ink(green), 3)
        frame(S, "eye%d.png" % i, d)
    d = Doc(150, 50)
    big_gun(d, 150, 50, METAL, DANGER)
    frame(S, "bossGun.png", d)
    d = Doc(100, 70)
    d.line([(19, 30), (30, 40)], "#455A64", 4)
    d.blob(E(60, 40, 34, 22), METAL2, sw=2.5)
    d.blob(R(4, 40, 44, 12, 4), METAL, sw=2.2)
    d.flat(R(0, 38, 8, 16, 2), "#37474F")
    d.flat(C(68, 36, 9), "#263238", "#37474F", 2)
    d.flat(C(68, 36, 5.5), DANGER)
    d.flat(C(66, 34, 2), WHITE)
    d.blob(poly([(88, 30), (100, 20), (98, 52), (90, 48)]), DANGER, sw=2)
    d.flat(C(19, 30, 4), "#455A64", "#263238", 1.5)
    frame(S, "flyGun.png", d)
    for i in range(3):
        d = Doc(60, 20)
        spread = [28, 16, 6][i]
        d.flat(E(30, 10, 29, 5), "#FFFFFF", opacity=0.35)
        d.blob(E(30 - spread * 0.55, 10 - 2 + i, spread * 0.5 + 2, 3.5), "#607D8B", sw=1.5, hl=False)
        d.blob(E(30 + spread * 0.55, 10 + 2 - i, spread * 0.5 + 2, 3.5), "#546E7A", sw=1.5, hl=False)
        d.flat(C(30, 10, 4), DANGER, "#7F0000", 1.5)
        frame(S, "shaft%d.png" % i, d)


def big_gun(d, w, h, metal, accent):
    """A heavy cannon pointing left; its pivot housing sits at three quarters of the width."""
    cy = h / 2
    px = w * 0.75
    d.blob(P("M4 %s L%s %s L%s %s L4 %s Z" % (f2(cy - h * 0.16), f2(px - 10), f2(cy - h * 0.26), f2(px - 10), f2(cy + h * 0.26), f2(cy + h * 0.16))),
           metal, sw=2.5, hl_size=(0.35, 0.12))
    d.blob(R(1, cy - h * 0.24, 14, h * 0.48, 4), accent, sw=2.2, hl=False)
    d.flat(R(-1, cy - h * 0.1, 5, h * 0.2, 1), "#212121")
    for x in (w * 0.3, w * 0.5):
        d.flat(R(x, cy - h * 0.25, 6, h * 0.5, 2), darken(metal, 0.3))
    d.blob(C(px, cy, h * 0.44), lighten(metal, 0.2), sw=2.5)
    d.flat(C(px, cy, h * 0.2), accent, ink(accent), 2)
    d.blob(R(px + h * 0.3, cy - h * 0.16, w - px - h * 0.3 - 2, h * 0.32, 4), darken(metal, 0.1), sw=2, hl=False)


def build():
    for i in range(6):
        pig(i)
        chicken(i)
        bat(i)
        lion(i)
        clown(i)
        pumpkin(i)
        skull(i)
        warning(i)
    for i in range(10):
        prop_ball(i)
    icons()
    boss_parts()
