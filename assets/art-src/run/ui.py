"""Run UI (status bar, skill and item buttons, buffs, game-over, pause, revive, arena result)
and the two run images drawn as plain files (enemy shot, pause countdown digits)."""

import math

from svgkit import (BLUE, GEM, GOLD, GOLD2, GREEN, HEAL, ORANGE, PANEL, PANEL_BORDER, RED, WHITE, C, Doc, E, P, R, darken,
                    f2, fit, frame, image, ink, lighten, mix, poly, star_points)
import actors

S = "gameLayerResources"
TAU = 2 * math.pi


def button(d, x, y, w, h, color, label=None, size=None, r=None):
    """Rounded button: light-topped gradient, a 4 px darker bottom edge for depth, outlined caption."""
    r = h * 0.3 if r is None else r
    dark = darken(color, 0.35)
    d.flat(R(x, y + 2, w, h - 2, r), dark, ink(color), 2.5)
    d.flat(R(x + 1.5, y + 1.5, w - 3, h - 6.5, r * 0.9), d.lin([(0, lighten(color, 0.3)), (0.55, color), (1, darken(color, 0.08))]))
    d.flat(R(x + r * 0.6, y + 4, w - r * 1.2, (h - 6) * 0.3, (h - 6) * 0.15), WHITE, opacity=0.25)
    if label:
        sz = size or fit(label, w - 16, (h - 6) * 0.6)
        d.caption(label, x + w / 2, y + (h - 4) / 2, sz, stroke=dark, sw=3)


def word(name, w, h, text, fill=WHITE, stroke="#5D4037", size=None):
    d = Doc(w, h)
    sw = min(3.0, max(1.2, h * 0.78 / 9))
    sz = size or fit(text, w - 2, h * 0.78, sw)
    d.caption(text, w / 2, h / 2, sz, fill=fill, stroke=stroke, sw=min(sw, max(1.2, sz / 9)))
    frame(S, name, d)


def plate(d, x, y, w, h, color, opacity=0.8, border=None, r=None):
    d.flat(R(x, y, w, h, h / 2 if r is None else r), color, border, 2.5 if border else 0, opacity=opacity)


def heart(d, cx, cy, s, color="#EF5350", sw=2):
    d.blob(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
             % (f2(cx), f2(cy + s * 0.9), f2(cx - s * 0.7), f2(cy + s * 0.4), f2(cx - s), f2(cy), f2(cx - s * 0.9), f2(cy - s * 0.45),
                f2(cx - s * 0.75), f2(cy - s * 0.95), f2(cx - s * 0.1), f2(cy - s * 0.85), f2(cx), f2(cy - s * 0.4),
                f2(cx + s * 0.1), f2(cy - s * 0.85), f2(cx + s * 0.75), f2(cy - s * 0.95), f2(cx + s * 0.9), f2(cy - s * 0.45),
                f2(cx + s), f2(cy), f2(cx + s * 0.7), f2(cy + s * 0.4), f2(cx), f2(cy + s * 0.9))), color, sw=sw)


def gem(d, cx, cy, s, color=GEM, sw=2):
    d.flat(poly([(cx - s, cy - s * 0.3), (cx - s * 0.5, cy - s * 0.8), (cx + s * 0.5, cy - s * 0.8), (cx + s, cy - s * 0.3), (cx, cy + s)]),
           color, ink(color), sw)
    d.flat(poly([(cx - s, cy - s * 0.3), (cx + s, cy - s * 0.3), (cx, cy + s)]), darken(color, 0.15))
    d.flat(poly([(cx - s * 0.5, cy - s * 0.3), (cx, cy - s * 0.8), (cx + s * 0.5, cy - s * 0.3)]), lighten(color, 0.45))
    d.flat(poly([(cx - s, cy - s * 0.3), (cx - s * 0.5, cy - s * 0.8), (cx + s * 0.5, cy - s * 0.8), (cx + s, cy - s * 0.3), (cx, cy + s)]),
           "none", ink(color), sw)


def flame(d, cx, cy, s, outer="#FF7043", inner="#FFEB3B"):
    d.blob(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
             % (f2(cx), f2(cy + s), f2(cx - s * 0.8), f2(cy + s), f2(cx - s * 0.9), f2(cy + s * 0.1), f2(cx - s * 0.45), f2(cy - s * 0.3),
                f2(cx - s * 0.4), f2(cy), f2(cx - s * 0.1), f2(cy), f2(cx - s * 0.05), f2(cy - s * 0.2),
                f2(cx), f2(cy - s * 0.6), f2(cx + s * 0.2), f2(cy - s * 0.9), f2(cx + s * 0.15), f2(cy - s),
                f2(cx + s * 0.9), f2(cy - s * 0.4), f2(cx + s * 0.8), f2(cy + s), f2(cx), f2(cy + s))), outer, sw=2)
    d.flat(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z"
             % (f2(cx), f2(cy + s * 0.85), f2(cx - s * 0.45), f2(cy + s * 0.85), f2(cx - s * 0.4), f2(cy + s * 0.2), f2(cx - s * 0.05),
                f2(cy - s * 0.15), f2(cx + s * 0.4), f2(cy + s * 0.2), f2(cx + s * 0.45), f2(cy + s * 0.85), f2(cx), f2(cy + s * 0.85))), inner)


# ------------------------------------------------------------ status bar
def status_bar():
    d = Doc(48, 48)
    d.blob(C(24, 24, 20), BLUE, sw=2.5)
    d.flat(R(16, 14, 6, 20, 2), WHITE, ink(BLUE), 1.5)
    d.flat(R(27, 14, 6, 20, 2), WHITE, ink(BLUE), 1.5)
    frame(S, "gamescene_pauseicon.png", d)
    d = Doc(230, 36)
    plate(d, 14, 5, 212, 26, "#263238", 0.75, "#102027")
    d.flat(R(37, 9, 152, 18, 9), "#37474F", "#102027", 1.5)
    heart(d, 18, 18, 14)
    d.caption("HP", 207, 18, 13, fill="#FFCDD2", stroke="#4A0000", sw=1.5)
    frame(S, "gamescene_hpback.png", d)
    d = Doc(150, 16)
    d.flat(R(0.5, 0.5, 149, 15, 7.5), d.lin([(0, "#FF8A80"), (0.5, "#F44336"), (1, "#C62828")]), "#7F0000", 1)
    d.flat(R(6, 2.5, 138, 4, 2), WHITE, opacity=0.45)
    frame(S, "gamescene_hpbar.png", d)
    d = Doc(360, 40)
    plate(d, 10, 6, 346, 28, "#263238", 0.75, "#102027")
    d.flat(R(54, 10, 304 - 0, 20, 10), "#37474F", "#102027", 1.5)
    d.blob(C(26, 20, 16), "#FFD600", sw=2)
    d.flat(poly([(28, 8), (18, 22), (25, 22), (21, 32), (33, 17), (26, 17), (30, 8)]), WHITE, ink("#FFD600"), 1.2)
    frame(S, "gamescene_energyback.png", d)
    d = Doc(300, 18)
    d.flat(R(0.5, 0.5, 299, 17, 8.5), d.lin([(0, "#18FFFF"), (0.6, "#00B0FF"), (1, "#651FFF")], 0, 0, 1, 0), "#0D47A1", 1)
    d.flat(R(6, 2.5, 288, 5, 2.5), WHITE, opacity=0.45)
    for x in range(30, 300, 30):
        d.line([(x, 3), (x, 15)], WHITE, 1, opacity=0.25)
    frame(S, "gamescene_energybar.png", d)
    d = Doc(170, 34)
    plate(d, 2, 3, 166, 28, "#263238", 0.7, "#102027")
    frame(S, "gamescene_numberback.png", d)
    word("gamescene_scorelabel.png", 70, 26, "Score", fill="#FFF59D", stroke="#5D4037")
    word("gamescene_distancelabel.png", 70, 26, "Dist.", fill="#B3E5FC", stroke="#01579B")
    word("julinextBoss.png", 120, 22, "Next boss", fill="#FFCDD2", stroke="#7F0000")
    word("julimaxDistance.png", 120, 22, "To best", fill="#C8E6C9", stroke="#1B5E20")
    word("mi1.png", 16, 18, "m", fill=WHITE, stroke="#263238")
    word("mi2.png", 16, 18, "m", fill=WHITE, stroke="#263238")
    d = Doc(6, 480)
    for y in range(0, 480, 24):
        d.flat(R(1, y + 2, 4, 14, 2), "#FFFFFF", opacity=0.9)
        d.flat(R(2, y + 3, 2, 12, 1), "#FFD600")
    frame(S, "xuxian.png", d)


# ------------------------------------------------------------ combo and streaks
def combo():
    for i in range(4):
        p = i / 3.0
        d = Doc(130, 50)
        s = [0.6, 1.0, 0.88, 0.94][i]
        col = [WHITE, "#FFF59D", "#FFD54F", "#FFB300"][i]
        d.open("translate(65 25) scale(%s) rotate(%s) translate(-65 -25)" % (f2(s), f2([-8, 4, -2, 0][i])))
        if i >= 1:
            d.flat(poly(star_points(65, 25, 62 * (0.7 + 0.3 * p), 20, 10)), "#FF6D00", opacity=0.25 + 0.15 * (3 - i))
        d.caption("COMBO", 65, 25, fit("COMBO", 118, 34), fill=col, stroke="#BF360C", sw=3)
        d.close()
        frame(S, "ui_comb%d.png" % i, d)
    for n, col in ((50, "#29B6F6"), (100, "#FFB300"), (500, "#FF1744")):
        d = Doc(240, 110)
        d.flat(poly(star_points(120, 55, 116, 70, 12)), col, ink(col), 3)
        d.flat(poly(star_points(120, 55, 100, 62, 12)), lighten(col, 0.3))
        plate(d, 20, 30, 200, 50, darken(col, 0.45), 0.9, ink(col), r=18)
        label = "%d HITS!" % n
        d.caption(label, 120, 55, fit(label, 190, 40), fill="#FFF59D", stroke=ink(col), sw=3)
        frame(S, "%d.png" % n, d)


# ------------------------------------------------------------ skill and item buttons
def skill_backs():
    for name, ring, inner, glowing in (("skill_back0.png", "#FFD54F", "#1E88E5", True), ("skill_back1.png", "#9E9E9E", "#616161", False)):
        d = Doc(120, 120)
        if glowing:
            d.flat(C(60, 60, 59), d.rad([(0.7, "#FFF59D", 0.8), (1, "#FFF59D", 0)]))
        d.blob(C(60, 60, 52), ring, sw=3)
        d.flat(C(60, 60, 42), d.rad([(0, lighten(inner, 0.3)), (1, darken(inner, 0.2))], cx=0.4, cy=0.35, r=0.7), ink(inner), 2.5)
        for k in range(12):
            a = TAU * k / 12
            d.flat(C(60 + 47 * math.cos(a), 60 + 47 * math.sin(a), 2), lighten(ring, 0.5), ink(ring), 1)
        frame(S, name, d)
    d = Doc(60, 30)
    from enemies import missile
    d.flat(P("M0 15 C4 9 10 9 12 15 C10 21 4 21 0 15 Z"), "#FFEB3B", opacity=0.9)
    d.flat(P("M2 15 C6 11 10 11 12 15 C10 19 6 19 2 15 Z"), "#FF9800")
    d.open("translate(60 0) scale(-1 1)")
    missile(d, 50, 30, "#ECEFF1", "#E53935", "#FFB300")
    d.close()
    frame(S, "skill_bomb0.png", d)
    d = Doc(40, 36)
    flame(d, 20, 18, 16)
    frame(S, "gameitemfireup.png", d)
    d = Doc(40, 36)
    heart(d, 20, 19, 16)
    d.flat(R(17, 10, 6, 16, 1.5), WHITE)
    d.flat(R(12, 15, 16, 6, 1.5), WHITE)
    frame(S, "gameitemaddhp.png", d)
    d = Doc(80, 22)
    d.flat(R(1, 1, 78, 20, 10), d.lin([(0, "#5D4037"), (1, "#3E2723")]), "#1B0F0B", 1.5)
    d.flat(R(8, 3, 64, 5, 2.5), WHITE, opacity=0.2)
    frame(S, "gameitempriceback.png", d)
    d = Doc(18, 18)
    gem(d, 9, 9.5, 7.5, sw=1.2)
    frame(S, "gameitemgemicon.png", d)
    # greyed weapon boost, the size of the boost icon it stands in for
    d = Doc(116, 116)
    d.blob(C(58, 57, 50), "#9E9E9E", sw=3)
    d.flat(C(58, 57, 40), "#757575", "#424242", 2)
    flame(d, 58, 52, 24, outer="#BDBDBD", inner="#E0E0E0")
    frame(S, "gameitemblack.png", d)
    # buff icons, 40 x 40
    for name, col, draw in (("buff_powerup0.png", "#FF7043", "flame"), ("buff_powerup1.png", "#7E57C2", "arrow"),
                            ("buff_define.png", "#42A5F5", "shield"), ("buff_chongci.png", "#66BB6A", "rocket")):
        d = Doc(40, 40)
        d.blob(R(2, 2, 36, 36, 10), col, sw=1.5)
        if draw == "flame":
            flame(d, 20, 20, 13, outer="#FFEB3B", inner=WHITE)
        elif draw == "arrow":
            d.line([(8, 31), (28, 11)], WHITE, 4)
            d.flat(poly([(32, 7), (31, 19), (21, 9)]), WHITE, ink(col), 1.2)
            d.flat(poly([(6, 26), (14, 34), (6, 34)]), "#FFEB3B", ink(col), 1.2)
        elif draw == "shield":
            d.flat(P("M20 6 L32 10 C32 22 27 30 20 34 C13 30 8 22 8 10 Z"), WHITE, ink(col), 1.5)
            d.flat(poly(star_points(20, 19, 6, 2.6)), "#FFD600")
        else:  # a rocket climbing to the upper right
            d.open("rotate(-45 20 20)")
            d.flat(poly([(4, 20), (10, 15), (10, 25)]), "#FFD600", "#F57F17", 1)
            d.flat(poly([(11, 14), (8, 9), (16, 15)]), "#E53935", ink("#E53935"), 1.2)
            d.flat(poly([(11, 26), (8, 31), (16, 25)]), "#E53935", ink("#E53935"), 1.2)
            d.flat(P("M10 15 L27 15 C32 15 35 18 37 20 C35 22 32 25 27 25 L10 25 Z"), WHITE, "#37474F", 1.5)
            d.flat(P("M29 15.5 C33 16 35.5 18.5 37 20 C35.5 21.5 33 24 29 24.5 Z"), "#E53935")
            d.flat(C(22, 20, 2.8), "#4FC3F7", "#01579B", 1)
            d.close()
        frame(S, name, d)
    d = Doc(260, 420)
    d.flat(E(130, 210, 126, 206), d.rad([(0, "#E1F5FE", 0.05), (0.75, "#4FC3F7", 0.22), (0.95, "#00B0FF", 0.6), (1, "#00B0FF", 0.0)]))
    d.flat(E(130, 210, 122, 202), "none", "#B3E5FC", 3, opacity=0.8)
    d.flat(E(70, 90, 30, 60), WHITE, opacity=0.35)
    for k in range(6):
        a = TAU * k / 6
        d.flat(poly(star_points(130 + 100 * math.cos(a), 210 + 170 * math.sin(a), 7, 2, 4)), WHITE, opacity=0.8)
    frame(S, "wudizhao.png", d)
    for name, lit in (("item_useback0.png", False), ("item_useback1.png", True)):
        d = Doc(100, 100)
        if lit:
            d.flat(C(50, 50, 49), d.rad([(0.75, "#FFF59D", 0.9), (1, "#FFF59D", 0)]))
        d.blob(C(50, 50, 44), "#FFB300" if lit else ORANGE, sw=3)
        d.flat(C(50, 50, 34), d.rad([(0, "#FFFDE7"), (1, "#FFE082" if lit else "#FFCC80")], cx=0.4, cy=0.35, r=0.7), ink(ORANGE), 2)
        frame(S, name, d)


# ------------------------------------------------------------ game over
def game_over():
    for name, col, label in (("zlyc.png", GREEN, "Play again"), ("bestrong.png", ORANGE, "Get stronger")):
        d = Doc(158, 60)
        button(d, 2, 2, 154, 56, col, label)
        frame(S, name, d)
    # score plate: kept low (62) so the title just above it, drawn beneath the plate, stays visible
    d = Doc(470, 62)
    d.flat(R(3, 4, 464, 56, 22), "#5D4037", "#3E2723", 3)
    d.flat(R(10, 9, 450, 44, 17), d.lin([(0, "#FFF8E1"), (1, "#FFE0B2")]), "#C49A6C", 2.5)
    d.flat(R(24, 12, 422, 9, 4.5), WHITE, opacity=0.55)
    for x in (16, 454):
        d.flat(C(x, 31, 3.5), GOLD, ink(GOLD2), 1.2)
    frame(S, "pft.png", d)
    d = Doc(500, 120)
    rb = "#E53935"
    d.blob(poly([(10, 40), (80, 40), (80, 110), (50, 96), (10, 110), (30, 76)]), darken(rb, 0.15), sw=2.5)
    d.blob(poly([(490, 40), (420, 40), (420, 110), (450, 96), (490, 110), (470, 76)]), darken(rb, 0.15), sw=2.5)
    d.blob(P("M60 10 L440 10 L440 80 C340 96 160 96 60 80 Z"), rb, sw=3)
    d.flat(P("M70 16 L430 16 L430 24 L70 24 Z"), WHITE, opacity=0.3)
    frame(S, "hd.png", d)
    # the title's words sit in the top of its frame: the plate covers the frame's lower part
    d = Doc(240, 56)
    d.caption("Final score", 120, 18, fit("Final score", 230, 30), fill="#FFF59D", stroke="#7F0000", sw=3)
    frame(S, "zzpf.png", d)
    # left wing: golden feathers fanning up and out from a root at the lower right
    d = Doc(120, 80)
    rx, ry = 108, 70
    for k, (ang, ln) in enumerate(((186, 100), (200, 96), (215, 86), (230, 74), (245, 60))):
        a = math.radians(ang)
        cx, cy = rx + math.cos(a) * ln * 0.5, ry + math.sin(a) * ln * 0.5
        col = ["#FFA000", "#FFB300", "#FFC107", "#FFCA28", "#FFD54F"][k]
        d.open("rotate(%s %s %s)" % (f2(ang - 180), f2(cx), f2(cy)))
        d.blob(E(cx, cy, ln * 0.5, 9), col, sw=2.2, outline="#8D5300", hl=False)
        d.close()
    d.blob(C(rx, ry, 9), "#FFB300", sw=2.2, outline="#8D5300", hl=False)
    frame(S, "p.png", d)
    d = Doc(60, 60)
    d.blob(poly(star_points(30, 31, 27, 12)), GOLD, sw=2.5, outline="#8D5300")
    frame(S, "xx.png", d)
    word("jbz.png", 100, 30, "Coins", fill="#FFE082", stroke="#5D4037")
    word("jlz.png", 100, 30, "Distance", fill="#B3E5FC", stroke="#01579B")
    word("lszg.png", 100, 30, "Best score", fill="#C8E6C9", stroke="#1B5E20")
    d = Doc(160, 80)
    d.open("rotate(-12 80 40)")
    d.flat(R(10, 14, 140, 52, 14), "none", "#D50000", 4)
    d.flat(R(16, 20, 128, 40, 10), "#FFEBEE", "#D50000", 2, opacity=0.9)
    d.caption("NEW RECORD!", 80, 40, fit("NEW RECORD!", 120, 26), fill="#D50000", stroke=WHITE, sw=2)
    d.close()
    frame(S, "zxjl.png", d)


# ------------------------------------------------------------ pause and revive
def pause_revive():
    d = Doc(420, 420)
    d.flat(R(4, 4, 412, 412, 40), "#102027", "#B3E5FC", 3, opacity=0.6)
    d.flat(R(20, 20, 380, 380, 30), "none", WHITE, 1.5, opacity=0.3)
    frame(S, "tmd.png", d)
    word("ztz.png", 200, 50, "Paused", fill=WHITE, stroke="#0D47A1")
    # 44 high: the three-item column (20 apart, centred at 250) then ends above the sound switches at 140
    for name, col, label in (("jxyx.png", GREEN, "Continue"), ("cxks.png", BLUE, "Restart"), ("fhdt.png", ORANGE, "Back to hub")):
        d = Doc(220, 44)
        button(d, 2, 1, 216, 42, col, label)
        frame(S, name, d)
    d = Doc(500, 330)
    d.flat(R(4, 8, 492, 318, 30), darken(PANEL_BORDER, 0.2), None)
    d.flat(R(4, 4, 492, 316, 30), PANEL, PANEL_BORDER, 4)
    d.flat(R(24, 60, 452, 170, 20), "#FFECB3", "#D7B98E", 2)
    frame(S, "reliveBg.png", d)
    word("reliveneedtouse.png", 180, 40, "Revive for", fill=WHITE, stroke="#5D4037")
    d = Doc(300, 60)
    d.blob(poly([(4, 14), (40, 14), (40, 56), (22, 48), (4, 56), (16, 36)]), "#1565C0", sw=2.5)
    d.blob(poly([(296, 14), (260, 14), (260, 56), (278, 48), (296, 56), (284, 36)]), "#1565C0", sw=2.5)
    d.blob(R(26, 4, 248, 46, 12), BLUE, sw=3)
    d.caption("Revive?", 150, 27, fit("Revive?", 220, 32), fill=WHITE, stroke="#0D47A1")
    frame(S, "reliveblue.png", d)
    d = Doc(100, 40)
    gem(d, 20, 20, 15)
    d.caption("20", 66, 20, 28, fill="#E0F7FA", stroke="#006064", sw=3)
    frame(S, "zuanshi20.png", d)
    for name, col, label in (("relivecancelbtn.png", RED, "Give up"), ("relivesurebtn.png", GREEN, "Revive"),
                             ("sure.png", GREEN, "OK")):
        d = Doc(150, 56)
        button(d, 2, 2, 146, 52, col, label)
        frame(S, name, d)
    d = Doc(150, 56)
    button(d, 2, 4, 146, 50, darken(GREEN, 0.15), "OK")
    frame(S, "sure2.png", d)


# ------------------------------------------------------------ arena result
def head(d, a, cx, cy, r):
    """Pilot a's head in a round badge, taken from the same template as the figure."""
    cid = d.clip([C(cx, cy, r)])
    d.flat(C(cx, cy, r), d.lin([(0, "#B3E5FC"), (1, "#4FC3F7")]))
    d.add('<g clip-path="%s">' % cid)
    k = r / 30.0
    d.open("translate(%s %s) scale(%s) translate(-40 -40)" % (f2(cx), f2(cy + 4 * k), f2(k)))
    actors.pilot(d, a, t=0.0)
    d.close()
    d.add("</g>")
    d.flat(C(cx, cy, r), "none", "#5D4037", 3)


def arena():
    d = Doc(854, 260)
    d.flat(R(0, 0, 854, 260), d.lin([(0, "#000000", 0.0), (0.15, "#000000", 0.55), (0.85, "#000000", 0.55), (1, "#000000", 0.0)]))
    frame(S, "toumingBg.png", d)
    for name, label, col, stroke in (("victory.png", "Victory!", "#FFD600", "#E65100"), ("fail.png", "Defeat", "#B0BEC5", "#263238")):
        d = Doc(300, 90)
        if name == "victory.png":
            d.flat(poly(star_points(150, 45, 148, 30, 16)), d.rad([(0, "#FFF59D", 0.95), (0.6, "#FFD54F", 0.6), (1, "#FFB300", 0)]))
        d.caption(label, 150, 45, fit(label, 262, 60, 4), fill=col, stroke=stroke, sw=4)
        frame(S, name, d)
    d = Doc(300, 50)
    plate(d, 4, 4, 292, 42, "#4E342E", 0.85, "#FFD54F")
    frame(S, "scoreBg.png", d)
    for name, col in (("myInfoBg.png", BLUE), ("playerBg.png", RED)):
        d = Doc(300, 110)
        d.flat(R(4, 8, 292, 98, 22), darken(col, 0.4))
        d.flat(R(4, 4, 292, 98, 22), d.lin([(0, lighten(col, 0.25)), (1, col)]), ink(col), 3)
        d.flat(R(16, 10, 268, 20, 10), WHITE, opacity=0.2)
        frame(S, name, d)
    for a in range(4):
        d = Doc(80, 80)
        head(d, a, 40, 40, 36)
        frame(S, "actorhead%d.png" % (a + 1), d)


# ------------------------------------------------------------ plain images
def images():
    d = Doc(20, 20)
    d.flat(C(10, 10, 9.5), d.rad([(0, "#FFFFFF"), (0.35, "#FF80AB"), (0.8, "#FF1744", 0.8), (1, "#FF1744", 0)]))
    d.flat(C(10, 10, 4), WHITE)
    image("enemyBullet.png", d)
    # pause countdown: cells of 48 x 68 starting at x 0, 49, 97 and 144 hold 0, 1, 2, 3
    d = Doc(192, 68)
    for digit, x in zip("0123", (0, 49, 97, 144)):
        d.caption(digit, x + 24, 34, 60, fill="#FFF59D", stroke="#E65100", sw=3)
    image("fhsz.png", d)


def build():
    status_bar()
    combo()
    skill_backs()
    game_over()
    pause_revive()
    arena()
    images()
