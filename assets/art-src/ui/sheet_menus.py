"""everyDayLogin: settings and the player name, tasks and the daily reward, mail
and notices, and the phone-credit exchange."""

import icons
from registry import sheet
from sheet_common import coin_heap
from svgkit import (
    BLUE, BRASS, CREDIT, GOLD, GOLD_DEEP, GREEN, ORANGE, PANEL, PANEL_BORDER, RED, button, caption, circle,
    darken, ellipse, f, flat, lighten, line, outline, panel, path, poly, rays, rrect, shaded, sparkle, star,
    title_plate,
    well,
)

E = "everyDayLogin"
CAP_EDGE = "#6D4C41"


def word(doc, w, h, text, edge=CAP_EDGE, size=None):
    caption(doc, w / 2, h / 2, text, size or h * 0.62, maxw=w - 2, edge=edge, ow=2.5)


# ---------------------------------------------------------------- settings
@sheet(E, "settingBack.png", 720, 440)
def setting_back(doc):
    panel(doc, 6, 6, 708, 426, r=30)
    flat(doc, rrect(20, 20, 680, 66, 20), lighten(PANEL_BORDER, 0.5), opacity=0.7)
    well(doc, 26, 96, 668, 318, r=18)
    for x, y in ((26, 420), (694, 420)):
        flat(doc, circle(x, y, 6), BRASS, outline(BRASS), 1.5)


@sheet(E, "settingSelectBtn.png", 130, 50)
def setting_select(doc):
    flat(doc, rrect(3, 3, 124, 44, 16), doc.lin([(0, "#FFE082"), (1, GOLD_DEEP)]), outline(GOLD_DEEP), 2.5)
    flat(doc, rrect(12, 7, 80, 8, 4), "#FFFFFF", opacity=0.5)


def tab(doc, label, active):
    base = ORANGE if active else "#A1887F"
    button(doc, 2, 2, 116, 40, base, label, size=19, depth=3)


for _name, _label in (("gonggao", "Notices"), ("sound", "Sound"), ("about", "About")):
    # "x1" is the idle tab, the other name its active (pressed and disabled) image
    normal = {"gonggao": "gonggao1.png", "sound": "sound1.png", "about": "about1.png"}[_name]
    act = {"gonggao": "gonggao11.png", "sound": "sound.png", "about": "about.png"}[_name]
    sheet(E, normal, 120, 44)(lambda doc, l=_label: tab(doc, l, False))
    sheet(E, act, 120, 44)(lambda doc, l=_label: tab(doc, l, True))


@sheet(E, "close.png", 56, 56)
def close(doc):
    flat(doc, circle(28, 30, 24), darken(RED, 0.35), outline(RED), 2.5)
    flat(doc, circle(28, 28, 24), doc.rad([(0, lighten(RED, 0.4)), (1, RED)], 0.4, 0.3, 0.7), outline(RED), 2.5)
    flat(doc, ellipse(21, 16, 10, 5), "#FFFFFF", opacity=0.35)
    icons.cross(doc, 28, 28, 20, "#FFFFFF", RED)


@sheet(E, "voicebg.png", 300, 20)
def voice_track(doc):
    # sits on the settings panel's dark well: a light groove reads there
    flat(doc, rrect(1, 3, 298, 14, 7), doc.lin([(0, "#90A4AE"), (1, "#CFD8DC")]), "#ECEFF1", 1.5)
    flat(doc, rrect(4, 5, 292, 3, 1.5), "#000000", opacity=0.2)


@sheet(E, "voicebgup.png", 300, 20)
def voice_fill(doc):
    flat(doc, rrect(1, 3, 298, 14, 7), doc.lin([(0, "#B2FF59"), (1, "#43A047")]), "#1B5E20", 1.5)
    flat(doc, rrect(6, 5, 286, 4, 2), "#FFFFFF", opacity=0.5)


@sheet(E, "changeVoicebtn.png", 36, 36)
def knob(doc):
    shaded(doc, circle(18, 18, 15), "#FAFAFA", sw=2, line="#546E7A", shade=(2, 2), hl=(13, 12, 4, 3))
    flat(doc, circle(18, 18, 6), ORANGE, outline(ORANGE), 1.5)


@sheet(E, "duihuafeibg.png", 222, 420)
def half_panel(doc):
    # left half of a wide panel; the game lays a mirrored copy beside it, so the right edge runs straight out
    cl = doc.clip(rrect(0, 0, 222, 420, 0))
    doc.add('<g clip-path="%s">' % cl)
    flat(doc, rrect(4, 6, 260, 408, 30), doc.lin([(0, lighten(PANEL, 0.4)), (1, darken(PANEL, 0.07))]), PANEL_BORDER,
         4)
    flat(doc, rrect(14, 16, 260, 388, 22), "none", lighten(PANEL_BORDER, 0.45), 2)
    flat(doc, rrect(14, 20, 260, 56, 16), lighten(PANEL_BORDER, 0.5), opacity=0.6)
    well(doc, 22, 90, 260, 300, r=16)
    doc.add("</g>")
    flat(doc, circle(24, 400, 6), BRASS, outline(BRASS), 1.5)


@sheet(E, "setnamegree.png", 260, 50)
def set_name_title(doc):
    title_plate(doc, 130, 25, 252, 46, "Arena name")


@sheet(E, "shurukuangphone.png", 48, 38)
def input_field(doc):
    # nine-slice source: corners within the 12-point caps, plain middle
    flat(doc, rrect(1.5, 1.5, 45, 35, 10), "#FFFFFF", "#8D6E63", 2)
    flat(doc, rrect(4, 4, 40, 5, 2.5), "#ECEFF1")


@sheet(E, "setnamesurebtn.png", 100, 60)
def set_name_ok(doc):
    button(doc, 2, 2, 96, 56, GREEN, "Confirm", size=18)


@sheet(E, "sureName.png", 300, 40)
def enter_name(doc):
    word(doc, 300, 40, "Enter your name")


@sheet(E, "duihuanhuafei.png", 300, 50)
def exchange_title(doc):
    title_plate(doc, 150, 25, 292, 46, "Exchange credit", base=CREDIT)


@sheet(E, "huafeitoshouji.png", 180, 36)
def phone_caption(doc):
    word(doc, 180, 36, "Phone number:", size=20)


@sheet(E, "surephonenumber.png", 200, 36)
def repeat_caption(doc):
    word(doc, 200, 36, "Repeat number:", size=20)


@sheet(E, "duihuanbtn.png", 150, 60)
def exchange_btn(doc):
    button(doc, 2, 2, 146, 56, CREDIT, "Exchange", size=22)


# ---------------------------------------------------------------- mail and notices
@sheet(E, "mail_back.png", 820, 80)
def mail_back(doc):
    # the mail screen hangs this from the window's top edge and puts its title 15 points above
    # its middle, the list fills the window below it: so it is a header bar, not a full panel
    flat(doc, path("M0 0L820 0L820 50Q820 74 796 74L24 74Q0 74 0 50Z"), "#000000", opacity=0.2)
    d = "M2 0L818 0L818 46Q818 70 794 70L26 70Q2 70 2 46Z"
    flat(doc, path(d), doc.lin([(0, "#8D5524"), (1, "#5D3A1A")]), "#3E2410", 3)
    flat(doc, path("M14 0L806 0L806 40Q806 58 788 58L32 58Q14 58 14 40Z"), "none", "#C68642", 2)
    for x in (40, 780):
        flat(doc, circle(x, 30, 6), BRASS, outline(BRASS), 1.5)
    icons.envelope(doc, 730, 32, 44, 30)


@sheet(E, "mail_tips.png", 160, 44)
def mail_title(doc):
    title_plate(doc, 80, 22, 152, 40, "Mail", base=GREEN)


@sheet(E, "mail_backpre.png", 70, 60)
def mail_back_btn(doc):
    button(doc, 3, 4, 64, 52, BLUE, None, r=16)
    icons.arrow_left(doc, 35, 28, 36, "#FFFFFF", outline(BLUE))


@sheet(E, "mail_cellback.png", 740, 94)
def mail_row(doc):
    flat(doc, rrect(3, 5, 734, 86, 16), "#000000", opacity=0.12)
    # title and text are written in white over the row
    flat(doc, rrect(3, 3, 734, 84, 16), doc.lin([(0, "#3E4C7A"), (1, "#27305A")]), "#C9B28F", 2.5)
    flat(doc, rrect(8, 7, 724, 6, 3), "#FFFFFF", opacity=0.15)
    flat(doc, rrect(8, 10, 80, 70, 12), "#FFF8E1", opacity=0.9)
    line(doc, 96, 14, 96, 76, "#5C6BA0", 2)


@sheet(E, "mail_mailicon.png", 70, 60)
def mail_icon(doc):
    icons.envelope(doc, 35, 31, 60, 42)


@sheet(E, "gonggaobg.png", 600, 400)
def notice_board(doc):
    # a cork board in a wooden frame, pinned paper
    flat(doc, rrect(6, 8, 588, 388, 24), "#000000", opacity=0.2)
    shaded(doc, rrect(4, 4, 588, 388, 24), "#8D5524", sw=3, shade=(4, 4))
    # a chalkboard: the notice is written in white, its title in green and its date in red
    flat(doc, rrect(22, 22, 552, 352, 12), doc.lin([(0, "#2F4A44"), (1, "#1F332F")]), "#3E2410", 2)
    for i in range(5):
        flat(doc, ellipse(120 + i * 95, 200 + (i % 2) * 60, 60, 14), "#FFFFFF", opacity=0.03)
    flat(doc, rrect(40, 356, 90, 8, 3), "#ECEFF1", "#90A4AE", 1)
    for x, y in ((120, 40), (480, 40)):
        shaded(doc, circle(x, y, 7), RED, sw=1.5, shade=(1.5, 1.5))


@sheet(E, "gonggao.png", 220, 50)
def notice_heading(doc):
    title_plate(doc, 110, 25, 212, 46, "Notices", base=ORANGE)


sheet(E, "previousPage.png", 120, 48)(lambda doc: button(doc, 2, 2, 116, 44, BLUE, "Previous", size=18))
sheet(E, "gonggaonextpage.png", 120, 48)(lambda doc: button(doc, 2, 2, 116, 44, BLUE, "Next", size=20))
sheet(E, "gonggaosurebtn.png", 120, 48)(lambda doc: button(doc, 2, 2, 116, 44, GREEN, "OK", size=24))


# ---------------------------------------------------------------- tasks
@sheet(E, "taskBack.png", 620, 400)
def task_back(doc):
    panel(doc, 6, 6, 608, 388, r=28)
    well(doc, 24, 66, 572, 274, r=14)
    title_plate(doc, 310, 36, 200, 44, "Tasks", base=BLUE)
    icons.clipboard(doc, 566, 36, 40)


sheet(E, "taskdes.png", 90, 28)(lambda doc: word(doc, 90, 28, "Task"))
sheet(E, "taskjl.png", 90, 28)(lambda doc: word(doc, 90, 28, "Reward"))
sheet(E, "taskprogress.png", 90, 28)(lambda doc: word(doc, 90, 28, "Progress", size=17))
sheet(E, "taskzt.png", 90, 28)(lambda doc: word(doc, 90, 28, "Status"))


@sheet(E, "splitLine.png", 360, 4)
def split_line(doc):
    # centred at x 300 on a panel whose left edge is at 117: 360 keeps it inside
    flat(doc, rrect(0, 0, 360, 4, 2), doc.lin([(0, "#BCAAA4", 0), (0.15, "#8D6E63"), (0.85, "#8D6E63"),
                                             (1, "#BCAAA4", 0)], 0, 0, 1, 0))
    flat(doc, rrect(24, 0, 312, 1.2, 0.6), "#FFFFFF", opacity=0.6)


@sheet(E, "progressBg.png", 300, 22)
def progress_bg(doc):
    flat(doc, rrect(1, 1, 298, 20, 10), doc.lin([(0, "#78909C"), (1, "#B0BEC5")]), "#ECEFF1", 1.5)
    flat(doc, rrect(4, 3, 292, 4, 2), "#000000", opacity=0.2)


@sheet(E, "progress.png", 296, 18)
def progress_fill(doc):
    flat(doc, rrect(0, 0, 296, 18, 9), doc.lin([(0, "#80D8FF"), (0.5, "#29B6F6"), (1, "#0277BD")]))
    cl = doc.clip(rrect(0, 0, 296, 18, 9))
    doc.add('<g clip-path="%s">%s</g>' % (cl, path("".join("M%d 0l9 0l-11 18l-9 0Z" % x for x in range(4, 296, 22)))
                                          .svg(fill="#FFFFFF", opacity=0.22)))
    flat(doc, rrect(4, 2, 288, 5, 2.5), "#FFFFFF", opacity=0.5)
    flat(doc, rrect(0.75, 0.75, 294.5, 16.5, 8.25), "none", "#01579B", 1.5)


sheet(E, "taskRedbtn1.png", 150, 56)(lambda doc: button(doc, 2, 2, 146, 52, RED, "OK", size=26))


# ---------------------------------------------------------------- daily reward
@sheet(E, "everydayLoginback.png", 620, 420)
def login_back(doc):
    panel(doc, 6, 6, 608, 408, r=30)
    doc.add('<g clip-path="%s">' % doc.clip(rrect(10, 10, 600, 400, 26)))
    rays(doc, 310, 240, 320, 18, "#FFE082", 0.25)
    doc.add("</g>")
    flat(doc, rrect(24, 80, 572, 270, 16), "#FFFFFF", "#D7CCC8", 2, opacity=0.45)
    for x in (30, 590):
        flat(doc, star(x, 30, 12), GOLD, outline(GOLD_DEEP), 1.5)


@sheet(E, "everydayLoginword.png", 300, 50)
def login_title(doc):
    title_plate(doc, 150, 25, 292, 46, "Daily reward", base=ORANGE)


sheet(E, "get.png", 150, 56)(lambda doc: button(doc, 2, 2, 146, 52, GREEN, "Collect", size=24))


def day_tile(doc, base, glow=False):
    if glow:
        rays(doc, 55, 60, 70, 12, "#FFF59D", 0.8)
    flat(doc, rrect(6, 8, 98, 108, 16), darken(base, 0.35), outline(base), 2.5)
    flat(doc, rrect(6, 5, 98, 106, 16), doc.lin([(0, lighten(base, 0.45)), (1, base)]), outline(base), 2.5)
    flat(doc, rrect(12, 26, 86, 78, 10), "#FFFFFF", opacity=0.55)
    flat(doc, rrect(16, 9, 60, 6, 3), "#FFFFFF", opacity=0.4)


sheet(E, "today.png", 110, 120)(lambda doc: day_tile(doc, GOLD_DEEP, glow=True))
sheet(E, "haveNotGetReward.png", 110, 120)(lambda doc: day_tile(doc, "#64B5F6"))


@sheet(E, "haveGot.png", 110, 120)
def have_got(doc):
    flat(doc, rrect(6, 5, 98, 106, 16), "#000000", opacity=0.4)
    shaded(doc, circle(55, 58, 30), "#FFFFFF", sw=2.5, line=outline(GREEN), shade=(3, 3))
    icons.check(doc, 55, 58, 40)
    doc.add('<g transform="rotate(-15 55 96)">')
    flat(doc, rrect(18, 86, 74, 20, 6), RED, outline(RED), 2)
    caption(doc, 55, 96, "GOT IT", 13, maxw=70, edge=outline(RED), ow=1.5)
    doc.add("</g>")


@sheet(E, "everydayloginGold.png", 56, 48)
def login_gold(doc):
    for k, (x, y) in enumerate(((16, 34), (28, 34), (40, 34), (22, 24), (34, 24), (28, 14))):
        icons.coin(doc, x, y, 20, spin=1.0 if k % 2 else 0.9)


@sheet(E, "everydayxxx.png", 16, 16)
def times(doc):
    icons.cross(doc, 8, 8, 9, "#FFFFFF", "#6D4C41")
