"""The machine boss, the mechanical monkey and the shark / crocodile bosses with their parts."""

import math

from svgkit import (DANGER, GLOW, METAL, METAL2, WHITE, C, Doc, E, P, R, darken, f2, fit, frame, ink, lighten, mix, poly,
                    smooth, star_points)
from enemies import big_gun, missile

TAU = 2 * math.pi
MB = "machineBoss"
NB = "newBossTwo"
SH = "shark"


def rivets(d, pts, r=2.2, color=METAL2):
    for x, y in pts:
        d.flat(C(x, y, r), lighten(color, 0.3), darken(color, 0.5), 1)


def hazard(d, x, y, w, h, phase=0.0):
    cid = d.clip([R(x, y, w, h, 3)])
    d.add('<g clip-path="%s">' % cid)
    d.flat(R(x, y, w, h), "#FFD600")
    step = h * 1.6
    k = -2
    while x + k * step < x + w + step:
        xx = x + k * step + phase * step
        d.flat(poly([(xx, y + h), (xx + step / 2, y + h), (xx + step / 2 + h, y), (xx + h, y)]), "#212121")
        k += 1
    d.add("</g>")
    d.flat(R(x, y, w, h, 3), "none", "#212121", 2)


def glow_eye(d, cx, cy, r, color=GLOW, anger=0.0, left=True):
    d.flat(C(cx, cy, r + 4), color, opacity=0.25)
    d.flat(C(cx, cy, r), "#263238", "#102027", 2)
    d.flat(C(cx, cy, r * 0.65), color)
    d.flat(C(cx - r * 0.25, cy - r * 0.25, r * 0.25), WHITE)
    if anger > 0:
        k = 1 if left else -1
        d.flat(poly([(cx - r - 3, cy - r - 2 - 6 * anger * k), (cx + r + 3, cy - r - 2 + 6 * anger * k),
                     (cx + r + 3, cy - r - 10), (cx - r - 3, cy - r - 10)]), METAL, "#37474F", 2)


# ------------------------------------------------------------ machine boss
def machine_body():
    # A low, wide hull: the level label and health bar stand half the picture's height above
    # its middle, and they must stay clear of the status bar also when the halves rise after
    # the split. The face, gun and flames keep their places around the middle: the gun turns
    # just above the hull's socket, the flames hang from the nozzles.
    d = Doc(420, 194)
    m = "#78909C"
    # thruster nozzles at the bottom edge (x 195 and 346 are the flames' places)
    for x in (195, 346):
        d.blob(P("M%s 164 L%s 164 L%s 192 L%s 192 Z" % (x - 24, x + 24, x + 18, x - 18)), "#546E7A", sw=2.5)
        d.flat(R(x - 18, 186, 36, 6, 3), "#37474F")
    # main hull
    d.blob(P("M48 40 C48 18 66 8 96 8 L352 8 C388 8 404 26 404 52 L404 136 C404 158 388 170 360 170 "
             "L96 170 C66 170 48 158 48 136 Z"), m, sw=3)
    # gun socket on the top edge, under the cannon's pivot
    d.blob(P("M271 12 C271 -6 335 -6 335 12 Z"), darken(m, 0.15), sw=2.5)
    d.flat(R(283, 2, 40, 10, 3), "#37474F", "#263238", 2)
    # red fins on the back edge
    d.blob(P("M404 36 L420 56 L420 90 L404 102 Z"), DANGER, sw=2.5)
    d.blob(P("M404 110 L420 122 L420 146 L404 158 Z"), DANGER, sw=2.5)
    # the reactor window: a glowing core behind thick rings
    d.blob(C(200, 74, 44), lighten(m, 0.15), sw=3)
    d.flat(C(200, 74, 32), "#102027", "#263238", 3)
    d.flat(C(200, 74, 29), d.rad([(0, WHITE), (0.35, GLOW), (1, "#006064")]))
    for k in range(8):
        ang = TAU * k / 8
        d.flat(C(200 + 38 * math.cos(ang), 74 + 38 * math.sin(ang), 2.5), "#ECEFF1", "#455A64", 1)
    d.flat(E(189, 62, 9, 5), WHITE, opacity=0.6)
    # a red danger band across the hull
    d.flat(R(50, 124, 352, 12), DANGER, ink(DANGER), 2)
    for x in range(70, 400, 40):
        d.flat(C(x, 130, 2.2), "#FFCDD2")
    # vents and the hazard plate below the band
    d.blob(R(258, 30, 126, 60, 12), lighten(m, 0.1), sw=2.5)
    for k in range(4):
        d.flat(R(272 + k * 26, 40, 14, 40, 5), "#263238")
        d.flat(R(275 + k * 26, 43, 8, 34, 3), GLOW, opacity=0.45 + 0.12 * k)
    hazard(d, 252, 142, 122, 14)
    # left shoulder under the face
    d.blob(R(50, 24, 64, 96, 18), darken(m, 0.05), sw=2.5)
    rivets(d, [(x, 16) for x in range(120, 350, 28)] + [(x, 160) for x in range(120, 350, 28)]
           + [(394, y) for y in range(40, 150, 26)])
    d.blob(R(130, 140, 80, 22, 8), "#455A64", sw=2)
    for k in range(3):
        d.flat(C(150 + k * 20, 151, 5), [DANGER, "#FFD600", "#76FF03"][k], "#212121", 1.5)
    frame(MB, "machineBody.png", d)


def robot_face(name, openness, anger):
    d = Doc(130, 110)
    m = "#90A4AE"
    d.blob(R(6, 6, 118, 98, 24), m, sw=3)
    d.flat(R(14, 14, 102, 8, 4), lighten(m, 0.3), opacity=0.7)
    glow_eye(d, 40, 36, 12, color=mix(GLOW, DANGER, anger), anger=anger, left=True)
    glow_eye(d, 88, 36, 12, color=mix(GLOW, DANGER, anger), anger=anger, left=False)
    # mouth: a grille that opens downwards to launch a missile
    h = 8 + 30 * openness
    d.flat(R(22, 60, 86, h + 6, 8), "#263238", "#102027", 2.5)
    if openness > 0.15:
        d.flat(E(65, 62 + h / 2 + 3, 36 * openness + 4, h / 2), DANGER, opacity=0.35 + 0.5 * openness)
        d.flat(C(65, 62 + h / 2 + 3, 10 * openness), "#FFEB3B", opacity=0.8)
    for k in range(5):
        d.flat(R(26 + k * 17, 58, 10, 8, 2), WHITE, "#546E7A", 1.2)
        d.flat(R(26 + k * 17, 60 + h, 10, 7, 2), WHITE, "#546E7A", 1.2)
    rivets(d, [(16, 16), (114, 16), (16, 94), (114, 94)])
    frame(MB, name, d)


def machine_parts():
    machine_body()
    for i in range(7):
        p = i / 6.0
        robot_face("face%d.png" % i, p * p * (3 - 2 * p), min(1.0, p * 1.4))
    for i, p in enumerate((0.8, 0.5, 0.25, 0.05)):
        robot_face("f%d.png" % i, p, p * 0.8)
    # machine gun: pivot at 70 % of the width, 40 % of the height
    d = Doc(150, 60)
    px, py = 105, 24
    d.blob(P("M4 16 L%s 12 L%s 36 L4 32 Z" % (px - 10, px - 10)), "#607D8B", sw=2.5)
    d.blob(R(0, 12, 16, 24, 4), DANGER, sw=2.2, hl=False)
    d.flat(R(-1, 19, 5, 10, 1), "#212121")
    for x in (36, 60):
        d.flat(R(x, 12, 6, 24, 2), "#37474F")
    d.blob(C(px, py, 22), METAL2, sw=2.5)
    d.flat(C(px, py, 9), DANGER, "#7F0000", 2)
    d.blob(P("M%s 40 L148 40 L148 58 L%s 58 Z" % (px - 14, px - 20)), "#546E7A", sw=2.2)
    frame(MB, "gun0.png", d)
    for i in range(4):
        t = i / 4.0
        # The frame's middle is the flame's place, well below the low hull: the flame is
        # drawn in the frame's upper half so that it starts at the nozzle.
        d = Doc(50, 226)
        ln = 70 + 14 * math.sin(TAU * t)
        wob = 4 * math.cos(TAU * t)
        d.flat(P("M6 2 L44 2 C46 %s %s %s 25 %s C%s %s 4 %s 6 2 Z" % (f2(ln * 0.4), f2(34 + wob), f2(ln * 0.8), f2(ln + 14),
                                                                      f2(16 + wob), f2(ln * 0.8), f2(ln * 0.4))), "#FF6D00", "#BF360C", 2)
        d.flat(P("M12 2 L38 2 C38 %s %s %s 25 %s C%s %s 12 %s 12 2 Z" % (f2(ln * 0.3), f2(32 - wob), f2(ln * 0.6), f2(ln * 0.85),
                                                                        f2(18 - wob), f2(ln * 0.6), f2(ln * 0.3))), "#FFD600")
        d.flat(P("M18 2 L32 2 C32 %s 26 %s 25 %s C24 %s 18 %s 18 2 Z" % (f2(ln * 0.2), f2(ln * 0.45), f2(ln * 0.55), f2(ln * 0.45), f2(ln * 0.2))), WHITE,
               opacity=0.85)
        frame(MB, "fire%d.png" % i, d)
    d = Doc(40, 40)
    d.blob(C(20, 22, 15), "#37474F", sw=2.5, outline="#102027")
    d.flat(R(5, 19, 30, 6, 2), DANGER)
    d.blob(R(15, 3, 10, 7, 2), "#795548", sw=1.8, hl=False)
    d.flat(poly(star_points(20, 3, 5, 2, 5)), "#FFEB3B", "#FF6F00", 1)
    frame(MB, "bomb.png", d)
    d = Doc(70, 26)
    missile(d, 70, 26, "#B0BEC5", "#FFD600", DANGER)
    frame(MB, "missile.png", d)
    for i in range(4):
        t = i / 4.0
        d = Doc(90, 70)
        spread = 38 * abs(math.cos(math.pi * t))
        d.flat(E(45, 10, 40, 5), WHITE, opacity=0.3)
        d.blob(E(45 - spread / 2, 10, spread / 2 + 3, 3.5), "#455A64", sw=1.5, hl=False)
        d.blob(E(45 + spread / 2, 10, spread / 2 + 3, 3.5), "#546E7A", sw=1.5, hl=False)
        d.line([(45, 12), (45, 24)], "#37474F", 4)
        d.blob(E(46, 42, 32, 22), "#B0BEC5", sw=2.5)
        d.flat(R(16, 50, 60, 6, 3), "#FFD600", "#212121", 1.2)
        glow_eye(d, 34, 38, 9, color=mix(GLOW, DANGER, 0.5 + 0.5 * math.sin(TAU * t)))
        d.blob(R(2, 38, 14, 8, 3), "#37474F", sw=1.8, hl=False)
        d.flat(R(76, 36 + 2 * math.sin(TAU * t), 12, 10, 3), DANGER, "#7F0000", 1.5)
        d.flat(C(45, 10, 3.5), DANGER)
        frame(MB, "FlyMachine%d.png" % i, d)
    d = Doc(30, 30)
    d.blob(C(15, 15, 13), "#C62828", sw=2, outline="#4A0000")
    d.flat(C(15, 15, 9.5), "#212121", opacity=0.5)
    frame(MB, "warnNumberBg.png", d)
    for i, a in enumerate((1.0, 0.6, 0.25)):
        d = Doc(12, 24)
        col = mix("#B71C1C", "#FFEB3B", a)
        d.flat(P("M2.5 2 L9.5 2 L8 15 L4 15 Z"), col, "#4A0000", 1.5)
        d.flat(C(6, 20, 2.6), col, "#4A0000", 1.5)
        frame(MB, "gantan%d.png" % i, d)
    for i in range(5):
        d = Doc(16, 22)
        d.caption(str(5 - i), 8, 11, 19, fill=WHITE, stroke="#4A0000", sw=1.5)
        frame(MB, "num%d.png" % i, d)


# ------------------------------------------------------------ monkey boss
def monkey():
    d = Doc(260, 300)
    fur = "#8D6E63"
    m = "#90A4AE"
    # hover platform and thrusters
    d.blob(P("M20 236 L240 236 L224 276 L36 276 Z"), "#607D8B", sw=3)
    hazard(d, 40, 246, 180, 12)
    for x in (70, 190):
        d.flat(P("M%s 276 L%s 276 L%s 298 L%s 298 Z" % (x - 14, x + 14, x + 8, x - 8)), "#FF9100", "#BF360C", 2)
        d.flat(P("M%s 276 L%s 276 L%s 290 Z" % (x - 7, x + 7, x)), "#FFEB3B")
    # body with a chest plate and the gun arm (the cannon sprite sits on it)
    d.blob(smooth([(70, 236), (60, 170), (96, 140), (170, 140), (206, 172), (196, 236)]), fur, sw=3)
    d.blob(R(100, 160, 70, 60, 14), m, sw=2.5)
    d.flat(C(135, 190, 14), GLOW, "#006064", 2.5)
    d.flat(C(131, 186, 4), WHITE)
    d.line([(78, 170), (46, 214)], ink(fur), 18)
    d.line([(78, 170), (46, 214)], fur, 13)
    d.blob(C(44, 218, 12), m, sw=2.5)
    # tail curling behind on the right
    d.path("M200 210 C250 200 250 150 222 150 C206 150 210 172 226 168", stroke=ink(fur), sw=9)
    d.path("M200 210 C250 200 250 150 222 150 C206 150 210 172 226 168", stroke=fur, sw=5)
    # head: ears, metal skull cap, muzzle
    for x in (56, 204):
        d.blob(C(x, 82, 24), fur, sw=2.5)
        d.flat(C(x, 82, 13), "#FFCCBC", ink(fur), 1.5)
    d.blob(C(130, 84, 70), fur, sw=3)
    d.blob(P("M62 76 C62 20 198 20 198 76 C170 60 90 60 62 76 Z"), m, sw=2.5)
    rivets(d, [(80, 58), (105, 44), (130, 40), (155, 44), (180, 58)])
    d.blob(smooth([(72, 96), (92, 70), (130, 76), (168, 70), (188, 96), (170, 134), (90, 134)]), "#FFCCBC", sw=2.5, outline="#6D4C41")
    glow_eye(d, 104, 92, 13, color=DANGER, anger=0.6, left=True)
    glow_eye(d, 150, 92, 12, color=DANGER, anger=0.6, left=False)
    d.flat(E(108, 116, 4, 3), "#5D4037")
    d.flat(E(124, 116, 4, 3), "#5D4037")
    d.path("M92 124 Q116 138 142 124", stroke="#5D4037", sw=3)
    d.blob(R(124, 0, 12, 26, 3), "#546E7A", sw=2)
    d.flat(C(130, 2, 6), DANGER, "#7F0000", 1.5)
    frame(NB, "machineMonkeyship.png", d)
    d = Doc(150, 50)
    big_gun(d, 150, 50, "#8D6E63", "#FFD600")
    frame(NB, "machineMonkeygun.png", d)
    d = Doc(100, 70)
    d.line([(19, 30), (30, 40)], "#5D4037", 4)
    d.blob(C(60, 40, 26), "#8D6E63", sw=2.5)
    for x in (38, 82):
        d.blob(C(x, 24, 9), "#8D6E63", sw=2)
    d.blob(E(60, 46, 16, 12), "#FFCCBC", sw=2, outline="#6D4C41")
    glow_eye(d, 52, 36, 6, color=DANGER)
    glow_eye(d, 68, 36, 6, color=DANGER)
    d.blob(R(2, 44, 36, 12, 4), "#78909C", sw=2.2)
    d.flat(R(0, 46, 6, 8, 2), "#212121")
    d.flat(C(19, 30, 4), "#455A64", "#263238", 1.5)
    frame(NB, "machineMonkeyflygun.png", d)
    d = Doc(64, 24)
    missile(d, 64, 24, "#FFCC80", "#6D4C41", "#8D6E63")
    d.flat(poly([(20, 8), (26, 12), (20, 16)]), "#FFEB3B")
    frame(NB, "machineMonkeybullet.png", d)


# ------------------------------------------------------------ shark boss
def shark_bodies():
    d = Doc(300, 160)
    sk = "#5C8DB8"
    belly = "#E3F2FD"
    d.blob(poly([(232, 80), (296, 28), (286, 80), (298, 136)]), darken(sk, 0.1), sw=2.5)  # tail
    d.blob(poly([(150, 40), (186, 2), (196, 44)]), sk, sw=2.5)  # dorsal fin
    d.blob(smooth([(10, 86), (40, 46), (120, 32), (210, 46), (250, 80), (210, 116), (120, 130), (40, 120)]), sk, sw=3)
    d.flat(P("M24 98 C60 128 170 130 236 92 C200 112 120 122 60 112 C40 108 30 104 24 98 Z"), belly, opacity=0.9)
    # metal plating, rivets and an exhaust at the tail (the smoke frames sit there)
    d.flat(R(170, 60, 50, 36, 8), METAL2, "#37474F", 2)
    rivets(d, [(178, 66), (212, 66), (178, 90), (212, 90)])
    d.blob(R(226, 76, 28, 16, 4), "#455A64", sw=2)
    # big toothy grin
    d.flat(P("M12 90 C30 112 70 114 92 96 C70 100 36 100 12 90 Z"), "#B71C1C", ink(sk), 2.2)
    for k in range(6):
        x = 20 + k * 12
        d.flat(poly([(x, 92 + k * 0.8), (x + 5, 102), (x + 10, 93 + k * 0.8)]), WHITE, "#78909C", 1)
    glow_eye(d, 58, 66, 10, color=DANGER, anger=0.8, left=True)
    for k in range(3):
        d.path("M%s 70 Q%s 84 %s 98" % (118 + k * 12, 112 + k * 12, 118 + k * 12), stroke=darken(sk, 0.35), sw=2.5)
    d.blob(poly([(110, 112), (96, 150), (140, 120)]), darken(sk, 0.15), sw=2.5)  # side fin
    frame(SH, "shark.png", d)
    d = Doc(300, 160)
    cr = "#558B2F"
    d.blob(P("M20 110 L280 110 C276 136 250 154 210 156 L80 156 C46 154 24 136 20 110 Z"), "#6D4C41", sw=3)
    for x in range(40, 270, 24):
        d.line([(x, 114), (x + 2, 152)], "#4E342E", 1.5)
    d.blob(smooth([(4, 86), (30, 66), (120, 58), (230, 52), (292, 70), (280, 110), (120, 112), (20, 104)]), cr, sw=3)
    for x in range(110, 280, 28):
        d.blob(poly([(x, 56), (x + 10, 40), (x + 20, 54)]), darken(cr, 0.15), sw=2, hl=False)
    d.blob(C(92, 54, 16), cr, sw=2.5)
    glow_eye(d, 92, 52, 9, color="#FFEB3B", anger=0.6)
    d.flat(E(12, 80, 3, 2.5), ink(cr))
    for k in range(7):
        x = 10 + k * 12
        d.flat(poly([(x, 94), (x + 5, 104), (x + 10, 94)]), WHITE, "#78909C", 1)
    d.line([(4, 94), (100, 96)], ink(cr), 2.5)
    for x in (150, 200, 250):
        d.flat(C(x, 132, 9), "#263238", "#37474F", 2)
        d.flat(C(x, 132, 5), GLOW)
    frame(SH, "crocodileShip.png", d)


def shark_parts():
    shark_bodies()
    for i in range(5):
        t = i / 5.0
        d = Doc(60, 50)
        for k in range(4):
            p = (t + k / 4.0) % 1.0
            r = 5 + 10 * p
            d.flat(C(10 + 32 * p, 28 - 8 * p + 3 * math.sin(TAU * (p + k / 4)), r), mix("#ECEFF1", "#78909C", p), "#607D8B", 1.5,
                   opacity=1 - 0.7 * p)
        frame(SH, "smoke%d.png" % i, d)
    d = Doc(110, 36)
    px = 110 * 0.68
    d.blob(P("M4 10 L%s 8 L%s 28 L4 26 Z" % (f2(px), f2(px))), "#546E7A", sw=2.5)
    d.blob(R(0, 7, 14, 22, 4), DANGER, sw=2, hl=False)
    d.flat(R(-1, 13, 5, 10, 1), "#212121")
    d.blob(C(px, 18, 15), "#78909C", sw=2.5)
    d.flat(C(px, 18, 6), "#FFD600", "#5D4037", 1.5)
    d.blob(R(px + 10, 11, 20, 14, 4), "#455A64", sw=2, hl=False)
    frame(SH, "gun.png", d)
    d = Doc(60, 50)
    d.blob(P("M6 48 L14 20 L46 20 L54 48 Z"), "#455A64", sw=2.5)
    d.blob(C(30, 20, 14), "#78909C", sw=2.5)
    d.flat(C(30, 20, 6), "#263238")
    rivets(d, [(16, 40), (44, 40)])
    frame(SH, "gunBack.png", d)
    for i in range(5):
        p = i / 4.0
        d = Doc(50, 40)
        size = [0.45, 1.0, 0.9, 0.6, 0.3][i]
        op = [1.0, 1.0, 0.85, 0.6, 0.35][i]
        d.open(opacity=op)
        d.flat(poly(star_points(30, 20, 19 * size + 2, 8 * size + 1, 7, rot=i * 11)), "#FF6D00", "#BF360C", 1.5)
        d.flat(poly(star_points(30, 20, 12 * size + 1, 5 * size + 1, 7, rot=i * 11 + 20)), "#FFEB3B")
        d.flat(C(30, 20, 5 * size + 1), WHITE)
        if i >= 2:
            d.flat(C(12 - 4 * p, 20, 6 + 6 * p), "#CFD8DC", opacity=0.6)
        d.close()
        frame(SH, "gunFire%d.png" % i, d)
    for i in range(6):
        t = i / 6.0
        d = Doc(40, 60)
        g = 0.5 + 0.5 * math.cos(TAU * t)
        d.blob(R(4, 4, 32, 52, 12), "#546E7A", sw=2.5)
        d.flat(E(20, 30, 16 + 3 * g, 24 + 3 * g), DANGER, opacity=0.25 + 0.35 * g)
        d.flat(E(20, 30, 10, 18), mix("#7F0000", DANGER, g), "#4A0000", 2)
        d.flat(E(20, 30, 5 + 2 * g, 10 + 3 * g), mix(DANGER, "#FFEB3B", g))
        d.flat(E(17, 24, 2, 4), WHITE, opacity=0.8)
        rivets(d, [(10, 10), (30, 10), (10, 50), (30, 50)], r=1.8)
        sa = TAU * t  # a spark circling the socket
        d.flat(poly(star_points(20 + 11 * math.cos(sa), 30 + 19 * math.sin(sa), 4, 1.3, 4)), WHITE, opacity=0.9)
        frame(SH, "weakPoint%d.png" % i, d)
    for i in range(3):
        d = Doc(30, 30)
        d.open("rotate(%s 15 16)" % (i * 120))
        d.blob(C(15, 16, 11), "#37474F", sw=2, outline="#102027")
        d.flat(R(12, 4, 6, 24, 2), "#FFD600", "#212121", 1)
        d.close()
        d.flat(poly(star_points(15 + 11 * math.cos(i * 2.1), 16 + 11 * math.sin(i * 2.1), 5, 2, 5)), "#FFEB3B", "#FF6F00", 1)
        frame(SH, "sharkBomb%d.png" % i, d)
    for i in range(3):
        d = Doc(50, 50)
        pts = []
        for k in range(40):
            a = TAU * k / 40 + math.radians(i * 10)
            tooth = (k // 2) % 2 == 0
            r = 22 if tooth else 17
            pts.append((25 + r * math.cos(a), 25 + r * math.sin(a)))
        d.blob(poly(pts), "#FFB300", sw=2.2, outline="#6D4C00")
        d.flat(C(25, 25, 8), "#6D4C00", None)
        d.flat(C(25, 25, 4), "#FFE082")
        for k in range(3):
            a = TAU * k / 3 + math.radians(i * 10)
            d.flat(C(25 + 13 * math.cos(a), 25 + 13 * math.sin(a), 2.5), "#8D6E00")
        frame(SH, "gear%d.png" % i, d)
    for i in range(6):
        t = i / 6.0
        d = Doc(90, 50)
        wag = 16 * math.sin(TAU * t)
        d.open("translate(0 %s)" % f2(1.5 * math.cos(TAU * t)))
        d.open("rotate(%s 70 25)" % f2(wag))
        d.blob(poly([(66, 25), (88, 8), (82, 25), (88, 42)]), "#FF7043", sw=2)
        d.close()
        d.blob(poly([(40, 12), (52, 2 + 2 * math.sin(TAU * t)), (58, 14)]), "#FF7043", sw=2, hl=False)
        d.blob(smooth([(4, 26), (20, 10), (54, 10), (72, 25), (54, 40), (20, 42)]), "#4DB6AC", sw=2.5)
        d.flat(R(36, 12, 4, 28, 1), "#00695C")
        rivets(d, [(46, 18), (46, 33), (28, 36)], r=1.6, color="#80CBC4")
        glow_eye(d, 20, 22, 6, color="#FFEB3B")
        d.line([(6, 30), (16, 32)], "#00695C", 2)
        d.blob(poly([(34, 38), (30, 48 - wag * 0.2), (44, 40)]), "#FF7043", sw=1.8, hl=False)
        d.close()
        frame(SH, "machineFish%d.png" % i, d)


def build():
    machine_parts()
    monkey()
    shark_parts()
