"""Icon shapes drawn at any centre and size (s = the icon's nominal diameter)."""

import math

from svgkit import (
    BLUE, BRASS, CREDIT, DANGER, GEM, GLOW, GOLD, GOLD_DEEP, GREEN, HEAL, ORANGE, PANEL, RED,
    SILVER, WOOD, Shape, caption, circle, darken, ellipse, f, flat, lighten, line, outline, path,
    poly, rrect, shaded, sparkle, star, star_points, stroke_path,
)


def _sw(s):
    return 1.5 if s < 40 else 2.5


def coin(doc, cx, cy, s, spin=1.0, base=GOLD, deep=GOLD_DEEP, mark="$"):
    """Gold coin; spin in [-1, 1] squeezes it horizontally (cos of the turn)."""
    r = s / 2
    sx = max(0.08, abs(spin))
    sw = _sw(s)
    rim = ellipse(cx, cy, r * sx, r)
    # edge thickness shows when the coin is turned
    if sx < 0.98:
        flat(doc, ellipse(cx + r * 0.12 * (1 - sx), cy, r * sx, r), darken(deep, 0.2), outline(deep), sw)
    shaded(doc, rim, deep, sw=sw, shade=(s * 0.06 * sx, s * 0.06), line=outline(deep))
    inner = ellipse(cx, cy, r * 0.74 * sx, r * 0.74)
    shaded(doc, inner, base, sw=sw * 0.7, shade=(-s * 0.04 * sx, -s * 0.04), line=darken(deep, 0.2),
           hl=(cx - r * 0.3 * sx, cy - r * 0.35, r * 0.22 * sx, r * 0.14))
    if sx > 0.45 and mark:
        doc.add('<g transform="translate(%s %s) scale(%s 1)">' % (f(cx), f(cy), f(sx)))
        caption(doc, 0, 0, mark, s * 0.5, fill=deep, edge=darken(deep, 0.3), ow=s * 0.03)
        doc.add("</g>")


def gem(doc, cx, cy, s, base=GEM, spin=1.0):
    """Cut gem: crown and pavilion facets, light from the upper left."""
    w = s * 0.5 * max(0.15, spin)
    top, mid, bot = cy - s * 0.36, cy - s * 0.1, cy + s * 0.42
    sw = _sw(s)
    dark = outline(base)
    flat(doc, poly([(cx - w, mid), (cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w, mid), (cx, bot)]),
         base, dark, sw)
    flat(doc, poly([(cx - w, mid), (cx - w * 0.55, top), (cx - w * 0.1, top), (cx - w * 0.35, mid)]),
         lighten(base, 0.55))
    flat(doc, poly([(cx - w * 0.35, mid), (cx + w * 0.35, mid), (cx, bot)]), lighten(base, 0.2))
    flat(doc, poly([(cx + w * 0.35, mid), (cx + w, mid), (cx, bot)]), darken(base, 0.25))
    flat(doc, poly([(cx + w * 0.1, top), (cx + w * 0.55, top), (cx + w, mid), (cx + w * 0.35, mid)]),
         darken(base, 0.12))
    stroke_path(doc, "M%s %sL%s %s" % (f(cx - w), f(mid), f(cx + w), f(mid)), dark, sw * 0.6)
    flat(doc, poly([(cx - w, mid), (cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w, mid), (cx, bot)]),
         "none", dark, sw)
    sparkle(doc, cx - w * 0.45, top + s * 0.1, s * 0.12)


def drop(doc, cx, cy, s, base=RED, lit=True):
    """Stamina point: a drop of energy with a small bolt."""
    sw = _sw(s)
    r = s * 0.36
    d = "M%s %sC%s %s %s %s %s %sA%s %s 0 1 1 %s %sC%s %s %s %s %s %sZ" % (
        f(cx), f(cy - s * 0.46),
        f(cx + s * 0.1), f(cy - s * 0.3), f(cx + r), f(cy - s * 0.05), f(cx + r), f(cy + s * 0.12),
        f(r), f(r), f(cx - r), f(cy + s * 0.12),
        f(cx - r), f(cy - s * 0.05), f(cx - s * 0.1), f(cy - s * 0.3), f(cx), f(cy - s * 0.46))
    if lit:
        shaded(doc, path(d), base, sw=sw, shade=(s * 0.08, s * 0.06),
               hl=(cx - r * 0.4, cy, r * 0.22, r * 0.35))
        bolt(doc, cx + s * 0.02, cy + s * 0.14, s * 0.42, BRASS)
    else:
        flat(doc, path(d), "#5D5D6B", "#34343F", sw)
        flat(doc, ellipse(cx - r * 0.4, cy + s * 0.05, r * 0.2, r * 0.3), "#7A7A88")


def bolt(doc, cx, cy, s, base=BRASS, sw=None):
    pts = [(0.1, -0.5), (-0.3, 0.06), (-0.02, 0.06), (-0.12, 0.5), (0.3, -0.1), (0.02, -0.1), (0.14, -0.5)]
    flat(doc, poly([(cx + x * s, cy + y * s) for x, y in pts]), base, outline(base), sw or _sw(s) * 0.8)


def heart(doc, cx, cy, s, base="#EF5350"):
    d = "M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
        f(cx), f(cy + s * 0.42),
        f(cx - s * 0.7), f(cy - s * 0.05), f(cx - s * 0.35), f(cy - s * 0.6), f(cx), f(cy - s * 0.22),
        f(cx + s * 0.35), f(cy - s * 0.6), f(cx + s * 0.7), f(cy - s * 0.05), f(cx), f(cy + s * 0.42))
    shaded(doc, path(d), base, sw=_sw(s), shade=(s * 0.06, s * 0.06),
           hl=(cx - s * 0.22, cy - s * 0.18, s * 0.1, s * 0.07))


def plus(doc, cx, cy, s, base="#FFFFFF", line_c=None):
    t = s * 0.16
    d = "M%s %sh%sv%sh%sv%sh%sv%sh%sv%sh%sv%sh%sZ" % (
        f(cx - t), f(cy - s / 2), f(2 * t), f(s / 2 - t), f(s / 2 - t), f(2 * t), f(-(s / 2 - t)),
        f(s / 2 - t), f(-2 * t), f(-(s / 2 - t)), f(-(s / 2 - t)), f(-2 * t), f(s / 2 - t))
    flat(doc, path(d), base, line_c or outline(HEAL), _sw(s) * 0.8)


def phone(doc, cx, cy, s, base=CREDIT):
    """Phone-credit token: a phone with a star on the screen."""
    w, h = s * 0.56, s * 0.86
    shaded(doc, rrect(cx - w / 2, cy - h / 2, w, h, s * 0.1), base, sw=_sw(s),
           hl=(cx - w * 0.25, cy - h * 0.36, w * 0.12, h * 0.05))
    flat(doc, rrect(cx - w * 0.36, cy - h * 0.34, w * 0.72, h * 0.58, s * 0.04), lighten(base, 0.75))
    flat(doc, star(cx, cy - h * 0.05, s * 0.2), GOLD, outline(GOLD_DEEP), _sw(s) * 0.6)
    flat(doc, circle(cx, cy + h * 0.37, s * 0.05), lighten(base, 0.6))


def envelope(doc, cx, cy, w, h, base="#FFFFFF", seal=RED):
    sw = _sw(min(w, h))
    x, y = cx - w / 2, cy - h / 2
    line_c = "#8D6E63"
    shaded(doc, rrect(x, y, w, h, h * 0.1), "#FFF3D6", sw=sw, line=line_c, shade=(w * 0.04, h * 0.05))
    stroke_path(doc, "M%s %sL%s %sL%s %s" % (f(x + 2), f(y + 3), f(cx), f(cy + h * 0.1), f(x + w - 2), f(y + 3)),
                line_c, sw)
    stroke_path(doc, "M%s %sL%s %sM%s %sL%s %s" % (f(x + 2), f(y + h - 2), f(cx - w * 0.18), f(cy),
                                                   f(x + w - 2), f(y + h - 2), f(cx + w * 0.18), f(cy)),
                line_c, sw * 0.7)
    shaded(doc, circle(cx, cy + h * 0.08, min(w, h) * 0.14), seal, sw=sw * 0.8, shade=(1, 1))


def gear(doc, cx, cy, s, base="#90A4AE", teeth=8, rot=0):
    ro, ri = s * 0.5, s * 0.38
    pts = []
    for i in range(teeth * 4):
        a = math.radians(rot + i * 360 / (teeth * 4))
        r = ro if (i % 4) in (1, 2) else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    shaded(doc, poly(pts), base, sw=_sw(s), shade=(s * 0.05, s * 0.05),
           hl=(cx - s * 0.18, cy - s * 0.2, s * 0.12, s * 0.08))
    flat(doc, circle(cx, cy, s * 0.15), darken(base, 0.45), outline(base), _sw(s))


def missile(doc, cx, cy, s, base="#ECEFF1", rot=-35):
    """Homing missile, nose to the upper right."""
    doc.add('<g transform="rotate(%s %s %s)">' % (f(rot), f(cx), f(cy)))
    L, R = s * 0.9, s * 0.16
    x0 = cx - L / 2
    flat(doc, poly([(x0 + L * 0.05, cy - R), (x0 - L * 0.05, cy - R * 2.1), (x0 + L * 0.28, cy - R)]), RED,
         outline(RED), _sw(s))
    flat(doc, poly([(x0 + L * 0.05, cy + R), (x0 - L * 0.05, cy + R * 2.1), (x0 + L * 0.28, cy + R)]), RED,
         outline(RED), _sw(s))
    flame(doc, x0 - L * 0.12, cy, s * 0.28, horizontal=True)
    d = "M%s %sL%s %sQ%s %s %s %sQ%s %s %s %sL%s %sZ" % (
        f(x0), f(cy - R), f(x0 + L * 0.7), f(cy - R), f(x0 + L), f(cy - R * 0.2), f(x0 + L), f(cy),
        f(x0 + L), f(cy + R * 0.2), f(x0 + L * 0.7), f(cy + R), f(x0), f(cy + R))
    shaded(doc, path(d), base, sw=_sw(s), shade=(0, R * 0.5), hl=(x0 + L * 0.4, cy - R * 0.45, L * 0.22, R * 0.18))
    flat(doc, path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        f(x0 + L * 0.78), f(cy - R * 0.9), f(x0 + L), f(cy - R * 0.2), f(x0 + L), f(cy),
        f(x0 + L), f(cy + R * 0.2), f(x0 + L * 0.78), f(cy + R * 0.9))), RED, outline(RED), _sw(s) * 0.8)
    doc.add("</g>")


def flame(doc, cx, cy, s, horizontal=False, phase=0.0):
    """Teardrop flame; pointing left when horizontal (exhaust), up otherwise."""
    k = 1 + 0.12 * math.sin(phase * 2 * math.pi)
    if horizontal:
        d = "M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            f(cx + s * 0.4), f(cy - s * 0.3), f(cx - s * 0.2 * k), f(cy - s * 0.3), f(cx - s * 0.7 * k), f(cy),
            f(cx - s * 0.2 * k), f(cy + s * 0.3), f(cx + s * 0.4), f(cy + s * 0.3))
        flat(doc, path(d), ORANGE, outline(ORANGE), _sw(s) * 0.7)
        flat(doc, ellipse(cx + s * 0.1, cy, s * 0.3, s * 0.14), BRASS)
    else:
        d = "M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
            f(cx), f(cy - s * 0.55 * k),
            f(cx + s * 0.15), f(cy - s * 0.25), f(cx + s * 0.42), f(cy - s * 0.05), f(cx + s * 0.35), f(cy + s * 0.2),
            f(cx + s * 0.25), f(cy + s * 0.48), f(cx - s * 0.25), f(cy + s * 0.48), f(cx - s * 0.35), f(cy + s * 0.2))
        d += "C%s %s %s %s %s %sZ" % (f(cx - s * 0.42), f(cy - s * 0.05), f(cx - s * 0.1), f(cy - s * 0.2),
                                       f(cx), f(cy - s * 0.55 * k))
        shaded(doc, path(d), ORANGE, sw=_sw(s), shade=(s * 0.05, 0))
        d2 = "M%s %sC%s %s %s %s %s %sC%s %s %s %s %s %sZ" % (
            f(cx), f(cy - s * 0.15),
            f(cx + s * 0.2), f(cy + s * 0.02), f(cx + s * 0.25), f(cy + s * 0.15), f(cx + s * 0.18), f(cy + s * 0.3),
            f(cx + s * 0.1), f(cy + s * 0.4), f(cx - s * 0.1), f(cy + s * 0.4), f(cx - s * 0.18), f(cy + s * 0.3))
        d2 += "C%s %s %s %s %s %sZ" % (f(cx - s * 0.25), f(cy + s * 0.15), f(cx - s * 0.1), f(cy + s * 0.02),
                                        f(cx), f(cy - s * 0.15))
        flat(doc, path(d2), BRASS)


def bomb(doc, cx, cy, s, base="#37474F"):
    r = s * 0.38
    flat(doc, rrect(cx + r * 0.25, cy - r * 1.18, r * 0.55, r * 0.4, 2), "#78909C", "#263238", _sw(s))
    stroke_path(doc, "M%s %sq%s %s %s %s" % (f(cx + r * 0.55), f(cy - r * 1.2), f(s * 0.1), f(-s * 0.16),
                                             f(s * 0.22), f(-s * 0.1)), WOOD, _sw(s))
    sparkle(doc, cx + r * 0.55 + s * 0.23, cy - r * 1.2 - s * 0.1, s * 0.14, BRASS)
    shaded(doc, circle(cx, cy, r), base, sw=_sw(s), shade=(r * 0.15, r * 0.15),
           hl=(cx - r * 0.4, cy - r * 0.4, r * 0.22, r * 0.15))


def swords(doc, cx, cy, s):
    """Two crossed swords (arena)."""
    for sgn in (-1, 1):
        doc.add('<g transform="rotate(%s %s %s)">' % (f(45 * sgn), f(cx), f(cy)))
        bl = s * 0.44
        flat(doc, poly([(cx - s * 0.05, cy - bl), (cx, cy - bl - s * 0.08), (cx + s * 0.05, cy - bl),
                        (cx + s * 0.05, cy + s * 0.14), (cx - s * 0.05, cy + s * 0.14)]), "#ECEFF1", "#455A64",
             _sw(s))
        line(doc, cx, cy - bl + s * 0.04, cx, cy + s * 0.1, "#B0BEC5", _sw(s) * 0.6)
        flat(doc, rrect(cx - s * 0.16, cy + s * 0.12, s * 0.32, s * 0.06, 2), BRASS, outline(BRASS), _sw(s))
        flat(doc, rrect(cx - s * 0.035, cy + s * 0.18, s * 0.07, s * 0.2, 2), WOOD, outline(WOOD), _sw(s))
        flat(doc, circle(cx, cy + s * 0.4, s * 0.05), BRASS, outline(BRASS), _sw(s))
        doc.add("</g>")


def cart(doc, cx, cy, s, base=ORANGE):
    sw = _sw(s)
    d = "M%s %sL%s %sL%s %sL%s %sZ" % (f(cx - s * 0.32), f(cy - s * 0.2), f(cx + s * 0.42), f(cy - s * 0.2),
                                      f(cx + s * 0.32), f(cy + s * 0.14), f(cx - s * 0.22), f(cy + s * 0.14))
    shaded(doc, path(d), base, sw=sw, shade=(s * 0.04, s * 0.05))
    stroke_path(doc, "M%s %sL%s %sL%s %sL%s %s" % (f(cx - s * 0.48), f(cy - s * 0.34), f(cx - s * 0.36),
                                                   f(cy - s * 0.34), f(cx - s * 0.2), f(cy + s * 0.24),
                                                   f(cx + s * 0.34), f(cy + s * 0.24)), "#5D4037", sw * 1.6)
    for x in (-0.14, 0.26):
        flat(doc, circle(cx + s * x, cy + s * 0.36, s * 0.08), "#5D4037", "#3E2723", sw)


def clipboard(doc, cx, cy, s):
    sw = _sw(s)
    w, h = s * 0.64, s * 0.84
    shaded(doc, rrect(cx - w / 2, cy - h / 2, w, h, s * 0.08), WOOD, sw=sw)
    flat(doc, rrect(cx - w * 0.38, cy - h * 0.38, w * 0.76, h * 0.82, 3), "#FFFFFF", "#BCAAA4", sw * 0.6)
    flat(doc, rrect(cx - w * 0.22, cy - h * 0.55, w * 0.44, h * 0.16, 3), SILVER, "#757575", sw)
    for i in range(3):
        y = cy - h * 0.14 + i * h * 0.2
        stroke_path(doc, "M%s %sl%s %sl%s %s" % (f(cx - w * 0.28), f(y), f(s * 0.05), f(s * 0.05), f(s * 0.09),
                                                 f(-s * 0.1)), GREEN, sw * 1.2)
        line(doc, cx - w * 0.02, y, cx + w * 0.28, y, "#90A4AE", sw * 1.2)


def speech(doc, cx, cy, w, h, base="#FFFFFF", line_c="#1565C0", dots=True):
    sw = _sw(min(w, h))
    d = "M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sL%s %sQ%s %s %s %sL%s %sL%s %sL%s %sQ%s %s %s %sL%s %sZ" % (
        f(cx - w / 2), f(cy - h * 0.2), f(cx - w / 2), f(cy - h / 2), f(cx - w * 0.3), f(cy - h / 2),
        f(cx + w * 0.3), f(cy - h / 2), f(cx + w / 2), f(cy - h / 2), f(cx + w / 2), f(cy - h * 0.2),
        f(cx + w / 2), f(cy + h * 0.1), f(cx + w / 2), f(cy + h * 0.3), f(cx + w * 0.3), f(cy + h * 0.3),
        f(cx - w * 0.05), f(cy + h * 0.3), f(cx - w * 0.3), f(cy + h / 2), f(cx - w * 0.2), f(cy + h * 0.3),
        f(cx - w / 2), f(cy + h * 0.3), f(cx - w / 2), f(cy + h * 0.1), f(cx - w / 2), f(cy - h * 0.2))
    shaded(doc, path(d), base, sw=sw, line=line_c, shade=(w * 0.04, h * 0.05))
    if dots:
        for i in (-1, 0, 1):
            flat(doc, circle(cx + i * w * 0.22, cy - h * 0.08, min(w, h) * 0.07), line_c)


def banknote(doc, cx, cy, s):
    sw = _sw(s)
    w, h = s * 0.9, s * 0.55
    doc.add('<g transform="rotate(-12 %s %s)">' % (f(cx), f(cy)))
    shaded(doc, rrect(cx - w / 2, cy - h / 2, w, h, 3), "#81C784", sw=sw, shade=(1.5, 1.5))
    flat(doc, rrect(cx - w * 0.4, cy - h * 0.34, w * 0.8, h * 0.68, 2), "none", "#2E7D32", sw * 0.6)
    flat(doc, circle(cx, cy, h * 0.28), "#A5D6A7", "#2E7D32", sw * 0.6)
    caption(doc, cx, cy, "$", h * 0.45, fill="#2E7D32", ow=0)
    doc.add("</g>")


def medal(doc, cx, cy, s, base, label):
    sw = _sw(s)
    for dx, c in ((-0.16, RED), (0.16, BLUE)):
        flat(doc, poly([(cx + s * dx - s * 0.12, cy - s * 0.5), (cx + s * dx + s * 0.12, cy - s * 0.5),
                        (cx + s * dx * 0.2 + s * 0.08, cy), (cx + s * dx * 0.2 - s * 0.08, cy)]), c, outline(c), sw)
    r = s * 0.3
    shaded(doc, circle(cx, cy + s * 0.14, r), base, sw=sw, shade=(r * 0.12, r * 0.12),
           hl=(cx - r * 0.4, cy + s * 0.14 - r * 0.4, r * 0.2, r * 0.14))
    flat(doc, poly(star_points(cx, cy + s * 0.14, r * 0.62, r * 0.28)), lighten(base, 0.3), outline(base), sw * 0.7)
    if label:
        caption(doc, cx, cy + s * 0.15, label, r * 0.7, fill=outline(base), ow=0)


def question(doc, cx, cy, s, color="#FFFFFF", edge="#555555"):
    caption(doc, cx, cy, "?", s, fill=color, edge=edge, ow=max(1.5, s * 0.06))


def check(doc, cx, cy, s, base=GREEN):
    d = "M%s %sL%s %sL%s %s" % (f(cx - s * 0.36), f(cy), f(cx - s * 0.1), f(cy + s * 0.26), f(cx + s * 0.4),
                               f(cy - s * 0.3))
    stroke_path(doc, d, outline(base), s * 0.26)
    stroke_path(doc, d, base, s * 0.15)
    stroke_path(doc, "M%s %sL%s %s" % (f(cx - s * 0.34), f(cy - s * 0.02), f(cx - s * 0.16), f(cy + s * 0.14)),
                lighten(base, 0.5), s * 0.05)


def cross(doc, cx, cy, s, base="#FFFFFF", edge=RED):
    d = "M%s %sL%s %sM%s %sL%s %s" % (f(cx - s / 2), f(cy - s / 2), f(cx + s / 2), f(cy + s / 2),
                                     f(cx + s / 2), f(cy - s / 2), f(cx - s / 2), f(cy + s / 2))
    stroke_path(doc, d, outline(edge), s * 0.34)
    stroke_path(doc, d, base, s * 0.2)


def arrow_left(doc, cx, cy, s, base="#FFFFFF", edge="#333333"):
    d = "M%s %sL%s %sL%s %sL%s %sL%s %sL%s %sL%s %sZ" % (
        f(cx - s * 0.45), f(cy), f(cx - s * 0.05), f(cy - s * 0.38), f(cx - s * 0.05), f(cy - s * 0.15),
        f(cx + s * 0.45), f(cy - s * 0.15), f(cx + s * 0.45), f(cy + s * 0.15), f(cx - s * 0.05),
        f(cy + s * 0.15), f(cx - s * 0.05), f(cy + s * 0.38))
    flat(doc, path(d), base, edge, max(1.5, s * 0.07))


def capsule(doc, cx, cy, s, top=RED, rot=0, open_=0.0):
    """Lottery capsule: coloured top half, clear bottom half; open_ splits them."""
    r = s / 2
    gap = open_ * r * 0.9
    doc.add('<g transform="rotate(%s %s %s)">' % (f(rot), f(cx), f(cy)))
    lower = path("M%s %sA%s %s 0 0 0 %s %sZ" % (f(cx - r), f(cy + gap), f(r), f(r), f(cx + r), f(cy + gap)))
    upper = path("M%s %sA%s %s 0 0 1 %s %sZ" % (f(cx - r), f(cy - gap), f(r), f(r), f(cx + r), f(cy - gap)))
    shaded(doc, lower, "#E3F2FD", sw=_sw(s), line="#607D8B", shade=(r * 0.1, r * 0.1))
    shaded(doc, upper, top, sw=_sw(s), shade=(r * 0.1, -r * 0.05),
           hl=(cx - r * 0.4, cy - gap - r * 0.5, r * 0.22, r * 0.14))
    flat(doc, rrect(cx - r, cy - gap - r * 0.08, 2 * r, r * 0.16, r * 0.06), darken(top, 0.3), outline(top),
         _sw(s) * 0.6)
    doc.add("</g>")


def crate(doc, cx, cy, s, base=WOOD, band=BRASS):
    w = s * 0.8
    shaded(doc, rrect(cx - w / 2, cy - w / 2, w, w, s * 0.06), base, sw=_sw(s), shade=(s * 0.05, s * 0.05),
           hl=(cx - w * 0.25, cy - w * 0.3, w * 0.12, w * 0.06))
    for y in (-0.18, 0.18):
        flat(doc, rrect(cx - w / 2, cy + y * w - s * 0.04, w, s * 0.08, 1), band, outline(band), _sw(s) * 0.6)
    line(doc, cx - w * 0.35, cy - w * 0.35, cx + w * 0.35, cy + w * 0.35, darken(base, 0.35), _sw(s))


def lightning_icon(doc, cx, cy, s):
    pts = [(0.12, -0.5), (-0.3, 0.05), (-0.04, 0.05), (-0.16, 0.5), (0.32, -0.1), (0.05, -0.1), (0.2, -0.5)]
    pp = [(cx + x * s, cy + y * s) for x, y in pts]
    shaded(doc, poly(pp), "#FFEB3B", sw=_sw(s), line="#F57F17", shade=(s * 0.03, s * 0.02))


def rocket(doc, cx, cy, s, base=RED, rot=45):
    """Sprint rocket, nose to the upper right."""
    doc.add('<g transform="rotate(%s %s %s)">' % (f(rot), f(cx), f(cy)))
    flame(doc, cx, cy + s * 0.42, s * 0.3, phase=0.25)
    for sg in (-1, 1):
        flat(doc, poly([(cx + sg * s * 0.14, cy + s * 0.05), (cx + sg * s * 0.3, cy + s * 0.3),
                        (cx + sg * s * 0.14, cy + s * 0.28)]), base, outline(base), _sw(s))
    d = "M%s %sQ%s %s %s %sL%s %sL%s %sQ%s %s %s %sZ" % (
        f(cx), f(cy - s * 0.48), f(cx + s * 0.2), f(cy - s * 0.25), f(cx + s * 0.15), f(cy + s * 0.3),
        f(cx - s * 0.15), f(cy + s * 0.3), f(cx - s * 0.15), f(cy + s * 0.3), f(cx - s * 0.2), f(cy - s * 0.25),
        f(cx), f(cy - s * 0.48))
    shaded(doc, path(d), "#ECEFF1", sw=_sw(s), shade=(s * 0.05, 0), line="#546E7A")
    shaded(doc, circle(cx, cy - s * 0.1, s * 0.08), GEM, sw=_sw(s) * 0.7, shade=(1, 1))
    doc.add("</g>")


def clover_coin(doc, cx, cy, s, spin=1.0):
    """Lucky coin: a gold coin with a four-leaf clover."""
    coin(doc, cx, cy, s, spin, mark=None)
    sx = max(0.08, abs(spin))
    if sx > 0.4:
        doc.add('<g transform="translate(%s %s) scale(%s 1)">' % (f(cx), f(cy), f(sx)))
        for k in range(4):
            a = math.radians(45 + 90 * k)
            flat(doc, circle(s * 0.13 * math.cos(a), s * 0.13 * math.sin(a), s * 0.11), "#4CAF50", "#1B5E20",
                 _sw(s) * 0.6)
        flat(doc, circle(0, 0, s * 0.04), "#1B5E20")
        doc.add("</g>")


def shield(doc, cx, cy, s, base=BLUE):
    d = "M%s %sL%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        f(cx), f(cy - s * 0.45), f(cx + s * 0.38), f(cy - s * 0.3), f(cx + s * 0.36), f(cy + s * 0.2), f(cx),
        f(cy + s * 0.48), f(cx - s * 0.36), f(cy + s * 0.2), f(cx - s * 0.38), f(cy - s * 0.3))
    shaded(doc, path(d), base, sw=_sw(s), shade=(s * 0.06, s * 0.04), hl=(cx - s * 0.15, cy - s * 0.18, s * 0.08,
                                                                          s * 0.12))


def potion(doc, cx, cy, s, base=HEAL):
    d = "M%s %sL%s %sL%s %sA%s %s 0 1 1 %s %sL%s %sZ" % (
        f(cx - s * 0.1), f(cy - s * 0.42), f(cx + s * 0.1), f(cy - s * 0.42), f(cx + s * 0.1), f(cy - s * 0.12),
        f(s * 0.32), f(s * 0.32), f(cx - s * 0.1), f(cy - s * 0.12), f(cx - s * 0.1), f(cy - s * 0.42))
    shaded(doc, path(d), base, sw=_sw(s), shade=(s * 0.06, s * 0.06), hl=(cx - s * 0.12, cy + s * 0.05, s * 0.06,
                                                                          s * 0.1))
    flat(doc, rrect(cx - s * 0.13, cy - s * 0.5, s * 0.26, s * 0.1, 2), WOOD, outline(WOOD), _sw(s) * 0.7)
    plus(doc, cx, cy + s * 0.12, s * 0.3, "#FFFFFF", outline(base))


def wrench_up(doc, cx, cy, s, base=GREEN):
    """Upward arrow (level up)."""
    d = "M%s %sL%s %sL%s %sL%s %sL%s %sL%s %sL%s %sZ" % (
        f(cx), f(cy - s * 0.48), f(cx + s * 0.4), f(cy - s * 0.02), f(cx + s * 0.16), f(cy - s * 0.02),
        f(cx + s * 0.16), f(cy + s * 0.45), f(cx - s * 0.16), f(cy + s * 0.45), f(cx - s * 0.16),
        f(cy - s * 0.02), f(cx - s * 0.4), f(cy - s * 0.02))
    shaded(doc, path(d), base, sw=_sw(s), shade=(s * 0.05, s * 0.03), hl=(cx - s * 0.06, cy - s * 0.1, s * 0.04,
                                                                          s * 0.14))


def cloud(doc, cx, cy, w, color="#FFFFFF", opacity=1.0, line_c=None):
    """Puffy cloud: one silhouette (so overlaps never show), a soft blue underside
    and a light outline, faded as a whole."""
    h = w * 0.42
    parts = [(-0.28, 0.1, 0.22), (-0.05, -0.08, 0.3), (0.24, 0.05, 0.24), (0.0, 0.18, 0.28),
             (-0.33, 0.24, 0.15), (0.32, 0.22, 0.16), (-0.16, 0.26, 0.2), (0.17, 0.25, 0.2)]
    d = ""
    for dx, dy, r in parts:
        rr = r * w
        d += "M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z" % (f(cx + dx * w - rr), f(cy + dy * h * 1.6), f(rr),
                                                           f(rr * 0.8), f(2 * rr), f(rr), f(rr * 0.8), f(-2 * rr))
    edge = line_c or "#A9D6EE"
    doc.add('<g opacity="%s">' % f(opacity))
    doc.add(path(d).svg(fill="none", stroke=edge, stroke_width=f(max(2.0, w * 0.02) * 2), stroke_linejoin="round"))
    doc.add(path(d).svg(fill="#DDF1FB"))
    doc.add('<g transform="translate(%s %s)">%s</g>' % (f(-w * 0.02), f(-h * 0.1), path(d).svg(fill=color)))
    doc.add("</g>")
