"""mainLayerResources: the hub, its buttons and currencies, the cards, the store,
the upgrade screen and the pre-run item shop."""

import math

import cast
import icons
from registry import family, sheet
from sheet_common import far_islands, item_icon, selection_button, sky
from svgkit import (
    star_points, BLUE, BRASS, CREDIT, GEM, GOLD, GOLD_DEEP, GREEN, ORANGE, PANEL, PANEL_BORDER, RED, WOOD, button, caption,
    circle, darken, ellipse, f, flat, lighten, line, outline, panel, path, poly, rays, rrect, shaded, sparkle,
    star, stroke_path, title_plate, well, WELL_TOP, WELL_LOW,
)

H = "mainLayerResources"


def round_button(doc, s, base, pad=3, r=None):
    r = r or s / 2 - pad
    c = s / 2
    flat(doc, circle(c, c + 3, r), darken(base, 0.35), outline(base), 2.5)
    flat(doc, circle(c, c, r), doc.rad([(0, lighten(base, 0.4)), (0.7, base), (1, darken(base, 0.1))], 0.4, 0.3, 0.75),
         outline(base), 2.5)
    flat(doc, ellipse(c - r * 0.3, c - r * 0.5, r * 0.4, r * 0.2), "#FFFFFF", opacity=0.35)
    return c, r


# ---------------------------------------------------------------- hub backdrop and bars
def hangar_frame(doc, w, h, wood=WOOD):
    """Wooden hangar beams framing the sky on both sides."""
    for sg in (-1, 1):
        x = 0 if sg < 0 else w
        d = "M%s 0L%s 0Q%s %s %s %sL%s %sZ" % (
            f(x), f(x - sg * 150), f(x - sg * 60), f(h * 0.25), f(x - sg * 40), f(h), f(x), f(h))
        shaded(doc, path(d), wood, sw=3, shade=(sg * -6, 0))
        # plank seams follow the curve; a lit rim along the inner edge
        for k in (0.35, 0.7):
            stroke_path(doc, "M%s 0Q%s %s %s %s" % (f(x - sg * 150 * k), f(x - sg * 60 * k), f(h * 0.25),
                                                    f(x - sg * 40 * k), f(h)), darken(wood, 0.3), 2)
        stroke_path(doc, "M%s 0Q%s %s %s %s" % (f(x - sg * 144), f(x - sg * 56), f(h * 0.25), f(x - sg * 36),
                                                f(h)), lighten(wood, 0.35), 4, opacity=0.8)
        for i in range(5):
            y = 60 + i * 90
            line(doc, x, y, x - sg * (130 - i * 20), y + 10, darken(wood, 0.3), 3)
        for i in range(6):
            y = 40 + i * 80
            xx = x - sg * (100 - i * 10)
            flat(doc, circle(xx, y, 4), BRASS, outline(BRASS), 1.5)
    d = "M0 0L854 0L854 30Q427 -10 0 30Z"
    shaded(doc, path(d), darken(wood, 0.1), sw=3)


@sheet(H, "ui_back0.jpg", 854, 480)
def hub_back(doc):
    sky(doc, 854, 480)
    rays(doc, 427, 140, 700, 18, "#FFFFFF", 0.1)
    far_islands(doc, 854, 480, 300)
    for cx, cy, w, o in ((300, 110, 200, 0.9), (600, 150, 240, 0.9), (470, 320, 360, 0.8), (180, 300, 200, 0.7)):
        icons.cloud(doc, cx, cy, w, opacity=o)
    # bunting between the beams
    stroke_path(doc, "M120 40Q427 120 734 40", "#FFFFFF", 2, opacity=0.8)
    cols = [RED, GOLD, GREEN, BLUE, ORANGE]
    for i in range(13):
        x = 150 + i * 46
        y = 40 + 80 * (1 - ((x - 427) / 307) ** 2) * 0.5
        flat(doc, poly([(x - 12, y - 2), (x + 12, y - 2), (x, y + 20)]), cols[i % 5], outline(cols[i % 5]), 1.5)
    hangar_frame(doc, 854, 480)


@sheet(H, "ui_back1.png", 854, 160)
def hub_ground(doc):
    # landing deck: planks in perspective, a painted strip, transparent above
    top = 40
    flat(doc, poly([(0, top + 10), (854, top), (854, 160), (0, 160)]), doc.lin([(0, "#C68642"), (1, "#8D5524")]),
         "#5D3A1A", 3)
    for i in range(1, 12):
        x0 = i * 854 / 12
        line(doc, x0, top + 8, x0 + (x0 - 427) * 0.35, 160, "#6D4C2F", 2)
    for y in (70, 105, 140):
        line(doc, 0, y, 854, y - 6, "#7A4E2A", 1.5, opacity=0.7)
    for i in range(8):
        x = 60 + i * 105
        flat(doc, poly([(x, 118), (x + 60, 116), (x + 66, 128), (x + 6, 130)]), "#FFF59D", opacity=0.8)
    flat(doc, poly([(0, top + 10), (854, top), (854, top + 8), (0, top + 18)]), BRASS, outline(BRASS), 2)


@sheet(H, "mainLayertoumingBg.png", 854, 90)
def hub_bottom_bar(doc):
    flat(doc, rrect(0, 0, 854, 90, 0), doc.lin([(0, "#0D1B3D", 0.0), (0.35, "#0D1B3D", 0.45), (1, "#0D1B3D", 0.7)]))
    line(doc, 0, 30, 854, 30, "#FFFFFF", 1.5, opacity=0.25)


@sheet(H, "ui_powerback.png", 854, 48)
def top_strip(doc):
    flat(doc, rrect(0, 0, 854, 48, 0), doc.lin([(0, "#0D47A1", 0.75), (1, "#1565C0", 0.55)]))
    line(doc, 0, 46, 854, 46, BRASS, 3)
    line(doc, 0, 2, 854, 2, "#FFFFFF", 1.5, opacity=0.3)


@sheet(H, "goldbg.png", 170, 36)
def number_plate(doc):
    flat(doc, rrect(2, 3, 166, 31, 15), "#000000", opacity=0.3)
    flat(doc, rrect(2, 2, 166, 30, 15), doc.lin([(0, "#102A56"), (1, "#1E3F7A")]), "#7FA7E0", 2)
    flat(doc, rrect(10, 5, 120, 5, 2.5), "#FFFFFF", opacity=0.18)


@sheet(H, "MAX.png", 60, 24)
def max_mark(doc):
    flat(doc, rrect(2, 2, 56, 20, 8), RED, outline(RED), 1.5)
    caption(doc, 30, 12, "MAX", 15, maxw=54, edge=outline(RED), ow=1.5)


@sheet(H, "ui_addbutton.png", 32, 32)
def add_button(doc):
    flat(doc, circle(16, 17.5, 14), darken(GREEN, 0.35), outline(GREEN), 1.5)
    flat(doc, circle(16, 16, 14), doc.rad([(0, lighten(GREEN, 0.4)), (1, GREEN)], 0.4, 0.3, 0.7), outline(GREEN), 1.5)
    icons.plus(doc, 16, 16, 17, "#FFFFFF", outline(GREEN))


@sheet(H, "ui_powerblack.png", 28, 28)
def power_empty(doc):
    icons.drop(doc, 14, 14, 26, lit=False)


@sheet(H, "ui_powerred.png", 28, 28)
def power_lit(doc):
    icons.drop(doc, 14, 14, 26)


@sheet(H, "item_numberback.png", 32, 32)
def count_badge(doc):
    shaded(doc, circle(16, 16, 14), RED, sw=2, line="#FFFFFF", shade=(1.5, 1.5), hl=(11, 10, 4, 2.5))


# ---------------------------------------------------------------- hub buttons
def menu_button(doc, label, base, draw):
    button(doc, 3, 3, 66, 66, base, None, r=18)
    draw(36, 30)
    caption(doc, 36, 56, label, 12, maxw=62, edge=outline(base), ow=2)


sheet(H, "ui_storebutton.png", 72, 72)(lambda doc: menu_button(doc, "Shop", ORANGE,
                                                               lambda x, y: icons.cart(doc, x, y, 38)))
sheet(H, "task.png", 72, 72)(lambda doc: menu_button(doc, "Tasks", BLUE,
                                                     lambda x, y: icons.clipboard(doc, x, y, 38)))
sheet(H, "duihuafei.png", 72, 72)(lambda doc: menu_button(doc, "Credit", CREDIT,
                                                          lambda x, y: icons.phone(doc, x, y, 40)))
sheet(H, "email.png", 72, 72)(lambda doc: menu_button(doc, "Mail", GREEN,
                                                      lambda x, y: icons.envelope(doc, x, y, 40, 28)))
sheet(H, "setting.png", 72, 72)(lambda doc: menu_button(doc, "Settings", "#607D8B",
                                                        lambda x, y: icons.gear(doc, x, y, 38)))


@sheet(H, "jingjibg.png", 100, 100)
def arena_button(doc):
    # the hub packs its three round buttons tightly: the visible disc is smaller than the frame
    c, r = round_button(doc, 100, RED, r=42)
    icons.swords(doc, c, c - 8, 50)
    caption(doc, c, c + 24, "Arena", 16, maxw=72, edge=outline(RED), ow=2.5)


@sheet(H, "feedBack.png", 80, 80)
def feedback(doc):
    c, r = round_button(doc, 80, "#26A69A")
    icons.speech(doc, c, c, 46, 34, line_c="#00695C")


@sheet(H, "ui_startbutton0.png", 100, 100)
def start_button(doc):
    c, r = round_button(doc, 100, GREEN, r=40)
    flat(doc, circle(c, c, r - 7), "none", lighten(GREEN, 0.5), 2, opacity=0.7)
    caption(doc, c, c - 1, "GO", 34, maxw=66, edge=outline(GREEN), ow=3.5)


@sheet(H, "wujingbtn.png", 100, 100)
def endless_button(doc):
    c, r = round_button(doc, 100, ORANGE, r=31)
    doc.add('<g transform="translate(%s %s) scale(0.7)">' % (f(c * 0.3), f(c * 0.3 + 2)))
    stroke_path(doc, "M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
        f(c), f(c - 10), f(c + 10), f(c - 28), f(c + 30), f(c - 22), f(c + 30), f(c - 10),
        f(c + 30), f(c + 2), f(c + 10), f(c + 8), f(c), f(c - 10),
        f(c - 10), f(c - 28), f(c - 30), f(c - 22), f(c - 30), f(c - 10),
        f(c - 30), f(c + 2), f(c - 10), f(c + 8), f(c), f(c - 10)), outline(ORANGE), 11)
    stroke_path(doc, "M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
        f(c), f(c - 10), f(c + 10), f(c - 28), f(c + 30), f(c - 22), f(c + 30), f(c - 10),
        f(c + 30), f(c + 2), f(c + 10), f(c + 8), f(c), f(c - 10),
        f(c - 10), f(c - 28), f(c - 30), f(c - 22), f(c - 30), f(c - 10),
        f(c - 30), f(c + 2), f(c - 10), f(c + 8), f(c), f(c - 10)), "#FFFFFF", 6)
    doc.add("</g>")
    caption(doc, c, c + 14, "Endless", 12, maxw=56, edge=outline(ORANGE), ow=2)


sheet(H, "ui_pettips.png", 160, 80)(lambda doc: selection_button(doc, 160, 80, "Pet", GREEN, "pet"))
sheet(H, "ui_airshiptips.png", 160, 80)(lambda doc: selection_button(doc, 160, 80, "Airship", ORANGE, "ship"))


for _p in range(4):
    sheet(H, "mainscene_pet%d.png" % _p, 160, 140)(lambda doc, p=_p: cast.pet(doc, p, 0, 0, 160, 140, flap=0.15))


# ---------------------------------------------------------------- hub animations
@family(H, "mainscene_luckcoins%d.png", range(5), 56, 56)
def luck_coin(doc, j, n, i):
    # tossed lucky coin: spins while it falls, lands flat on the last frame with a little dust
    t = j / (n - 1)
    y = 10 + 30 * t * t
    spin = math.cos(t * 3.5 * math.pi) if j < n - 1 else 1.0
    if j == n - 1:
        flat(doc, ellipse(28, 52, 18, 3), "#000000", opacity=0.25)
        for dx in (-16, 16):
            flat(doc, circle(28 + dx, 48, 3), "#FFFFFF", opacity=0.7)
    else:
        flat(doc, ellipse(28, 52, 6 + 10 * t, 2), "#000000", opacity=0.1 + 0.12 * t)
    icons.clover_coin(doc, 28, y + 4, 30, spin=spin)
    if j < n - 1:
        sparkle(doc, 28 + 14 * math.cos(j * 2), y - 8, 4 + j, opacity=0.9)


def sparkle_burst(doc, j, n, s, color, core):
    """Shared flash over a hub icon: a bright star swells and turns, a ring widens,
    small twinkles fly out; everything fades on the last frames."""
    t = j / (n - 1)
    c = s / 2
    swell = math.sin(math.pi * min(1.0, t * 1.25))
    fade = 1 - 0.85 * max(0.0, (t - 0.55) / 0.45)
    ring = s * 0.12 + t * s * 0.36
    flat(doc, circle(c, c, ring), "none", color, 3.5 * (1 - t) + 1, opacity=fade)
    flat(doc, circle(c, c, ring), "none", "#FFFFFF", 1.2 * (1 - t) + 0.4, opacity=fade)
    flat(doc, circle(c, c, s * 0.2 * swell + 1), doc.rad([(0, "#FFFFFF", 0.95), (1, core, 0)]), opacity=fade)
    big = s * 0.44 * swell + 2
    pts = star_points(c, c, big, big * 0.28, 4, -90 + t * 90)
    flat(doc, poly(pts), color, darken(color, 0.3), 1.2, opacity=fade)
    flat(doc, poly(star_points(c, c, big * 0.6, big * 0.14, 4, -90 + t * 90)), "#FFFFFF", opacity=fade)
    for k in range(4):
        a = math.radians(45 + k * 90 + t * 40)
        d = s * (0.12 + 0.3 * t)
        rr = s * 0.1 * math.sin(math.pi * min(1.0, t + 0.15))
        if rr > 0.6:
            sparkle(doc, c + d * math.cos(a), c + d * math.sin(a), rr, "#FFFFFF", opacity=fade, rot=t * 90)


family(H, "ui_coinsaction%d.png", range(9), 48, 48)(lambda doc, j, n, i: sparkle_burst(doc, j, n, 48, GOLD, "#FFF8E1"))
family(H, "ui_gemaction%d.png", range(9), 48, 48)(lambda doc, j, n, i: sparkle_burst(doc, j, n, 48, GEM, "#E0F7FA"))
family(H, "ui_poweraction%d.png", range(6), 40, 40)(lambda doc, j, n, i: sparkle_burst(doc, j, n, 40, "#FF5252",
                                                                                       "#FFEBEE"))


# ---------------------------------------------------------------- cards
def card_frame(doc, w, h, base, glow=False):
    """Selection card: a name band on top, the picture window, a label band,
    and room at the bottom edge where the buy button sits."""
    if glow:
        flat(doc, rrect(1, 1, w - 2, h - 2, 22), "none", GOLD, 5, opacity=0.9)
    panel(doc, 5, 5, w - 10, h - 18, r=18, border=base)
    flat(doc, rrect(16, 10, w - 32, 28, 12), "#FFFFFF", lighten(base, 0.4), 1.5, opacity=0.85)
    win = doc.lin([(0, "#BDEBFF"), (1, "#5EC8F2")])
    wy, wh = 44, 196
    flat(doc, rrect(14, wy, w - 28, wh, 12), win, darken(base, 0.1), 2.5)
    cl = doc.clip(rrect(14, wy, w - 28, wh, 12))
    doc.add('<g clip-path="%s">' % cl)
    rays(doc, w / 2, wy + wh * 0.5, wh * 0.9, 12, "#FFFFFF", 0.18)
    icons.cloud(doc, w * 0.3, wy + wh * 0.85, w * 0.5, opacity=0.8)
    icons.cloud(doc, w * 0.75, wy + wh * 0.9, w * 0.45, opacity=0.8)
    doc.add("</g>")
    flat(doc, rrect(16, 250, w - 32, 44, 12), "#FFFFFF", lighten(base, 0.4), 1.5, opacity=0.85)
    for x in (14, w - 14):
        flat(doc, circle(x, 244, 4), BRASS, outline(BRASS), 1.5)


sheet(H, "select_iconback0.png", 230, 328)(lambda doc: card_frame(doc, 230, 328, PANEL_BORDER))
sheet(H, "select_iconback1.png", 230, 328)(lambda doc: card_frame(doc, 230, 328, ORANGE, glow=True))


@sheet(H, "select_select.png", 40, 40)
def tick(doc):
    shaded(doc, circle(20, 20, 17), "#FFFFFF", sw=2, line=outline(GREEN), shade=(2, 2))
    icons.check(doc, 20, 20, 26)


@sheet(H, "select_leveluptips.png", 130, 44)
def levelup_tag(doc):
    button(doc, 2, 2, 126, 40, ORANGE, None)
    icons.wrench_up(doc, 22, 20, 24)
    caption(doc, 76, 19, "Upgrade", 19, maxw=88, edge=outline(ORANGE))


def buy_button(doc, pressed):
    base = darken(GREEN, 0.15) if pressed else GREEN
    button(doc, 2, 2 + (2 if pressed else 0), 146, 44 - (2 if pressed else 0), base, None, depth=2 if pressed else 4)
    # the price icon and digits are laid on top by the card; a faint slot shows where
    flat(doc, rrect(50, 10, 88, 24, 10), darken(base, 0.3), opacity=0.35)


sheet(H, "select_buyback0.png", 150, 48)(lambda doc: buy_button(doc, False))
sheet(H, "select_buyback1.png", 150, 48)(lambda doc: buy_button(doc, True))


sheet(H, "selectairship_airshipicon0.png", 180, 110)(lambda doc: cast.airship(doc, 2, 2, 176, 106))


@sheet(H, "selectairship_airshipicon1.png", 180, 110)
def ship_locked(doc):
    # airships not yet built: a different hull (twin balloons) in shadow, so it never
    # reads as the ship the player already has
    dark, edge = "#455A64", "#263238"
    for cx, cy in ((62, 34), (118, 30)):
        flat(doc, ellipse(cx, cy, 46, 26), dark, edge, 2.5)
        flat(doc, ellipse(cx - 14, cy - 10, 14, 5), "#607D8B")
    for x0, x1 in ((50, 56), (90, 90), (130, 124)):
        line(doc, x0, 54, x1, 76, edge, 2)
    flat(doc, path("M30 76L154 76Q168 76 164 88L156 100Q152 104 144 104L42 104Q32 104 28 96L22 86Q20 76 30 76Z"),
         dark, edge, 2.5)
    flat(doc, poly([(164, 80), (178, 70), (174, 92)]), dark, edge, 2)
    icons.question(doc, 90, 44, 40, "#CFD8DC", "#263238")
    cast.padlock(doc, 150, 86, 28)


@sheet(H, "selectpet_peticon1.png", 150, 130)
def pet_locked(doc):
    flat(doc, ellipse(75, 72, 50, 42), "#37474F", "#263238", 3)
    for sg in (-1, 1):
        flat(doc, path("M%s 60q%s -40 %s -20q%s 20 %s 30Z" % (f(75 + sg * 40), f(sg * 20), f(sg * 40), f(-sg * 10),
                                                            f(-sg * 40))), "#37474F", "#263238", 3)
    icons.question(doc, 75, 66, 50, "#CFD8DC", "#263238")
    cast.padlock(doc, 118, 104, 30)


@sheet(H, "selectactor_actoricon1.png", 150, 200)
def actor_locked(doc):
    cast.locked_figure(doc, 0, 0, 150, 200, "actor")


# ---------------------------------------------------------------- store
@sheet(H, "store_itemback.png", 230, 300)
def store_card(doc):
    # icon window on top, the amount below it, the price plate near the bottom
    panel(doc, 5, 5, 220, 288, r=20)
    win = rrect(16, 16, 198, 140, 14)
    flat(doc, win, doc.rad([(0, "#FFFDE7"), (1, "#FFE0B2")], 0.5, 0.4, 0.7), "#D7B899", 2)
    doc.add('<g clip-path="%s">' % doc.clip(win))
    rays(doc, 115, 90, 110, 14, "#FFFFFF", 0.45, rot=5)
    doc.add("</g>")
    flat(doc, rrect(24, 230, 182, 44, 16), "#EFEBE9", "#D7CCC8", 2)


def package(doc, kind):
    flat(doc, ellipse(60, 90, 48, 8), "#000000", opacity=0.2)
    if kind == "power":
        d = "M16 52L104 52L96 92L24 92Z"
        shaded(doc, path(d), WOOD, sw=2.5, shade=(4, 4))
        for x, y, s in ((38, 44, 30), (60, 36, 36), (82, 44, 30), (49, 58, 26), (72, 58, 26)):
            icons.drop(doc, x, y, s)
        line(doc, 20, 70, 100, 70, darken(WOOD, 0.3), 2)
    elif kind == "coins":
        d = "M30 46Q14 60 18 80Q22 94 60 94Q98 94 102 80Q106 60 90 46Z"
        shaded(doc, path(d), "#C58B4E", sw=2.5, shade=(5, 4), hl=(40, 60, 10, 8))
        flat(doc, path("M36 46Q60 30 84 46Q60 52 36 46Z"), "#A0703E", "#5D3A1A", 2.5)
        caption(doc, 60, 72, "$", 28, fill=GOLD, edge="#5D3A1A", ow=2.5)
        for x, y in ((40, 30), (60, 22), (80, 30), (50, 38), (72, 38)):
            icons.coin(doc, x, y, 24)
    else:
        d = "M14 54L106 54L100 92L20 92Z"
        shaded(doc, path(d), "#6D4C41", sw=2.5, shade=(4, 4))
        flat(doc, rrect(12, 50, 96, 10, 3), BRASS, outline(BRASS), 2)
        for x, y, s in ((34, 40, 30), (60, 30, 38), (86, 40, 30), (46, 50, 24), (74, 50, 24)):
            icons.gem(doc, x, y, s)
        flat(doc, rrect(54, 62, 12, 14, 3), BRASS, outline(BRASS), 2)
    sparkle(doc, 100, 20, 8)
    sparkle(doc, 20, 28, 6)


sheet(H, "store_buypowericon.png", 120, 100)(lambda doc: package(doc, "power"))
sheet(H, "store_buycoinsicon.png", 120, 100)(lambda doc: package(doc, "coins"))
sheet(H, "store_buygemicon.png", 120, 100)(lambda doc: package(doc, "gems"))


@sheet(H, "store_buypays.png", 36, 36)
def pays(doc):
    icons.banknote(doc, 18, 18, 34)


@sheet(H, "slectpet_back0.jpg", 854, 480)
def select_back(doc):
    # inside the hangar: plank wall, round windows onto the sky, lamps
    flat(doc, rrect(0, 0, 854, 480, 0), doc.lin([(0, "#8D5A35"), (1, "#5D3A1A")]))
    for i in range(0, 854, 61):
        line(doc, i, 0, i, 480, "#4E2F14", 2, opacity=0.6)
    for x in (140, 427, 714):
        flat(doc, circle(x, 170, 92), "#3E2410")
        flat(doc, circle(x, 170, 80), doc.lin([(0, "#5EC8F2"), (1, "#BDEBFF")]), BRASS, 8)
        cl = doc.clip(circle(x, 170, 76))
        doc.add('<g clip-path="%s">' % cl)
        icons.cloud(doc, x - 20, 200, 120)
        icons.cloud(doc, x + 40, 150, 70, opacity=0.8)
        doc.add("</g>")
        line(doc, x - 80, 170, x + 80, 170, BRASS, 5)
        line(doc, x, 90, x, 250, BRASS, 5)
    for x in (283, 570):
        line(doc, x, 0, x, 40, "#263238", 2)
        flat(doc, path("M%s 40h40l-10 20h-20Z" % f(x - 20)), "#37474F", "#263238", 2)
        flat(doc, ellipse(x, 64, 14, 6), "#FFF59D", opacity=0.9)
        flat(doc, path("M%s 64L%s 300L%s 300L%s 64Z" % (f(x - 12), f(x - 90), f(x + 90), f(x + 12))), "#FFF9C4",
             opacity=0.12)
    flat(doc, rrect(0, 0, 854, 480, 0), doc.rad([(0, "#000000", 0), (1, "#000000", 0.35)], 0.5, 0.45, 0.75))


@sheet(H, "slectpet_back1.png", 854, 140)
def select_floor(doc):
    flat(doc, poly([(0, 40), (854, 40), (854, 140), (0, 140)]), doc.lin([(0, "#A1887F"), (1, "#6D4C41")]),
         "#3E2723", 3)
    for i in range(1, 14):
        x0 = i * 854 / 14
        line(doc, x0, 42, x0 + (x0 - 427) * 0.3, 140, "#5D4037", 2, opacity=0.7)
    # three round display stages where the cards stand
    for x in (171, 427, 683):
        flat(doc, ellipse(x, 62, 120, 20), "#FFE082", "#8D6E00", 2.5, opacity=0.9)
        flat(doc, ellipse(x - 20, 58, 60, 7), "#FFFFFF", opacity=0.4)
    flat(doc, rrect(0, 36, 854, 8, 0), BRASS, outline(BRASS), 2)


@sheet(H, "store_buttonback.png", 150, 56)
def tab_mark(doc):
    flat(doc, rrect(3, 3, 144, 52, 18), doc.lin([(0, "#FFE082"), (1, GOLD_DEEP)]), outline(GOLD_DEEP), 2.5)
    flat(doc, rrect(14, 8, 100, 10, 5), "#FFFFFF", opacity=0.45)


@sheet(H, "store_backback.png", 854, 70)
def tab_bar(doc):
    flat(doc, rrect(0, 6, 854, 64, 0), doc.lin([(0, "#5D4037"), (1, "#3E2723")]))
    line(doc, 0, 6, 854, 6, BRASS, 4)
    for x in range(20, 854, 60):
        flat(doc, circle(x, 16, 3), BRASS)


def tab_caption(doc, label, draw):
    draw()
    caption(doc, 84, 22, label, 22, maxw=96, edge="#4E342E")


sheet(H, "store_buypowertips.png", 138, 44)(lambda doc: tab_caption(doc, "Stamina", lambda: icons.drop(doc, 18, 22, 28)))
sheet(H, "store_buycoinstips.png", 138, 44)(lambda doc: tab_caption(doc, "Gold", lambda: icons.coin(doc, 18, 22, 28)))
sheet(H, "store_buygemtips.png", 138, 44)(lambda doc: tab_caption(doc, "Gems", lambda: icons.gem(doc, 18, 22, 30)))


@sheet(H, "select_close.png", 40, 40)
def select_close(doc):
    flat(doc, circle(20, 21.5, 17), darken(RED, 0.35), outline(RED), 1.5)
    flat(doc, circle(20, 20, 17), doc.rad([(0, lighten(RED, 0.4)), (1, RED)], 0.4, 0.3, 0.7), outline(RED), 1.5)
    icons.arrow_left(doc, 20, 20, 22, "#FFFFFF", outline(RED))


def hint_line(doc, text):
    flat(doc, rrect(4, 3, 352, 30, 15), "#000000", opacity=0.45)
    caption(doc, 180, 18, text, 21, maxw=330, edge="#0D47A1")


sheet(H, "selectairship_tips.png", 360, 36)(lambda doc: hint_line(doc, "Choose your airship"))
sheet(H, "selectpet_tips.png", 360, 36)(lambda doc: hint_line(doc, "Choose your pet"))
sheet(H, "selectactor_tips.png", 360, 36)(lambda doc: hint_line(doc, "Choose your pilot"))


# ---------------------------------------------------------------- upgrade screen
@sheet(H, "levelup_back.png", 646, 392)
def levelup_back(doc):
    # areas follow the screen's layout: portrait on the left, name and the two stat bars
    # in the middle, the next values on the right, skill and level-up button along the bottom
    panel(doc, 6, 6, 634, 380, r=28)
    niche = rrect(18, 58, 170, 236, 18)
    flat(doc, niche, doc.rad([(0, "#FFFFFF"), (1, "#FFE0B2")], 0.5, 0.4, 0.7), "#D7B899", 2.5)
    doc.add('<g clip-path="%s">' % doc.clip(niche))
    rays(doc, 103, 176, 130, 12, "#FFFFFF", 0.5)
    doc.add("</g>")
    flat(doc, rrect(200, 68, 250, 36, 14), "#FFFFFF", "#D7CCC8", 2, opacity=0.8)
    # the current values are written in white, their captions in grey: a mid-tone band
    flat(doc, rrect(200, 114, 250, 150, 16), doc.lin([(0, "#90A4AE"), (1, "#78909C")]), "#546E7A", 2)
    flat(doc, rrect(462, 114, 166, 150, 16), "#E8F5E9", "#A5D6A7", 2)
    icons.wrench_up(doc, 476, 128, 18)
    flat(doc, rrect(18, 302, 610, 72, 18), "#EFE3C8", "#D7B899", 2)
    flat(doc, circle(65, 338, 31), "#FFFFFF", "#D7B899", 2)
    title_plate(doc, 323, 30, 220, 44, "Upgrade")
    for x, y in ((622, 24), (24, 368), (622, 368)):
        flat(doc, circle(x, y, 6), BRASS, outline(BRASS), 1.5)


@sheet(H, "else_backpre.png", 78, 70)
def back_pre(doc):
    button(doc, 4, 6, 70, 60, BLUE, None, r=18)
    icons.arrow_left(doc, 39, 33, 40, "#FFFFFF", outline(BLUE))


@sheet(H, "levelup_levelbutton0.png", 110, 56)
def levelup_button(doc):
    button(doc, 2, 2, 106, 52, GREEN, "Level up", size=20)


@sheet(H, "levelup_levelbarback.png", 200, 18)
def bar_back(doc):
    flat(doc, rrect(1, 1, 198, 16, 8), doc.lin([(0, "#3E2723"), (1, "#5D4037")]), "#2B1B17", 1.5)


@sheet(H, "levelup_levelbar.png", 196, 14)
def bar_fill(doc):
    flat(doc, rrect(0, 0, 196, 14, 7), doc.lin([(0, "#FFE082"), (0.5, GOLD_DEEP), (1, "#E65100")]))
    flat(doc, rrect(4, 2, 188, 4, 2), "#FFFFFF", opacity=0.5)
    flat(doc, rrect(0.75, 0.75, 194.5, 12.5, 6.25), "none", "#BF360C", 1.5)


@family(H, "sjdh%d.png", range(10), 200, 200)
def levelup_burst(doc, j, n, i):
    # a burst grows from the centre, a golden arrow shoots up, stars scatter and fade
    t = j / (n - 1)
    c = 100
    grow = math.sin(min(1, t * 1.6) * math.pi / 2)
    fade = 1 - 0.8 * max(0, (t - 0.6) / 0.4)
    rays(doc, c, c, 20 + 78 * grow, 12, GOLD, 0.55 * fade, rot=t * 40)
    flat(doc, circle(c, c, 12 + 80 * t), "none", "#FFF59D", 6 * (1 - t) + 1, opacity=fade)
    flat(doc, circle(c, c, 30 * grow), doc.rad([(0, "#FFFFFF", 0.95), (1, "#FFF59D", 0)]), opacity=fade)
    ay = c + 10 - 40 * grow
    doc.add('<g opacity="%s">' % f(max(0.0, min(1.0, fade * 1.2))))
    icons.wrench_up(doc, c, ay, 50 + 20 * grow, base=GREEN)
    doc.add("</g>")
    for k in range(8):
        a = math.radians(k * 45 + 20)
        d = 20 + 70 * t
        if fade > 0.05:
            flat(doc, star(c + d * math.cos(a), c + d * math.sin(a), 5 + 6 * grow, rot=t * 120), GOLD,
                 outline(GOLD_DEEP), 1.5, opacity=fade)
    if 0.2 < t < 0.95:
        caption(doc, c, 170, "LEVEL UP!", 24 * (0.8 + 0.2 * grow), maxw=196, fill=GOLD, edge="#BF360C", opacity=fade)


# ---------------------------------------------------------------- pre-run item shop
@sheet(H, "else_itembuyback.png", 340, 420)
def item_shop(doc):
    panel(doc, 3, 14, 334, 402, r=22)
    flat(doc, rrect(12, 26, 316, 376, 12), "#EFE3C8", "#D7B899", 2)


@sheet(H, "buy_tips.png", 200, 44)
def buy_tips(doc):
    title_plate(doc, 100, 22, 192, 40, "Items")


@sheet(H, "buycell_back.png", 328, 90)
def shop_row(doc):
    flat(doc, rrect(3, 5, 322, 80, 14), "#000000", opacity=0.12)
    flat(doc, rrect(3, 3, 322, 80, 14), doc.lin([(0, "#FFFFFF"), (1, "#FFF3D6")]), "#BCAAA4", 2.5)
    # the price is written in white on the upper band, the description in dark ink below
    flat(doc, rrect(96, 10, 150, 38, 12), doc.lin([(0, WELL_TOP), (1, WELL_LOW)]), "#8D6E63", 1.5)
    flat(doc, rrect(10, 10, 76, 66, 12), "#F5E6C8", "#D7B899", 1.5)


@sheet(H, "buy_buytips.png", 47, 40)
def buy_small(doc):
    button(doc, 1, 2, 45, 36, GREEN, "Buy", size=15, r=10)
