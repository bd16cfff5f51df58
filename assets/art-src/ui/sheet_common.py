"""loading, commonResources, mainLayerResources2, freshmanGuide and the four
standalone images: the pictures both sides of the game share."""

import math

from svgkit import mix as mix_

import cast
import icons
from registry import family, image, sheet
from svgkit import (
    AIRSHIP, BLUE, BRASS, CREDIT, GEM, GOLD, GOLD_DEEP, GREEN, HEAL, ORANGE, PANEL_BORDER, RED, SKY_LOW,
    SKY_TOP, WOOD, button, caption, circle, darken, ellipse, f, flat, lighten, line, outline, panel, path,
    poly, rays, ribbon, rrect, shaded, sparkle, star, stroke_path, title_plate,
    well,
)


# ---------------------------------------------------------------- backdrops
def sky(doc, w, h, top=SKY_TOP, low=SKY_LOW):
    flat(doc, rrect(0, 0, w, h, 0), doc.lin([(0, top), (1, low)]))


def far_islands(doc, w, h, y, color="#9FD9EE"):
    """Distant floating islands: a rocky cone under a grassy cap, washed out by distance."""
    doc.add('<g opacity="0.55">')
    for x, s in ((0.12, 1.0), (0.45, 0.7), (0.8, 1.2)):
        cx = x * w
        sw = 80 * s
        rock = "M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            f(cx - sw), f(y), f(cx - sw * 0.3), f(y + 40 * s), f(cx), f(y + 75 * s), f(cx + sw * 0.4), f(y + 38 * s),
            f(cx + sw), f(y))
        flat(doc, path(rock), mix_(color, "#8D7B6A", 0.45))
        flat(doc, path("M%s %sQ%s %s %s %sL%s %sZ" % (f(cx), f(y + 75 * s), f(cx + sw * 0.4), f(y + 38 * s),
                                                  f(cx + sw), f(y), f(cx + sw * 0.2), f(y))),
             mix_(color, "#6D5D50", 0.45))
        flat(doc, ellipse(cx, y, sw * 1.02, 12 * s), mix_(color, "#8BC34A", 0.5))
        flat(doc, ellipse(cx - sw * 0.2, y - 3 * s, sw * 0.5, 5 * s), mix_(color, "#C5E1A5", 0.5))
        for k in (-0.5, 0.1, 0.55):
            flat(doc, circle(cx + k * sw, y - 10 * s, 12 * s), mix_(color, "#7CB342", 0.5))
    doc.add("</g>")


@image("loadingbg.jpg", 854, 480)
def loadingbg(doc):
    sky(doc, 854, 480)
    rays(doc, 427, 520, 900, 16, "#FFFFFF", 0.12, rot=180)
    far_islands(doc, 854, 480, 330)
    for cx, cy, w, o in ((120, 110, 220, 0.9), (720, 90, 260, 0.9), (430, 420, 420, 1), (90, 440, 300, 1),
                         (800, 450, 320, 1), (610, 200, 140, 0.7)):
        icons.cloud(doc, cx, cy, w, opacity=o)
    # the airship fits 330 x 187 at scale 1.1: the deck runs at about y 333..344
    cast.airship(doc, 470, 190, 330, 190, k=1.0)
    cast.actor_full(doc, 0, 670, 246, 76, 97, k=1.0)
    cast.pet(doc, 1, 380, 260, 80, 70, k=1.0, flap=0.2)
    # title: big word on a ribbon
    doc.add('<g transform="rotate(-4 250 130)">')
    ribbon(doc, 250, 180, 330, 60, "FLY HIGH!", base=ORANGE)
    doc.add("</g>")
    caption(doc, 240, 110, "SKY", 120, fill=GOLD, edge="#8D3A00", ow=7)
    flat(doc, poly(icons.star_points(120, 66, 22, 9)), "#FFFFFF", opacity=0.9)
    sparkle(doc, 370, 60, 18)
    sparkle(doc, 330, 150, 10)


@image("loadresourcesBg.jpg", 854, 480)
def loadresourcesbg(doc):
    sky(doc, 854, 480, "#3FA7D6", "#B8E6F5")
    rays(doc, 427, 240, 700, 20, "#FFFFFF", 0.1)
    far_islands(doc, 854, 480, 380, "#8CCBE6")
    for cx, cy, w, o in ((150, 140, 260, 0.85), (700, 120, 300, 0.85), (427, 470, 600, 1), (60, 430, 260, 1),
                         (820, 440, 280, 1)):
        icons.cloud(doc, cx, cy, w, opacity=o)
    cast.airship(doc, 290, 140, 280, 160, k=1.0, prop=0.3)
    for i, (x, y) in enumerate(((120, 300), (700, 300), (250, 70), (620, 60))):
        icons.coin(doc, x, y, 34, spin=math.cos(i * 0.9))


@image("tili.png", 28, 28)
def tili(doc):
    # the point that refills: brighter than a lit point, cut from the bottom up by the timer
    icons.drop(doc, 14, 14, 26, base="#FF5252")
    sparkle(doc, 8, 8, 5)


@image("ui_actortips01.png", 160, 80)
def actortips(doc):
    selection_button(doc, 160, 80, "Pilot", BLUE, "actor")


def selection_button(doc, w, h, label, base, kind):
    button(doc, 2, 2, w - 4, h - 4, base, None)
    cx = 38
    flat(doc, circle(cx, h / 2 - 1, 26), lighten(base, 0.75), outline(base), 2.5)
    if kind == "actor":
        cast.actor_head(doc, 0, cx, h / 2 + 3, 30, k=0.8)
    elif kind == "pet":
        cast.pet(doc, 0, cx - 24, h / 2 - 22, 48, 42, k=1.0)
    else:
        cast.airship(doc, cx - 24, h / 2 - 15, 48, 28, k=1.0)
    caption(doc, 108, h / 2 - 2, label, 26, maxw=92, edge=outline(base))


# ---------------------------------------------------------------- loading.plist
@sheet("loading", "loadProcessBg.png", 620, 36)
def load_trough(doc):
    flat(doc, rrect(2, 2, 616, 32, 16), doc.lin([(0, "#5D4037"), (1, "#8D6E63")]), "#3E2723", 2.5)
    flat(doc, rrect(9, 7, 602, 22, 11), doc.lin([(0, "#2E1F1A"), (1, "#4E342E")]))
    flat(doc, rrect(14, 5, 300, 4, 2), "#FFFFFF", opacity=0.25)


@sheet("loading", "loadingPrecess.png", 600, 24)
def load_fill(doc):
    flat(doc, rrect(0, 0, 600, 24, 12), doc.lin([(0, "#B2FF59"), (0.5, "#64DD17"), (1, "#33A00F")]))
    stripes = "".join("M%d 0l12 0l-14 24l-12 0Z" % x for x in range(4, 600, 28))
    cl = doc.clip(rrect(0, 0, 600, 24, 12))
    doc.add('<g clip-path="%s">%s</g>' % (cl, path(stripes).svg(fill="#FFFFFF", opacity=0.22)))
    flat(doc, rrect(8, 3, 584, 6, 3), "#FFFFFF", opacity=0.45)
    flat(doc, rrect(0.75, 0.75, 598.5, 22.5, 11.25), "none", "#2E7D32", 1.5)


@sheet("loading", "loadingword.png", 240, 32)
def loadingword(doc):
    caption(doc, 120, 16, "Loading...", 26, maxw=236, edge="#1565C0")


@sheet("loading", "touchStartGame.png", 280, 32)
def touchstart(doc):
    caption(doc, 140, 16, "Touch to start", 26, maxw=276, edge="#E65100")


@sheet("loading", "offlineBtn.png", 180, 64)
def offline_btn(doc):
    button(doc, 2, 2, 176, 60, ORANGE, "Play offline", size=22)


@sheet("loading", "onlineBtn.png", 180, 64)
def online_btn(doc):
    button(doc, 2, 2, 176, 60, GREEN, "Play online", size=22)


@family("loading", "loading%d.png", range(8), 96, 96)
def spinner(doc, j, n, i):
    # eight balls on a ring; the bright head walks one step per frame, the tail fades behind it
    flat(doc, circle(48, 48, 44), "#000000", opacity=0.35)
    for k in range(8):
        a = math.radians(-90 + k * 45)
        age = (j - k) % 8  # 0 = head
        t = 1 - age / 8
        base = GOLD if age == 0 else lighten(GEM, 0.6 * (1 - t))
        r = 6 + 6 * t
        shaded(doc, circle(48 + 30 * math.cos(a), 48 + 30 * math.sin(a), r), base, sw=1.5,
               shade=(r * 0.25, r * 0.25), opacity=0.35 + 0.65 * t)
    # propeller hub in the middle turns with the head
    doc.add('<g transform="rotate(%s 48 48)">' % f(j * 45))
    for s in (0, 180):
        doc.add('<g transform="rotate(%d 48 48)">' % s)
        flat(doc, ellipse(48, 38, 5, 11), BRASS, outline(BRASS), 1.5)
        doc.add("</g>")
    doc.add("</g>")
    flat(doc, circle(48, 48, 5), "#78909C", "#37474F", 1.5)


@sheet("loading", "ui_guanb0.png", 48, 48)
def fallback(doc):
    # neutral grey badge: visible when a picture is missing, never mistaken for real art
    flat(doc, circle(24, 24, 21), "#B0B0B0", "#6E6E6E", 2.5)
    flat(doc, circle(24, 24, 15), "none", "#8A8A8A", 1.5)
    caption(doc, 24, 24, "?", 20, fill="#F2F2F2", edge="#6E6E6E", ow=1.5)


# ---------------------------------------------------------------- commonResources.plist
@sheet("commonResources", "tips_back.png", 480, 300)
def tips_back(doc):
    panel(doc, 4, 4, 470, 290, r=24)
    flat(doc, rrect(14, 14, 452, 56, 16), lighten(PANEL_BORDER, 0.55), opacity=0.6)
    for x in (26, 454):
        flat(doc, circle(x, 42, 6), BRASS, outline(BRASS), 1.5)
    # the message (360 x 150, centred) is written in white
    well(doc, 44, 66, 392, 168, r=16)


@sheet("commonResources", "tips_tips.png", 200, 48)
def tips_tips(doc):
    title_plate(doc, 100, 24, 192, 44, "Notice")


@sheet("commonResources", "tips_cannel.png", 156, 56)
def tips_cancel(doc):
    button(doc, 2, 2, 152, 52, RED, "Cancel", size=24)


@sheet("commonResources", "tips_ok0.png", 156, 56)
def tips_ok(doc):
    button(doc, 2, 2, 152, 52, GREEN, "OK", size=28)


@sheet("commonResources", "changeRecordBg.png", 500, 360)
def change_record(doc):
    panel(doc, 4, 14, 490, 340, r=26)
    well(doc, 38, 60, 424, 210, r=14)
    title_plate(doc, 250, 30, 220, 46, "Arena rules")
    icons.swords(doc, 60, 36, 36)
    icons.swords(doc, 440, 36, 36)


@sheet("commonResources", "ui_gemicon.png", 32, 32)
def gemicon(doc):
    icons.gem(doc, 16, 16, 30)


@sheet("commonResources", "ui_coinsicon.png", 32, 32)
def coinicon(doc):
    icons.coin(doc, 16, 16, 28)


@sheet("commonResources", "huafeipoint.png", 50, 50)
def huafeipoint(doc):
    shaded(doc, circle(25, 25, 22), lighten(CREDIT, 0.55), sw=2.5, line=outline(CREDIT), shade=(2, 2))
    icons.phone(doc, 25, 25, 34)


@sheet("commonResources", "actor_airship.png", 300, 170)
def actor_airship(doc):
    cast.airship(doc, 0, 0, 300, 170)


def skill_badge(doc, base, draw):
    s = 116
    flat(doc, circle(58, 61, 50), "#000000", opacity=0.2)
    shaded(doc, circle(58, 57, 50), base, sw=3, shade=(6, 6), hl=(38, 34, 16, 9))
    flat(doc, circle(58, 57, 41), doc.rad([(0, lighten(base, 0.5)), (1, base)], 0.4, 0.35, 0.7), outline(base), 2)
    draw(58, 57)


@sheet("commonResources", "skill_endwapen.png", 116, 116)
def skill_missile(doc):
    skill_badge(doc, RED, lambda x, y: icons.missile(doc, x, y, 70))


@sheet("commonResources", "skill_recover.png", 116, 116)
def skill_recover(doc):
    skill_badge(doc, HEAL, lambda x, y: (icons.heart(doc, x, y + 2, 56), icons.plus(doc, x + 18, y - 18, 26)))


@sheet("commonResources", "skill_wapenup.png", 116, 116)
def skill_wapenup(doc):
    def d(x, y):
        icons.bomb(doc, x - 8, y + 6, 52)
        icons.flame(doc, x + 22, y - 16, 28)

    skill_badge(doc, ORANGE, d)


@sheet("commonResources", "skill_light.png", 116, 116)
def skill_light(doc):
    skill_badge(doc, "#5E35B1", lambda x, y: icons.lightning_icon(doc, x, y, 66))


ITEM_ICONS = [
    ("lucky", GOLD), ("sprint", BLUE), ("revive", RED), ("death", ORANGE), ("crate", WOOD), ("rare", CREDIT),
]


def item_icon(doc, idx, cx, cy, s):
    kind, base = ITEM_ICONS[idx]
    shaded(doc, rrect(cx - s / 2, cy - s / 2, s, s, s * 0.22), lighten(base, 0.55), sw=2.5, line=outline(base),
           shade=(s * 0.05, s * 0.05), hl=(cx - s * 0.25, cy - s * 0.3, s * 0.12, s * 0.06))
    if kind == "lucky":
        icons.clover_coin(doc, cx, cy, s * 0.68)
    elif kind == "sprint":
        icons.rocket(doc, cx, cy, s * 0.7)
        caption(doc, cx - s * 0.22, cy + s * 0.28, "GO", s * 0.2, edge=outline(BLUE), ow=1.5)
    elif kind == "revive":
        icons.heart(doc, cx, cy + s * 0.04, s * 0.56)
        for sg in (-1, 1):
            flat(doc, path("M%s %sq%s %s %s %sq%s %s %s %sZ" % (
                f(cx + sg * s * 0.2), f(cy - s * 0.05), f(sg * s * 0.18), f(-s * 0.2), f(sg * s * 0.3), f(-s * 0.14),
                f(-sg * s * 0.02), f(s * 0.14), f(-sg * s * 0.3), f(s * 0.14))), "#FFFFFF", "#90A4AE", 1.5)
    elif kind == "death":
        icons.rocket(doc, cx, cy, s * 0.7, base=ORANGE)
        icons.flame(doc, cx - s * 0.22, cy - s * 0.2, s * 0.26)
    elif kind == "crate":
        icons.crate(doc, cx, cy + s * 0.04, s * 0.7)
    else:
        icons.crate(doc, cx, cy + s * 0.04, s * 0.7, base="#7E57C2", band=GOLD)
        flat(doc, star(cx, cy + s * 0.04, s * 0.14), GOLD, "#8D6E00", 1.5)
        sparkle(doc, cx + s * 0.3, cy - s * 0.3, s * 0.1)


for _i in range(6):
    sheet("commonResources", "buycell_itemicon%d.png" % _i, 72, 72)(
        lambda doc, i=_i: item_icon(doc, i, 36, 36, 66))


def switch(doc, on, kind):
    w, h = 120, 56
    base = GREEN if on else "#90A4AE"
    flat(doc, rrect(4, 8, 112, 44, 22), darken(base, 0.35), outline(base), 2.5)
    flat(doc, rrect(4, 6, 112, 42, 21), doc.lin([(0, darken(base, 0.2)), (1, base)]), outline(base), 2.5)
    kx = 92 if on else 28
    shaded(doc, circle(kx, 27, 18), "#FAFAFA", sw=2.5, line="#607D8B", shade=(2.5, 2.5), hl=(kx - 6, 20, 5, 3))
    # symbol on the knob: a note for music, a speaker for effects
    col = darken(base, 0.3) if on else "#78909C"
    if kind == "music":
        stroke_path(doc, "M%s 36V18l10 -3v17" % f(kx - 4), col, 2.5)
        flat(doc, ellipse(kx - 7, 36, 4, 3), col)
        flat(doc, ellipse(kx + 3, 33, 4, 3), col)
    else:
        flat(doc, path("M%s 23h5l6 -6v20l-6 -6h-5Z" % f(kx - 9)), col)
        if on:
            stroke_path(doc, "M%s 21q5 6 0 12M%s 17q9 10 0 20" % (f(kx + 5), f(kx + 9)), col, 2)
    if not on:
        line(doc, kx - 11, 16, kx + 11, 38, RED, 3)
    caption(doc, 50 if on else 72, 27, "ON" if on else "OFF", 18, edge=outline(base), ow=2)


sheet("commonResources", "yyg.png", 120, 56)(lambda doc: switch(doc, False, "music"))
sheet("commonResources", "yyk.png", 120, 56)(lambda doc: switch(doc, True, "music"))
sheet("commonResources", "yxg.png", 120, 56)(lambda doc: switch(doc, False, "fx"))
sheet("commonResources", "yxk.png", 120, 56)(lambda doc: switch(doc, True, "fx"))


# ---------------------------------------------------------------- mainLayerResources2.plist
for _a in range(4):
    sheet("mainLayerResources2", "mainscene_actor%d.png" % _a, 180, 230)(
        lambda doc, a=_a: cast.actor_full(doc, a, 0, 0, 180, 230))


@sheet("mainLayerResources2", "VS.png", 120, 90)
def vs(doc):
    icons.lightning_icon(doc, 60, 45, 84)
    caption(doc, 40, 44, "V", 62, fill="#42A5F5", edge="#0D47A1", ow=4)
    caption(doc, 82, 50, "S", 62, fill="#EF5350", edge="#8E0000", ow=4)


@sheet("mainLayerResources2", "xuanzhuan.png", 360, 360)
def xuanzhuan(doc):
    g = doc.rad([(0, "#FFFDE7", 1), (0.5, "#FFD54F", 0.8), (1, "#FFB300", 0)])
    rays(doc, 180, 180, 178, 16, g, 1.0, width=0.5)
    g2 = doc.rad([(0, "#FFFFFF", 0.9), (1, "#FFE082", 0)])
    rays(doc, 180, 180, 120, 16, g2, 0.8, rot=11.25, width=0.35)
    flat(doc, circle(180, 180, 80), doc.rad([(0, "#FFFFFF", 0.95), (1, "#FFF59D", 0)]))


@sheet("mainLayerResources2", "Congratulation.png", 400, 80)
def congrats(doc):
    ribbon(doc, 200, 42, 396, 72, "Congratulations!", base=RED, size=30)
    for x, y in ((30, 12), (372, 14), (200, 6)):
        sparkle(doc, x, y, 8, GOLD)


@sheet("mainLayerResources2", "redSureBtn.png", 160, 60)
def red_sure(doc):
    button(doc, 2, 2, 156, 56, RED, "OK", size=28)


def coin_heap(doc, cx, base_y, w, rows):
    k = 0
    for r in range(rows):
        n = rows - r + 1
        for c in range(n):
            x = cx + (c - (n - 1) / 2) * w / (rows + 1)
            y = base_y - r * w * 0.12
            icons.coin(doc, x, y, w * 0.26, spin=0.92 if (k % 3) else 1.0)
            k += 1


@sheet("mainLayerResources2", "goldhenduo.png", 160, 120)
def goldhenduo(doc):
    flat(doc, ellipse(80, 106, 70, 10), "#000000", opacity=0.18)
    d = "M14 104Q30 40 80 34Q130 40 146 104Z"
    shaded(doc, path(d), GOLD_DEEP, sw=2.5, shade=(6, 4), hl=(60, 56, 20, 10))
    coin_heap(doc, 80, 96, 150, 4)
    sparkle(doc, 40, 30, 10)
    sparkle(doc, 124, 44, 7)


# ---------------------------------------------------------------- freshmanGuide.plist
@family("freshmanGuide", "hand%d.png", range(5), 64, 64)
def hand(doc, j, n, i):
    # a white glove taps towards the upper left: it moves in on frames 1-2 and a ripple
    # spreads from under the fingertip, then it lifts again so frame 4 leads into frame 0
    press = [0.0, 0.6, 1.0, 0.5, 0.15][j]
    tip = (13, 11)
    if j in (2, 3, 4):
        rr = [0, 0, 5, 9, 13][j]
        op = [0, 0, 1.0, 0.7, 0.4][j]
        flat(doc, circle(tip[0], tip[1], rr), "none", "#FFFFFF", 3, opacity=op)
        flat(doc, circle(tip[0], tip[1], rr), "none", BLUE, 1.5, opacity=op)
    d = 6 * (1 - press)
    sc = 1 - 0.06 * press
    doc.add('<g transform="translate(%s %s) scale(%s)">' % (f(d + 13 * (1 - sc)), f(d + 11 * (1 - sc)), f(sc)))
    glove = "#FFFFFF"
    edge = "#455A64"
    shaded(doc, rrect(42, 44, 16, 14, 4), BLUE, sw=2, shade=(1.5, 1.5))  # cuff
    finger = "M10 14Q9 7 15 7Q19 7 21 12L31 30L23 35Z"
    shaded(doc, path(finger), glove, sw=2.2, line=edge, shade=(1.5, 1.5))
    fist = "M22 30Q24 22 34 24L46 30Q54 36 52 46Q50 55 40 54L30 50Q20 44 22 30Z"
    shaded(doc, path(fist), glove, sw=2.2, line=edge, shade=(3, 3), hl=(32, 30, 5, 3))
    for k in range(3):
        stroke_path(doc, "M%s %sq4 -1 7 2" % (f(36 + k * 3), f(31 + k * 6)), "#90A4AE", 1.5)
    stroke_path(doc, "M24 32q4 4 10 3", "#90A4AE", 1.5)
    doc.add("</g>")


@sheet("freshmanGuide", "clickCanUseProp.png", 260, 56)
def hint_prop(doc):
    hint_plate(doc, 260, 56, "Tap to use the item")


@sheet("freshmanGuide", "clickToShootTips.png", 300, 56)
def hint_shoot(doc):
    hint_plate(doc, 300, 56, "Tap anywhere to aim and shoot")


def hint_plate(doc, w, h, text):
    flat(doc, rrect(3, 5, w - 6, h - 10, (h - 10) / 2), "#000000", opacity=0.55)
    flat(doc, rrect(3, 5, w - 6, h - 10, (h - 10) / 2), "none", GOLD, 2.5)
    flat(doc, circle(26, h / 2, 13), GOLD, outline(GOLD), 2)
    caption(doc, 26, h / 2, "!", 18, fill="#FFFFFF", edge=outline(GOLD_DEEP), ow=1.5)
    caption(doc, (w + 40) / 2, h / 2, text, 20, maxw=w - 56, edge="#1A237E")
