"""jifenduihuan (score exchange and the capsule lottery), newjjc (arena lobby,
rankings) and searchPlayer (opponent search)."""

import math

import cast
import icons
from registry import family, sheet
from sheet_common import coin_heap
from svgkit import (
    BLUE, BRASS, CREDIT, GEM, GOLD, GOLD_DEEP, GREEN, ORANGE, PANEL, PANEL_BORDER, RED, WOOD, button, caption,
    circle, darken, ellipse, f, flat, lighten, line, outline, panel, path, poly, rays, ribbon, rrect, shaded,
    sparkle, star, stroke_path, title_plate,
    well,
)

J = "jifenduihuan"
N = "newjjc"
S = "searchPlayer"
PURPLE = "#7E57C2"
CAP_EDGE = "#4E342E"


def word(doc, w, h, text, edge=CAP_EDGE, size=None, fill="#FFFFFF"):
    caption(doc, w / 2, h / 2, text, size or h * 0.62, maxw=w - 2, edge=edge, ow=2.5, fill=fill)


def plain_button(doc, w, h, base, pressed=False, divider=None):
    b = darken(base, 0.15) if pressed else base
    button(doc, 2, 2 + (2 if pressed else 0), w - 4, h - 4 - (2 if pressed else 0), b, None, depth=2 if pressed else 4)
    if divider:
        line(doc, divider, 10, divider, h - 12, darken(b, 0.3), 2, opacity=0.6)


def back_button(doc, w, h, base=BLUE):
    button(doc, 3, 3, w - 6, h - 6, base, None, r=16)
    icons.arrow_left(doc, w / 2, h / 2 - 2, min(w, h) * 0.6, "#FFFFFF", outline(base))


# ================================================================ jifenduihuan
@sheet(J, "choujiangback.png", 854, 480)
def lottery_back(doc):
    flat(doc, rrect(0, 0, 854, 480, 0), doc.lin([(0, "#4A148C"), (1, "#7986CB")]))
    rays(doc, 720, 300, 900, 24, "#FFFFFF", 0.08)
    for i in range(40):
        x = (i * 197) % 854
        y = (i * 113) % 300
        flat(doc, star(x, y, 2 + (i % 3)), "#FFFFFF", opacity=0.4 + 0.15 * (i % 4))
    # bunting across the top
    stroke_path(doc, "M0 20Q427 90 854 20", "#FFFFFF", 2, opacity=0.8)
    cols = [RED, GOLD, GREEN, BLUE, ORANGE, "#EC407A"]
    for i in range(17):
        x = 25 + i * 50
        y = 20 + 70 * (1 - ((x - 427) / 427) ** 2) * 0.5
        flat(doc, poly([(x - 14, y - 2), (x + 14, y - 2), (x, y + 22)]), cols[i % 6], outline(cols[i % 6]), 1.5)
    flat(doc, rrect(0, 430, 854, 50, 0), doc.lin([(0, "#311B92", 0.2), (1, "#311B92", 0.7)]))
    # a light plate under the brown "my score" line at the bottom right
    flat(doc, rrect(628, 438, 196, 28, 14), PANEL, PANEL_BORDER, 2)


@sheet(J, "jifenduihuanbg.png", 560, 60)
def exchange_heading_plate(doc):
    ribbon(doc, 280, 32, 556, 56, None, base=PURPLE)


@sheet(J, "jiangliduihuan.png", 280, 40)
def exchange_heading(doc):
    word(doc, 280, 40, "Weekly exchange", edge=darken(PURPLE, 0.5))


@sheet(J, "duihuanbg.png", 170, 250)
def offer_panel(doc):
    # name (top), picture (middle) and two lines of description are written over it in white
    panel(doc, 4, 4, 162, 240, r=18)
    well(doc, 12, 12, 146, 224, r=14)
    win = rrect(20, 50, 130, 108, 12)
    flat(doc, win, doc.rad([(0, "#FFFFFF"), (1, "#E1BEE7")], 0.5, 0.45, 0.7), "#CE93D8", 2)
    doc.add('<g clip-path="%s">' % doc.clip(win))
    rays(doc, 85, 104, 80, 12, "#FFFFFF", 0.5)
    doc.add("</g>")


CAP_COLORS = [RED, BLUE, GREEN, GOLD, "#EC407A", ORANGE, PURPLE]


def machine(doc, j, n):
    """Capsule machine: a glass globe on a red body; shakes from side to side."""
    ph = j / n * 2 * math.pi
    tilt = 3 * math.sin(ph)
    hop = -3 * abs(math.sin(ph))
    doc.add('<g transform="translate(0 %s) rotate(%s 100 290)">' % (f(hop), f(tilt)))
    # globe
    flat(doc, circle(100, 94, 80), doc.rad([(0, "#FFFFFF", 0.5), (1, "#B3E5FC", 0.5)], 0.4, 0.35, 0.7))
    cl = doc.clip(circle(100, 94, 78))
    doc.add('<g clip-path="%s">' % cl)
    for k in range(13):
        row, col = divmod(k, 5)
        x = 40 + col * 30 + (row % 2) * 15 + 6 * math.sin(ph + k)
        y = 150 - row * 28 + 5 * math.cos(ph * 1 + k * 1.7)
        icons.capsule(doc, x, y, 30, top=CAP_COLORS[k % 7], rot=(k * 40 + j * 25) % 360)
    doc.add("</g>")
    flat(doc, circle(100, 94, 80), "none", "#0277BD", 3)
    flat(doc, ellipse(64, 52, 22, 12), "#FFFFFF", opacity=0.6)
    # body
    d = "M28 170L172 170L184 296L16 296Z"
    shaded(doc, path(d), RED, sw=3, shade=(8, 4), hl=(52, 190, 12, 8))
    flat(doc, rrect(20, 164, 160, 16, 6), GOLD, outline(GOLD_DEEP), 2.5)
    flat(doc, star(100, 212, 16), GOLD, outline(GOLD_DEEP), 2)
    # turning knob
    flat(doc, circle(100, 258, 24), "#ECEFF1", "#546E7A", 3)
    doc.add('<g transform="rotate(%s 100 258)">' % f(j * 60))
    flat(doc, rrect(94, 236, 12, 44, 6), "#90A4AE", "#455A64", 2)
    doc.add("</g>")
    doc.add("</g>")


family(J, "niudanji%d.png", range(6), 200, 300)(lambda doc, j, n, i: machine(doc, j, n))


@sheet(J, "niudanjidown.png", 200, 90)
def machine_base(doc):
    d = "M10 4L190 4L196 80Q196 86 190 86L10 86Q4 86 4 80Z"
    shaded(doc, path(d), darken(RED, 0.1), sw=3, shade=(6, 4), hl=(40, 16, 14, 5))
    flat(doc, rrect(6, 2, 188, 10, 4), GOLD, outline(GOLD_DEEP), 2)
    # outlet where the capsule rolls out
    flat(doc, path("M30 40Q30 28 44 28L76 28Q90 28 90 40L90 72L30 72Z"), "#263238", "#1C262B", 3)
    flat(doc, path("M30 72L90 72L96 80L24 80Z"), "#455A64", "#1C262B", 2)
    for x in (130, 160):
        flat(doc, circle(x, 48, 8), GOLD, outline(GOLD_DEEP), 2)


def capsule_out(doc, j, n):
    """The capsule rolls out (frames 0-4), then pops open in a flash (5-7)."""
    if j < 5:
        t = j / 4
        x = 20 + 16 * t
        icons.capsule(doc, x, 40, 36, top=RED, rot=-200 + 200 * t)
        flat(doc, ellipse(x, 58, 14, 2), "#000000", opacity=0.2)
    else:
        t = (j - 4) / 3
        rays(doc, 36, 34, 10 + 20 * t, 10, "#FFF59D", 0.9 - 0.2 * t, rot=j * 12)
        icons.capsule(doc, 36, 36, 36, top=RED, open_=0.3 + 0.5 * t)
        flat(doc, star(36, 36 - 4 * t, 6 + 6 * t), GOLD, outline(GOLD_DEEP), 1.5)
        sparkle(doc, 14 + 4 * t, 12, 4 + 2 * t)
        sparkle(doc, 52, 18 - 4 * t, 3 + 3 * t)


family(J, "niudandong%d.png", range(8), 60, 60)(lambda doc, j, n, i: capsule_out(doc, j, n))


sheet(J, "xiaohao.png", 60, 28)(lambda doc: word(doc, 60, 28, "Cost"))
sheet(J, "jf.png", 40, 28)(lambda doc: word(doc, 40, 28, "pts"))
sheet(J, "choujiangbtn.png", 160, 56)(lambda doc: plain_button(doc, 160, 56, ORANGE))
sheet(J, "choujiangbtn1.png", 160, 56)(lambda doc: plain_button(doc, 160, 56, ORANGE, pressed=True))
sheet(J, "backbtn.png", 70, 60)(lambda doc: back_button(doc, 70, 60))
# the price sits on the left part, the "Swap" caption on the right part
sheet(J, "duihuananniu.png", 164, 50)(lambda doc: plain_button(doc, 164, 50, GREEN, divider=92))
sheet(J, "duihuananniu1.png", 164, 50)(lambda doc: plain_button(doc, 164, 50, GREEN, pressed=True, divider=92))


@sheet(J, "youhavedbtn.png", 164, 50)
def owned(doc):
    button(doc, 2, 2, 160, 46, "#90A4AE", None)
    icons.check(doc, 30, 23, 24)
    caption(doc, 96, 22, "Owned", 22, maxw=110, edge="#37474F")


sheet(J, "duihuan.png", 70, 28)(lambda doc: word(doc, 70, 28, "Swap", edge=outline(GREEN)))
sheet(J, "choujiang.png", 80, 28)(lambda doc: word(doc, 80, 28, "Draw", edge=outline(ORANGE)))


@sheet(J, "choujiangRullBg.png", 600, 60)
def lottery_rules(doc):
    flat(doc, rrect(3, 6, 594, 48, 24), "#000000", opacity=0.45)
    flat(doc, rrect(3, 6, 594, 48, 24), "none", GOLD, 2.5)
    icons.capsule(doc, 34, 30, 30, top=RED, rot=-20)
    caption(doc, 316, 30, "688 pts per draw, prizes below", 24, maxw=530, edge="#4A148C")


# ================================================================ newjjc
@sheet(N, "sjpmbg.png", 460, 380)
def ranking_panel(doc):
    panel(doc, 4, 4, 452, 372, r=24)
    flat(doc, rrect(14, 60, 432, 306, 12), "#EFE3C8", "#D7B899", 2)


sheet(N, "sjpm.png", 200, 44)(lambda doc: title_plate(doc, 100, 22, 192, 40, "World ranking", base=BLUE))


def rank_tab(doc, label, selected):
    base = ORANGE if selected else "#A1887F"
    button(doc, 2, 2, 146, 40, base, label, size=20, depth=3)


sheet(N, "worldRanking1.png", 150, 44)(lambda doc: rank_tab(doc, "World", False))
sheet(N, "worldRanking2.png", 150, 44)(lambda doc: rank_tab(doc, "World", True))
sheet(N, "myRanking1.png", 150, 44)(lambda doc: rank_tab(doc, "Mine", False))
sheet(N, "myRanking2.png", 150, 44)(lambda doc: rank_tab(doc, "Mine", True))
sheet(N, "newjjcrulebtn.png", 110, 44)(lambda doc: button(doc, 2, 2, 106, 40, BLUE, "Rules", size=20))
sheet(N, "newBeginJJ.png", 150, 60)(lambda doc: button(doc, 2, 2, 146, 56, GREEN, "Begin", size=28))


@sheet(N, "newBeginjjbg.png", 190, 70)
def begin_backing(doc):
    flat(doc, rrect(2, 4, 186, 64, 26), doc.lin([(0, "#FFE082"), (1, GOLD_DEEP)]), outline(GOLD_DEEP), 2.5)
    flat(doc, rrect(12, 8, 120, 10, 5), "#FFFFFF", opacity=0.45)
    for x in (14, 176):
        flat(doc, star(x, 36, 7), "#FFFFFF", opacity=0.8)


sheet(N, "scoreLucky.png", 120, 44)(lambda doc: button(doc, 2, 2, 116, 40, PURPLE, "Score lottery", size=16))
sheet(N, "newBackBtn.png", 80, 48)(lambda doc: back_button(doc, 80, 48))


@sheet(N, "tipsBg.png", 285, 34)
def tips_strip(doc):
    flat(doc, rrect(0, 2, 285, 30, 0), doc.lin([(0, "#000000", 0.6), (1, "#000000", 0.35)]))
    line(doc, 0, 2, 285, 2, BRASS, 2, opacity=0.8)


@sheet(N, "newjishibg.png", 180, 60)
def countdown_box(doc):
    # "Next reward in" and the countdown are written across it: plain dark glass
    flat(doc, rrect(3, 4, 174, 52, 18), doc.lin([(0, "#1E3F7A"), (1, "#102A56")]), "#7FA7E0", 2.5)
    flat(doc, rrect(12, 8, 110, 7, 3.5), "#FFFFFF", opacity=0.2)
    for x in (12, 168):
        flat(doc, circle(x, 30, 3.5), BRASS, outline(BRASS), 1)


# the caption "Claim" is written over these by the game
sheet(N, "acceptPrize1.png", 140, 50)(lambda doc: plain_button(doc, 140, 50, GREEN))
sheet(N, "acceptPrize3.png", 140, 50)(lambda doc: plain_button(doc, 140, 50, "#9E9E9E"))


@sheet(N, "getrewardbg.png", 310, 180)
def reward_panel(doc):
    panel(doc, 4, 4, 302, 172, r=20)
    well(doc, 12, 30, 286, 136, r=14)
    icons.gem(doc, 274, 146, 28)
    icons.coin(doc, 246, 150, 22)


sheet(N, "jjcgetreward.png", 200, 40)(lambda doc: title_plate(doc, 100, 20, 192, 36, "Rank reward", base=ORANGE))


@sheet(N, "qfwjjjcbg.png", 510, 400)
def entrance_panel(doc):
    panel(doc, 4, 4, 502, 392, r=28)
    flat(doc, rrect(16, 50, 478, 334, 16), "#EFE3C8", "#D7B899", 2)


@sheet(N, "biglitterhuolong.png", 180, 260)
def mascot(doc):
    body = "#FF7043"
    belly = "#FFE0B2"
    dark = outline(body)
    # tail curling behind
    shaded(doc, path("M120 200Q176 200 170 150Q166 130 154 136Q160 180 112 180Z"), body, sw=2.5, shade=(3, 3))
    flat(doc, poly([(160, 136), (172, 118), (174, 142)]), GOLD, outline(GOLD_DEEP), 2)
    # wings
    for sg in (-1, 1):
        d = "M%s 120L%s 70L%s 100L%s 90L%s 130Z" % (f(90 + sg * 30), f(90 + sg * 84), f(90 + sg * 76),
                                                   f(90 + sg * 92), f(90 + sg * 40))
        shaded(doc, path(d), "#FFAB91", sw=2.5, line=dark, shade=(sg * 2, 2))
    # body, belly, feet
    shaded(doc, ellipse(90, 176, 54, 62), body, sw=3, line=dark, shade=(6, 5), hl=(66, 140, 12, 16))
    flat(doc, ellipse(90, 186, 34, 44), belly, dark, 2)
    for y in (166, 184, 202):
        stroke_path(doc, "M66 %sQ90 %s 114 %s" % (f(y), f(y + 6), f(y)), darken(belly, 0.25), 2)
    for sg in (-1, 1):
        shaded(doc, ellipse(90 + sg * 30, 240, 22, 12), body, sw=2.5, line=dark, shade=(2, 2))
        for k in (-1, 0, 1):
            flat(doc, circle(90 + sg * 30 + k * 9, 248, 3), "#FFFFFF", dark, 1)
    # arms: one waves
    shaded(doc, rrect(34, 140, 20, 48, 10), body, sw=2.5, line=dark, shade=(2, 2))
    doc.add('<g transform="rotate(-40 134 150)">')
    shaded(doc, rrect(124, 112, 20, 48, 10), body, sw=2.5, line=dark, shade=(2, 2))
    doc.add("</g>")
    # head
    for sg in (-1, 1):
        flat(doc, poly([(90 + sg * 20, 28), (90 + sg * 34, 4), (90 + sg * 40, 34)]), GOLD, outline(GOLD_DEEP), 2)
    shaded(doc, ellipse(90, 66, 56, 46), body, sw=3, line=dark, shade=(6, 5), hl=(64, 38, 14, 8))
    flat(doc, ellipse(90, 90, 30, 16), belly, dark, 2)
    flat(doc, circle(80, 88, 3), dark)
    flat(doc, circle(100, 88, 3), dark)
    cast.eyes(doc, 90, 60, 20, 13, 16)
    stroke_path(doc, "M74 100Q90 112 106 100", dark, 2.5)
    # puff of flame
    icons.flame(doc, 150, 84, 26)


@sheet(N, "shqp.png", 200, 120)
def speech_bubble(doc):
    d = "M20 10L180 10Q194 10 194 24L194 80Q194 94 180 94L170 94L190 116L140 94L20 94Q6 94 6 80L6 24Q6 10 20 10Z"
    shaded(doc, path(d), "#FFFFFF", sw=3, line="#5D4037", shade=(4, 4), hl=(40, 22, 16, 5))
    caption(doc, 100, 40, "Pick an entry,", 19, maxw=170, fill="#5D4037", ow=0)
    caption(doc, 100, 66, "then fly and win!", 19, maxw=170, fill=RED, ow=0)


sheet(N, "qfwjjjc.png", 300, 50)(lambda doc: title_plate(doc, 150, 25, 292, 46, "Choose an entry", base=RED))
sheet(N, "newjifengduihuan.png", 120, 60)(lambda doc: button(doc, 2, 2, 116, 56, PURPLE, "Score shop", size=17))


@sheet(N, "jjcenter.png", 240, 100)
def entry_card(doc):
    # reward and score lines are written over it in white, yellow and orange
    flat(doc, rrect(4, 8, 232, 88, 20), "#000000", opacity=0.2)
    flat(doc, rrect(4, 4, 232, 88, 20), doc.lin([(0, "#3E4C7A"), (1, "#232B4A")]), "#E0C48A", 3)
    flat(doc, rrect(10, 9, 220, 8, 4), "#FFFFFF", opacity=0.18)
    flat(doc, rrect(4, 4, 12, 88, 6), RED, opacity=0.9)
    icons.swords(doc, 212, 28, 26)


def cost_plate(doc, base, draw):
    flat(doc, rrect(2, 3, 96, 30, 14), darken(base, 0.3), outline(base), 2)
    flat(doc, rrect(2, 2, 96, 30, 14), doc.lin([(0, lighten(base, 0.3)), (1, darken(base, 0.1))]), outline(base), 2)
    draw()


sheet(N, "newGoldBg.png", 100, 36)(lambda doc: cost_plate(doc, GOLD_DEEP, lambda: icons.coin(doc, 16, 17, 24)))
sheet(N, "newhuafeidianbg.png", 100, 36)(lambda doc: cost_plate(doc, CREDIT, lambda: icons.phone(doc, 16, 17, 26)))
sheet(N, "newzuanshibg.png", 100, 36)(lambda doc: cost_plate(doc, "#00838F", lambda: icons.gem(doc, 16, 17, 26)))


def cost_words(doc, text, edge):
    # laid over the cost plate, whose currency icon sits under this picture's left end
    caption(doc, 53, 15, text, 18, maxw=72, edge=edge, ow=2.5)


sheet(N, "500goldruchang.png", 90, 30)(lambda doc: cost_words(doc, "500 gold", "#8D5A00"))
sheet(N, "2000goldruchang.png", 90, 30)(lambda doc: cost_words(doc, "2000 gold", "#8D5A00"))
sheet(N, "10huafeidianruchang.png", 90, 30)(lambda doc: cost_words(doc, "10 points", outline(CREDIT)))
# this entry's cost test is 40 points, so the picture says 40
sheet(N, "50huafeidianruchang.png", 90, 30)(lambda doc: cost_words(doc, "40 points", outline(CREDIT)))
sheet(N, "20zuanshienter.png", 90, 30)(lambda doc: cost_words(doc, "20 gems", "#005662"))
sheet(N, "200zuanshienter.png", 90, 30)(lambda doc: cost_words(doc, "200 gems", "#005662"))


@sheet(N, "newMyScoreBg.png", 220, 44)
def my_score_plate(doc):
    flat(doc, rrect(2, 3, 216, 38, 18), doc.lin([(0, "#1E3F7A"), (1, "#102A56")]), "#7FA7E0", 2.5)
    flat(doc, rrect(12, 7, 140, 6, 3), "#FFFFFF", opacity=0.2)


sheet(N, "newMyscore.png", 90, 30)(lambda doc: word(doc, 90, 30, "My score", edge="#0D47A1", size=17))
sheet(N, "challengeBtn.png", 80, 40)(lambda doc: button(doc, 2, 2, 76, 36, RED, "Challenge", size=14))


def rank_row(doc, mine):
    # name in light orange and white record digits are written over it: a dark row,
    # the player's own one in warm tones with a gold rim
    top, low, rim = ("#7A4A1E", "#4E2C0E", GOLD) if mine else ("#3E4C7A", "#232B4A", "#9FA8DA")
    flat(doc, rrect(3, 5, 434, 66, 14), "#000000", opacity=0.2)
    flat(doc, rrect(3, 3, 434, 66, 14), doc.lin([(0, top), (1, low)]), rim, 2.5)
    flat(doc, rrect(8, 7, 424, 6, 3), "#FFFFFF", opacity=0.15)
    flat(doc, circle(45, 38, 26), "#000000", opacity=0.25)
    flat(doc, rrect(196, 10, 230, 56, 12), "#FFFFFF", opacity=0.08)
    if mine:
        flat(doc, star(424, 16, 7), GOLD, outline(GOLD_DEEP), 1.5)


sheet(N, "newmypaimingbg.png", 440, 75)(lambda doc: rank_row(doc, True))
sheet(N, "newplayerpaimingbg.png", 440, 75)(lambda doc: rank_row(doc, False))
sheet(N, "goldMedal.png", 50, 50)(lambda doc: icons.medal(doc, 25, 25, 48, GOLD, "1"))
sheet(N, "silverMedal.png", 50, 50)(lambda doc: icons.medal(doc, 25, 25, 48, "#CFD8DC", "2"))
sheet(N, "copperMedal.png", 50, 50)(lambda doc: icons.medal(doc, 25, 25, 48, "#D7894A", "3"))


@sheet(N, "null.png", 4, 4)
def null(doc):
    # rows 4 and below have no medal: fully transparent so the rank digits show
    pass


# ================================================================ searchPlayer
@sheet(S, "searchBg.png", 620, 380)
def search_back(doc):
    # the players' names are written in white under their cards
    panel(doc, 4, 4, 612, 372, r=28, fill="#E3F2FD", border="#1565C0")
    flat(doc, rrect(14, 14, 592, 352, 20), doc.lin([(0, "#1E4B8F"), (1, "#0F2A57")]), "#90CAF9", 2)
    doc.add('<g clip-path="%s">' % doc.clip(rrect(14, 14, 592, 352, 20)))
    rays(doc, 310, 200, 300, 16, "#FFFFFF", 0.06)
    doc.add("</g>")


def player_card(doc, base):
    flat(doc, rrect(3, 5, 204, 82, 18), "#000000", opacity=0.2)
    flat(doc, rrect(3, 3, 204, 82, 18), doc.lin([(0, lighten(base, 0.35)), (1, darken(base, 0.1))]), outline(base),
         2.5)
    flat(doc, rrect(12, 8, 120, 10, 5), "#FFFFFF", opacity=0.35)
    flat(doc, rrect(10, 30, 190, 48, 12), darken(base, 0.2), opacity=0.35)


sheet(S, "blueBottom.png", 210, 90)(lambda doc: player_card(doc, BLUE))
sheet(S, "yellowBottom.png", 210, 90)(lambda doc: player_card(doc, "#FBC02D"))


@sheet(S, "searchRadar.png", 130, 130)
def radar(doc):
    flat(doc, circle(65, 65, 60), doc.rad([(0, "#1B5E20"), (1, "#0B2E0F")]), "#A5D6A7", 3)
    for r in (20, 40):
        flat(doc, circle(65, 65, r), "none", "#66BB6A", 1.5, opacity=0.7)
    line(doc, 5, 65, 125, 65, "#66BB6A", 1.5, opacity=0.7)
    line(doc, 65, 5, 65, 125, "#66BB6A", 1.5, opacity=0.7)
    for x, y in ((90, 40), (44, 88)):
        flat(doc, circle(x, y, 4), "#B9F6CA")
    flat(doc, ellipse(44, 36, 18, 8), "#FFFFFF", opacity=0.15)


@sheet(S, "radarLine.png", 120, 6)
def radar_line(doc):
    flat(doc, rrect(0, 1, 120, 4, 2), doc.lin([(0, "#B9F6CA", 0), (0.5, "#B9F6CA", 1), (1, "#B9F6CA", 0)], 0, 0, 1, 0))
    flat(doc, rrect(30, 2, 60, 2, 1), "#FFFFFF", opacity=0.9)


MATCHING = "MATCHING"
LETTER_COLORS = [RED, ORANGE, GOLD_DEEP, GREEN, "#00ACC1", BLUE, PURPLE, "#EC407A"]


for _i, _ch in enumerate(MATCHING):
    def _letter(doc, i=_i, ch=_ch):
        base = LETTER_COLORS[i]
        shaded(doc, circle(24, 24, 21), lighten(base, 0.25), sw=2.5, line=outline(base), shade=(2.5, 2.5),
               hl=(16, 14, 6, 3.5))
        caption(doc, 24, 25, ch, 26, maxw=38, edge=outline(base), ow=2.5)

    sheet(S, "search%d.png" % _i, 48, 48)(_letter)


@sheet(S, "questionMark.png", 40, 60)
def qmark(doc):
    caption(doc, 20, 30, "?", 52, fill="#FFEB3B", edge="#E65100", ow=3)


@sheet(S, "searchReward.png", 120, 36)
def search_reward(doc):
    word(doc, 120, 36, "Reward:", edge="#0D47A1", size=22)


def head_badge(doc, a, s):
    shaded(doc, circle(s / 2, s / 2, s / 2 - 2), "#E3F2FD", sw=1.5 if s < 40 else 2.5, line="#1565C0",
           shade=(2, 2))
    cl = doc.clip(circle(s / 2, s / 2, s / 2 - 3))
    doc.add('<g clip-path="%s">' % cl)
    cast.actor_head(doc, a, s / 2, s * 0.6, s * 0.6, k=0.7)
    doc.add("</g>")


for _a in range(4):
    sheet(S, "newActorhead%d.png" % _a, 56, 56)(lambda doc, a=_a: head_badge(doc, a, 56))


@sheet(S, "newLVbg.png", 50, 20)
def lv_plate(doc):
    flat(doc, rrect(1, 1, 48, 18, 8), doc.lin([(0, lighten(ORANGE, 0.3)), (1, ORANGE)]), outline(ORANGE), 1.5)
    caption(doc, 14, 10, "Lv", 12, edge=outline(ORANGE), ow=1.5)


for _p in range(4):
    sheet(S, "newLittlePet%d.png" % _p, 50, 50)(lambda doc, p=_p: cast.pet(doc, p, 1, 3, 48, 44, k=0.8))


@sheet(S, "littlefeichuan.png", 60, 40)
def little_ship(doc):
    cast.airship(doc, 1, 2, 58, 36, k=0.8)
