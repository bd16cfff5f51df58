"""The cast as the hub shows it: the four pilots, the four pets and the airship.

Each drawer works in its own canonical box and is placed with a transform, so a
portrait, a card picture and a 50-pixel icon are the same drawing. `k` scales
the outline so small copies keep a readable line.

The looks (shared with the run art so a pilot is the same person everywhere):
  pilot 0 Rex   - brown leather flying cap with ear flaps and brass goggles, red-orange jacket, long red scarf
  pilot 1 Luna  - lavender hair in two big pigtails with yellow clips, pink medic dress with a white cross
  pilot 2 Blaze - crown of orange flame-spiky hair, green headband, green vest, broad build
  pilot 3 Volt  - tall blue antenna helmet with a yellow bolt and a cyan visor, blue suit with a lightning bolt
  pet 0 Puff - round pink puffball with tiny white wings
  pet 1 Pip  - yellow chick with big wings and an orange beak
  pet 2 Dash - long light-blue baby dragon with orange horns, dark blue bat wings and an orange-tipped tail
  pet 3 Nova - purple star sprite with ribbon wings and a trail of sparkles
  airship 0  - red balloon over a wooden gondola, brass trim and a brass propeller at the stern
"""

import math

from svgkit import (
    AIRSHIP, AIRSHIP_LIGHT, BLUE, BRASS, GOLD, SKIN, WOOD, caption, circle, darken, ellipse, f, flat,
    lighten, line, outline, path, poly, rrect, shaded, star, stroke_path,
)

ACTORS = [
    dict(name="Rex", hair="#6D4C41", suit="#D84315", accent="#795548", trim="#E53935", skin=SKIN, pants="#5D4037"),
    dict(name="Luna", hair="#9575CD", suit="#EC407A", accent="#FFEB3B", trim="#FCE4EC", skin="#FFE0C8", pants="#6A1B9A"),
    dict(name="Blaze", hair="#FF7043", suit="#2E7D32", accent="#43A047", trim="#A5D6A7", skin="#E8B48F", pants="#37474F"),
    dict(name="Volt", hair="#37474F", suit="#1565C0", accent="#1565C0", trim="#FFEB3B", skin="#FFD9B8", pants="#263238"),
]

PETS = [
    dict(name="Puff", body="#F8BBD0"),
    dict(name="Pip", body="#FFD54F"),
    dict(name="Dash", body="#4FC3F7"),
    dict(name="Nova", body="#B388FF"),
]


def _g(doc, tx, ty, sc, flip=False):
    doc.add('<g transform="translate(%s %s) scale(%s %s)">' % (f(tx), f(ty), f(-sc if flip else sc), f(sc)))


def _end(doc):
    doc.add("</g>")


def eyes(doc, cx, cy, gap, rx, ry, k=1.0, look=(1, 1), blink=0.0, ink="#2B2853"):
    """Big white ovals, dark pupils, a white glint."""
    for sx in (-1, 1):
        x = cx + sx * gap
        if blink > 0.85:
            stroke_path(doc, "M%s %sq%s %s %s 0" % (f(x - rx), f(cy), f(rx), f(ry * 0.5), f(2 * rx)), ink, 2.2 * k)
            continue
        ey = ry * (1 - blink)
        flat(doc, ellipse(x, cy, rx, ey), "#FFFFFF", ink, 2 * k)
        flat(doc, ellipse(x + look[0] * rx * 0.22, cy + look[1] * ey * 0.15, rx * 0.6, ey * 0.66), ink)
        flat(doc, circle(x + look[0] * rx * 0.22 - rx * 0.22, cy - ey * 0.25, rx * 0.24), "#FFFFFF")


def actor_head(doc, a, cx, cy, s, k=1.0, blink=0.0):
    """Head of pilot a, face diameter s, centred at (cx, cy)."""
    L = ACTORS[a]
    r = s / 2
    hair = L["hair"]
    sw = 2.5 * k
    # back hair
    if a == 1:
        for sg in (-1, 1):
            d = "M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
                f(cx + sg * r * 0.8), f(cy - r * 0.45), f(cx + sg * r * 1.95), f(cy - r * 0.1),
                f(cx + sg * r * 1.6), f(cy + r * 1.2), f(cx + sg * r * 1.0), f(cy + r * 0.3),
                f(cx + sg * r * 0.8), f(cy - r * 0.45))
            shaded(doc, path(d), hair, sw=sw, shade=(sg * 2 * k, 2 * k))
            flat(doc, star(cx + sg * r * 0.8, cy - r * 0.3, r * 0.2), L["accent"], "#8D6E00", sw * 0.7)
        shaded(doc, ellipse(cx, cy - r * 0.05, r * 1.08, r * 1.05), hair, sw=sw, shade=(2 * k, 2 * k))
    elif a == 2:
        spikes = []
        n = 7
        for i in range(n + 1):
            ang = math.radians(200 + i * 140 / n)
            rr = r * (1.5 if i % 2 else 0.92)
            if 0 < i < n:
                spikes.append((cx + rr * math.cos(ang), cy - r * 0.1 + rr * math.sin(ang)))
            else:
                spikes.append((cx + r * 0.95 * math.cos(ang), cy + r * 0.95 * math.sin(ang)))
        pts = [(cx - r * 0.95, cy + r * 0.25)] + spikes + [(cx + r * 0.95, cy + r * 0.25)]
        shaded(doc, poly(pts), hair, sw=sw, shade=(3 * k, 2 * k), hl=(cx - r * 0.4, cy - r * 0.9, r * 0.18, r * 0.3))
        flat(doc, poly([(cx - r * 0.5, cy - r * 0.7), (cx - r * 0.2, cy - r * 1.35), (cx, cy - r * 0.8),
                        (cx + r * 0.25, cy - r * 1.3), (cx + r * 0.5, cy - r * 0.7)]), "#FFCA28", opacity=0.8)
    elif a == 3:
        shaded(doc, ellipse(cx, cy, r * 1.02, r * 0.98), hair, sw=sw, shade=(2 * k, 2 * k))
    else:
        shaded(doc, ellipse(cx, cy - r * 0.05, r * 1.05, r * 1.02), hair, sw=sw, shade=(2 * k, 2 * k))
    # face
    shaded(doc, ellipse(cx, cy + r * 0.05, r * 0.92, r * 0.86), L["skin"], sw=sw, line=darken(L["skin"], 0.55),
           shade=(r * 0.08, r * 0.06), hl=(cx - r * 0.45, cy - r * 0.25, r * 0.16, r * 0.1))
    # ears
    for sg in (-1, 1):
        flat(doc, ellipse(cx + sg * r * 0.9, cy + r * 0.15, r * 0.14, r * 0.2), L["skin"], darken(L["skin"], 0.55),
             sw * 0.8)
    eyes(doc, cx, cy + r * 0.12, r * 0.34, r * 0.22, r * 0.28, k, blink=blink)
    flat(doc, ellipse(cx - r * 0.6, cy + r * 0.45, r * 0.14, r * 0.08), "#FF8A80", opacity=0.7)
    flat(doc, ellipse(cx + r * 0.6, cy + r * 0.45, r * 0.14, r * 0.08), "#FF8A80", opacity=0.7)
    stroke_path(doc, "M%s %sq%s %s %s 0" % (f(cx - r * 0.2), f(cy + r * 0.5), f(r * 0.2), f(r * 0.2), f(r * 0.4)),
                darken(L["skin"], 0.6), 2.2 * k)
    # front hair and headgear
    if a == 0:
        cap = L["accent"]
        d = "M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            f(cx - r * 1.0), f(cy - r * 0.05), f(cx - r * 1.05), f(cy - r * 1.15), f(cx), f(cy - r * 1.12),
            f(cx + r * 1.05), f(cy - r * 1.15), f(cx + r * 1.0), f(cy - r * 0.05),
            f(cx), f(cy - r * 0.45), f(cx - r * 1.0), f(cy - r * 0.05))
        shaded(doc, path(d), cap, sw=sw, shade=(3 * k, 3 * k), hl=(cx - r * 0.4, cy - r * 0.8, r * 0.25, r * 0.12))
        for sg in (-1, 1):
            flat(doc, rrect(cx + sg * r * 0.98 - r * 0.17, cy - r * 0.15, r * 0.34, r * 0.72, r * 0.15), cap,
                 outline(cap), sw)
        # goggles on the brow
        flat(doc, rrect(cx - r * 0.95, cy - r * 0.62, r * 1.9, r * 0.16, r * 0.08), "#5D4037", "#3E2723", sw * 0.7)
        for sg in (-1, 1):
            flat(doc, circle(cx + sg * r * 0.35, cy - r * 0.55, r * 0.26), BRASS, outline(BRASS), sw)
            flat(doc, circle(cx + sg * r * 0.35, cy - r * 0.55, r * 0.16), "#81D4FA")
            flat(doc, circle(cx + sg * r * 0.35 - r * 0.06, cy - r * 0.6, r * 0.05), "#FFFFFF")
    elif a == 1:
        d = "M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            f(cx - r * 0.95), f(cy + r * 0.05), f(cx - r * 0.9), f(cy - r * 1.05), f(cx), f(cy - r * 1.02),
            f(cx + r * 0.9), f(cy - r * 1.05), f(cx + r * 0.95), f(cy + r * 0.05),
            f(cx + r * 0.2), f(cy - r * 0.55), f(cx - r * 0.95), f(cy + r * 0.05))
        shaded(doc, path(d), L["hair"], sw=sw, shade=(2 * k, 2 * k), hl=(cx - r * 0.4, cy - r * 0.7, r * 0.25, r * 0.1))
        flat(doc, circle(cx + r * 0.5, cy - r * 0.66, r * 0.12), L["accent"], "#8D6E00", sw * 0.6)
    elif a == 2:
        band = L["accent"]
        flat(doc, path("M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (
            f(cx - r * 0.95), f(cy - r * 0.3), f(cx), f(cy - r * 0.72), f(cx + r * 0.95), f(cy - r * 0.3),
            f(cx + r * 0.92), f(cy - r * 0.08), f(cx), f(cy - r * 0.48), f(cx - r * 0.92), f(cy - r * 0.08))),
            band, outline(band), sw)
        flat(doc, path("M%s %sQ%s %s %s %s" % (f(cx - r * 0.8), f(cy - r * 0.36), f(cx), f(cy - r * 0.68),
                                               f(cx + r * 0.8), f(cy - r * 0.36))), "none", lighten(band, 0.5), sw * 0.6)
        for sg in (-1, 1):
            flat(doc, poly([(cx - r * 0.9, cy - r * 0.2), (cx - r * 1.35, cy - r * 0.2 + sg * r * 0.28),
                            (cx - r * 1.3, cy - r * 0.2 + sg * r * 0.05)]), band, outline(band), sw * 0.8)
    elif a == 3:
        # tall antenna helmet with a bolt on the side and a cyan visor
        hel = L["accent"]
        line(doc, cx + r * 0.1, cy - r * 1.0, cx + r * 0.2, cy - r * 1.36, "#455A64", 3 * k)
        flat(doc, circle(cx + r * 0.2, cy - r * 1.4, r * 0.12), L["trim"], "#8D6E00", sw * 0.7)
        d = "M%s %sQ%s %s %s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (
            f(cx - r * 1.02), f(cy - r * 0.0), f(cx - r * 1.05), f(cy - r * 1.12), f(cx), f(cy - r * 1.12),
            f(cx + r * 1.05), f(cy - r * 1.12), f(cx + r * 1.02), f(cy - r * 0.0),
            f(cx + r * 0.8), f(cy - r * 0.25), f(cx), f(cy - r * 0.45), f(cx - r * 0.8), f(cy - r * 0.25))
        shaded(doc, path(d), hel, sw=sw, shade=(3 * k, 3 * k), hl=(cx - r * 0.45, cy - r * 0.8, r * 0.22, r * 0.12))
        pts = [(0.1, -0.5), (-0.3, 0.06), (-0.02, 0.06), (-0.12, 0.5), (0.3, -0.1), (0.02, -0.1), (0.14, -0.5)]
        flat(doc, poly([(cx - r * 0.62 + x * r * 0.5, cy - r * 0.62 + y * r * 0.5) for x, y in pts]), L["trim"],
             "#8D6E00", sw * 0.5)
        flat(doc, rrect(cx - r * 0.55, cy - r * 0.5, r * 1.45, r * 0.3, r * 0.15), "#00E5FF", "#006064", sw * 0.8,
             opacity=0.9)
        flat(doc, rrect(cx - r * 0.4, cy - r * 0.45, r * 0.5, r * 0.08, r * 0.04), "#FFFFFF", opacity=0.7)
        for sg in (-1, 1):
            flat(doc, circle(cx + sg * r * 1.0, cy + r * 0.1, r * 0.17), L["trim"], "#8D6E00", sw * 0.7)


def actor_body(doc, a, cx, top, w, h, k=1.0, arm=0.0):
    """Chibi body below the head: torso, arms, legs, boots (canonical 180x230)."""
    L = ACTORS[a]
    sw = 2.5 * k
    suit = L["suit"]
    boot = darken(suit, 0.45) if a != 1 else "#FFFFFF"
    # legs
    for sg in (-1, 1):
        flat(doc, rrect(cx + sg * w * 0.17 - w * 0.1, top + h * 0.55, w * 0.2, h * 0.32, w * 0.06),
             L["pants"], outline(L["pants"]), sw)
        shaded(doc, rrect(cx + sg * w * 0.2 - w * 0.14, top + h * 0.82, w * 0.28, h * 0.16, h * 0.07),
               "#5D4037" if a != 1 else "#6A1B9A", sw=sw, shade=(1.5 * k, 1.5 * k))
    # arms (behind the torso on the far side)
    for sg in (-1, 1):
        ang = (-20 - 30 * arm) * sg if sg > 0 else (20 + 25 * max(0.0, -arm)) * sg
        doc.add('<g transform="rotate(%s %s %s)">' % (f(ang), f(cx + sg * w * 0.3), f(top + h * 0.12)))
        shaded(doc, rrect(cx + sg * w * 0.3 - w * 0.09, top + h * 0.08, w * 0.18, h * 0.42, w * 0.09), suit, sw=sw,
               shade=(2 * k, 2 * k))
        shaded(doc, circle(cx + sg * w * 0.3, top + h * 0.52, w * 0.1), L["skin"], sw=sw,
               line=darken(L["skin"], 0.55), shade=(1.5 * k, 1.5 * k))
        doc.add("</g>")
    # torso
    d = "M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (
        f(cx - w * 0.3), f(top + h * 0.05), f(cx), f(top - h * 0.04), f(cx + w * 0.3), f(top + h * 0.05),
        f(cx + w * 0.36), f(top + h * 0.58), f(cx + w * 0.36), f(top + h * 0.66), f(cx + w * 0.26),
        f(top + h * 0.66), f(cx - w * 0.26), f(top + h * 0.66), f(cx - w * 0.36), f(top + h * 0.66),
        f(cx - w * 0.36), f(top + h * 0.58))
    if a == 1:
        d = "M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (
            f(cx - w * 0.28), f(top + h * 0.05), f(cx), f(top - h * 0.04), f(cx + w * 0.28), f(top + h * 0.05),
            f(cx + w * 0.46), f(top + h * 0.68), f(cx), f(top + h * 0.76), f(cx - w * 0.46), f(top + h * 0.68))
    shaded(doc, path(d), suit, sw=sw, shade=(w * 0.06, h * 0.03), hl=(cx - w * 0.15, top + h * 0.16, w * 0.08,
                                                                      h * 0.06))
    flat(doc, rrect(cx - w * 0.34, top + h * 0.46, w * 0.68, h * 0.07, 2), darken(suit, 0.35), outline(suit),
         sw * 0.7)
    if a == 0:
        # white scarf with a tail, a brass buckle
        sc_ = L["trim"]
        flat(doc, poly([(cx + w * 0.1, top + h * 0.02), (cx + w * 0.55, top + h * 0.1), (cx + w * 0.6,
                                                                                      top + h * 0.24),
                        (cx + w * 0.45, top + h * 0.18), (cx + w * 0.04, top + h * 0.1)]), sc_, outline(sc_), sw * 0.8)
        flat(doc, rrect(cx - w * 0.26, top - h * 0.03, w * 0.52, h * 0.1, h * 0.05), sc_, outline(sc_), sw)
        flat(doc, rrect(cx - w * 0.06, top + h * 0.455, w * 0.12, h * 0.08, 2), BRASS, outline(BRASS), sw * 0.6)
        line(doc, cx, top + h * 0.1, cx, top + h * 0.45, darken(suit, 0.4), sw * 0.8)
    elif a == 1:
        flat(doc, circle(cx, top + h * 0.28, w * 0.11), "#FFFFFF", outline(suit), sw * 0.8)
        flat(doc, rrect(cx - w * 0.025, top + h * 0.2, w * 0.05, h * 0.16, 1), "#E53935")
        flat(doc, rrect(cx - w * 0.075, top + h * 0.255, w * 0.15, h * 0.05, 1), "#E53935")
    elif a == 2:
        for sg in (-1, 1):
            flat(doc, rrect(cx + sg * w * 0.16 - w * 0.08, top + h * 0.26, w * 0.16, h * 0.12, 2),
                 darken(suit, 0.2), outline(suit), sw * 0.7)
        flat(doc, circle(cx - w * 0.12, top + h * 0.12, w * 0.07), "#37474F", "#1C262B", sw * 0.6)
        flat(doc, circle(cx - w * 0.1, top + h * 0.1, w * 0.02), "#FFCA28")
    elif a == 3:
        pts = [(0.04, -0.2), (-0.1, 0.02), (0.0, 0.02), (-0.05, 0.2), (0.1, -0.04), (0.0, -0.04), (0.07, -0.2)]
        flat(doc, poly([(cx + x * w * 1.3, top + h * 0.27 + y * h * 0.7) for x, y in pts]), "#FFEB3B", "#F57F17",
             sw * 0.7)


def actor_full(doc, a, x, y, w, h, k=1.0):
    """Full-body portrait filling the box (x, y, w, h); canonical 180x230."""
    sc = min(w / 180, h / 230)
    _g(doc, x + (w - 180 * sc) / 2, y + (h - 230 * sc) / 2, sc)
    kk = k / sc
    # each pilot greets in their own way: Rex waves, Blaze raises a fist, the others stand easy
    actor_body(doc, a, 90, 128, 150, 100, kk, arm=(4.3, -0.2, 4.0, 0.2)[a])
    actor_head(doc, a, 90, 78, 98, kk)
    _end(doc)


def locked_figure(doc, x, y, w, h, kind):
    """A dark silhouette with a padlock: something not yet unlocked."""
    from icons import question

    sc = min(w / 180, h / 230)
    cx, cy = x + w / 2, y + h / 2
    dark = "#37474F"
    if kind == "actor":
        _g(doc, x + (w - 180 * sc) / 2, y + (h - 230 * sc) / 2, sc)
        flat(doc, rrect(40, 128, 100, 92, 30), dark, "#263238", 3 / sc)
        flat(doc, circle(90, 72, 56), dark, "#263238", 3 / sc)
        _end(doc)
    question(doc, cx, cy - h * 0.05, min(w, h) * 0.4, "#CFD8DC", "#263238")
    padlock(doc, cx + w * 0.28, cy + h * 0.3, min(w, h) * 0.26)


def padlock(doc, cx, cy, s):
    stroke_path(doc, "M%s %sv%sa%s %s 0 0 1 %s 0v%s" % (f(cx - s * 0.26), f(cy), f(-s * 0.18), f(s * 0.26),
                                                        f(s * 0.26), f(s * 0.52), f(s * 0.18)), "#546E7A", s * 0.12)
    shaded(doc, rrect(cx - s * 0.4, cy - s * 0.05, s * 0.8, s * 0.6, s * 0.1), GOLD, sw=1.5 if s < 40 else 2.5,
           line="#8D6E00", shade=(s * 0.05, s * 0.05))
    flat(doc, circle(cx, cy + s * 0.2, s * 0.08), "#5D4037")


# ---------------------------------------------------------------- pets
def pet(doc, p, x, y, w, h, k=1.0, flap=0.0, bob=0.0):
    """Pet p in the box; canonical 160x140. flap in [0, 1): wing phase."""
    # the canonical drawing spans 200 x 160 with the body in its middle 160 x 140
    sc = min(w / 200, h / 160)
    _g(doc, x + (w - 200 * sc) / 2 + 20 * sc, y + (h - 160 * sc) / 2 + 12 * sc + bob * sc, sc)
    kk = k / sc
    body = PETS[p]["body"]
    sw = 2.5 * kk
    wing = math.sin(flap * 2 * math.pi)
    if p == 0:
        for sg in (-1, 1):
            _wing_feather(doc, 80 + sg * 52, 62, sg, 34, wing, "#FFFFFF", kk)
        d = ""
        for i in range(14):
            ang = i * 2 * math.pi / 14
            d += "M%s %sa%s %s 0 1 0 1 0Z" % (f(80 + 50 * math.cos(ang)), f(78 + 44 * math.sin(ang)), f(14), f(14))
        # one fluffy outline: stroke every lump wide, then fill them all, then the body on top
        flat(doc, path(d), "none", "#AD1457", sw * 2)
        flat(doc, path(d), darken(body, 0.12))
        shaded(doc, ellipse(80, 78, 52, 46), body, sw=0, shade=(6, 6), hl=(58, 52, 16, 10))
        eyes(doc, 80, 74, 18, 11, 14, kk)
        flat(doc, ellipse(80, 98, 7, 5), "#C2185B", "#880E4F", sw * 0.6)
        flat(doc, ellipse(50, 90, 8, 5), "#FF80AB", opacity=0.8)
        flat(doc, ellipse(110, 90, 8, 5), "#FF80AB", opacity=0.8)
    elif p == 1:
        for sg in (-1, 1):
            _wing_feather(doc, 80 + sg * 40, 72, sg, 52, wing, "#FFB300", kk)
        shaded(doc, ellipse(80, 82, 46, 44), body, sw=sw, line="#C49000", shade=(5, 5), hl=(62, 56, 14, 9))
        flat(doc, poly([(76, 36), (80, 24), (86, 38)]), body, "#C49000", sw)
        flat(doc, poly([(84, 38), (94, 30), (92, 42)]), body, "#C49000", sw)
        eyes(doc, 80, 74, 17, 10, 13, kk)
        flat(doc, poly([(70, 92), (90, 92), (80, 104)]), "#FB8C00", "#BF360C", sw * 0.8)
        for sg in (-1, 1):
            stroke_path(doc, "M%s 124l%s 10M%s 124l0 11M%s 124l%s 10" % (f(80 + sg * 16), f(-5), f(80 + sg * 16),
                                                                       f(80 + sg * 16), f(5)), "#FB8C00", 3 * kk)
    elif p == 2:
        # tail curls out to the right, orange tip
        stroke_path(doc, "M100 110Q150 120 156 86Q158 70 146 66", outline(body), 13)
        stroke_path(doc, "M100 110Q150 120 156 86Q158 70 146 66", body, 8)
        flat(doc, poly([(146, 56), (136, 68), (152, 72)]), "#FFB300", "#8D5A00", sw * 0.8)
        for sg in (-1, 1):
            _wing_bat(doc, 80 + sg * 26, 74, sg, 56, wing, "#0288D1", kk)
        shaded(doc, ellipse(80, 104, 30, 26), body, sw=sw, shade=(3, 3))
        flat(doc, ellipse(80, 110, 17, 15), "#E1F5FE", outline(body), sw * 0.7)
        for sg in (-1, 1):
            flat(doc, poly([(80 + sg * 14, 42), (80 + sg * 26, 10), (80 + sg * 32, 44)]), "#FFB300", "#8D5A00", sw)
        shaded(doc, ellipse(80, 62, 40, 30), body, sw=sw, shade=(4, 4), hl=(62, 44, 12, 7))
        eyes(doc, 80, 60, 16, 10, 12, kk)
        flat(doc, ellipse(80, 80, 16, 7), lighten(body, 0.5), outline(body), sw * 0.6)
        flat(doc, circle(74, 80, 2), outline(body))
        flat(doc, circle(86, 80, 2), outline(body))
        for sg in (-1, 1):
            flat(doc, poly([(80 + sg * 8, 124), (80 + sg * 14, 134), (80 + sg * 20, 124)]), body, outline(body), sw * 0.8)
    else:
        # sparkle trail, ribbon wings, a star-shaped body with a face
        for k_ in range(3):
            ph = (flap + k_ / 3.0) % 1
            flat(doc, star(34 - 30 * ph, 112 + 8 * math.sin(2 * math.pi * ph), 9 * (1 - ph) + 3, None, 4),
                 "#FFF59D", opacity=1 - 0.8 * ph)
        for sg in (-1, 1):
            _wing_ribbon(doc, 80 + sg * 30, 70, sg, 46, wing, "#E1BEE7" if sg < 0 else "#CE93D8", kk)
        spin = 6 * math.sin(flap * 2 * math.pi)
        doc.add('<g transform="rotate(%s 80 78)">' % f(spin))
        shaded(doc, star(80, 80, 60, 30), body, sw=sw, line="#4527A0", shade=(5, 5), hl=(64, 58, 10, 7))
        doc.add("</g>")
        eyes(doc, 80, 78, 13, 8, 10, kk)
        stroke_path(doc, "M72 94Q80 100 88 94", "#311B92", 2.5 * kk)
        flat(doc, circle(80, 12, 6), "#FFF59D", "#F9A825", sw * 0.5)
    _end(doc)


def _wing_feather(doc, x, y, sg, size, wing, color, k):
    ang = sg * (-10 + 35 * wing)
    doc.add('<g transform="rotate(%s %s %s)">' % (f(ang), f(x), f(y)))
    d = "M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        f(x), f(y), f(x + sg * size * 0.6), f(y - size * 0.7), f(x + sg * size), f(y - size * 0.4),
        f(x + sg * size * 0.95), f(y), f(x + sg * size * 0.7), f(y + size * 0.1),
        f(x + sg * size * 0.4), f(y + size * 0.3), f(x), f(y))
    shaded(doc, path(d), color, sw=2.5 * k, shade=(sg * 2 * k, 2 * k))
    for i in (0.45, 0.75):
        stroke_path(doc, "M%s %sQ%s %s %s %s" % (f(x + sg * size * 0.15), f(y + size * 0.05), f(x + sg * size * i),
                                                 f(y - size * 0.2), f(x + sg * size * (i + 0.15)), f(y - size * 0.05)),
                    outline(color), 1.6 * k)
    doc.add("</g>")


def _wing_ribbon(doc, x, y, sg, size, wing, color, k):
    ang = sg * (-8 + 28 * wing)
    doc.add('<g transform="rotate(%s %s %s)">' % (f(ang), f(x), f(y)))
    d = "M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        f(x), f(y), f(x + sg * size * 0.5), f(y - size * 0.9), f(x + sg * size), f(y - size * 0.5),
        f(x + sg * size * 0.7), f(y - size * 0.2), f(x + sg * size * 0.9), f(y + size * 0.2),
        f(x + sg * size * 0.4), f(y + size * 0.2), f(x), f(y + size * 0.15))
    shaded(doc, path(d), color, sw=2.5 * k, shade=(sg * 2 * k, 2 * k))
    doc.add("</g>")


def _wing_bat(doc, x, y, sg, size, wing, color, k):
    ang = sg * (-5 + 30 * wing)
    doc.add('<g transform="rotate(%s %s %s)">' % (f(ang), f(x), f(y)))
    d = "M%s %sL%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        f(x), f(y), f(x + sg * size), f(y - size * 0.5), f(x + sg * size * 0.9), f(y + size * 0.1),
        f(x + sg * size * 0.75), f(y + size * 0.1), f(x + sg * size * 0.6), f(y + size * 0.25),
        f(x + sg * size * 0.4), f(y + size * 0.2), f(x + sg * size * 0.2), f(y + size * 0.35), f(x), f(y + size * 0.25))
    shaded(doc, path(d), color, sw=2.5 * k, shade=(sg * 2 * k, 2 * k))
    doc.add("</g>")


# ---------------------------------------------------------------- airship
def airship(doc, x, y, w, h, k=1.0, prop=0.0, tint=None):
    """Airship 0 facing right in the box; canonical 300x170."""
    sc = min(w / 300, h / 170)
    _g(doc, x + (w - 300 * sc) / 2, y + (h - 170 * sc) / 2, sc)
    kk = k / sc
    sw = 2.5 * kk
    red, red2 = (tint, lighten(tint, 0.2)) if tint else (AIRSHIP, AIRSHIP_LIGHT)
    # the pilot stands on the deck near the bow (the run shows the right part of the ship),
    # so the deck is low in the frame and the balloon fills the top
    for x0, x1 in ((95, 100), (165, 168), (225, 232)):
        line(doc, x0, 90, x1, 130, "#5D4037", 2 * kk)
    bal = ellipse(150, 50, 128, 47)
    shaded(doc, bal, red2, sw=sw, line=outline(red), shade=(8, 10), hl=(105, 24, 40, 10))
    for xx in (90, 150, 210):
        stroke_path(doc, "M%s 6Q%s 50 %s 94" % (f(xx), f(xx + (xx - 150) * 0.25), f(xx)), darken(red2, 0.3),
                    1.8 * kk, opacity=0.8)
    flat(doc, rrect(28, 44, 244, 12, 5), BRASS, outline(BRASS), sw * 0.8)
    flat(doc, poly([(28, 50), (4, 18), (18, 50), (4, 82)]), red, outline(red), sw)
    # deck surface, then the hull side below it
    deck = poly([(58, 128), (286, 124), (298, 134), (48, 140)])
    flat(doc, deck, lighten(WOOD, 0.3), outline(WOOD), sw)
    for xx in (100, 150, 200, 250):
        line(doc, xx, 127, xx - 4, 139, darken(WOOD, 0.1), 1.4 * kk)
    d = "M48 138L298 132Q294 150 272 164Q262 168 240 168L96 168Q66 168 48 138Z"
    shaded(doc, path(d), WOOD, sw=sw, shade=(6, 5), hl=(110, 144, 40, 3))
    line(doc, 62, 158, 280, 154, darken(WOOD, 0.35), 1.6 * kk)
    flat(doc, poly([(48, 136), (298, 130), (298, 136), (48, 142)]), BRASS, outline(BRASS), sw * 0.7)
    for xx in (120, 170, 220):
        shaded(doc, circle(xx, 151, 6), "#81D4FA", sw=sw * 0.7, line="#8D6E00", shade=(1.2, 1.2))
    # propeller at the stern
    flat(doc, rrect(28, 146, 24, 9, 3), "#78909C", "#37474F", sw * 0.8)
    blade = 20 * math.cos(prop * math.pi)
    flat(doc, ellipse(24, 150, 5, max(3, abs(blade))), BRASS, outline(BRASS), sw * 0.8)
    flat(doc, circle(24, 150, 4), "#78909C", "#37474F", sw * 0.6)
    flat(doc, star(294, 126, 8), GOLD, "#8D6E00", sw * 0.7)
    _end(doc)
