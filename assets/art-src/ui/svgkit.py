"""Small SVG toolkit shared by every UI frame: palette, colour maths, shaded shapes,
outlined captions, buttons and panels. Everything is plain text so the output is
stable from run to run (same input, same bytes)."""

import math

# ---------------------------------------------------------------- palette
SKY_TOP = "#5EC8F2"
SKY_LOW = "#BDEBFF"
AIRSHIP = "#C0392B"
AIRSHIP_LIGHT = "#E74C3C"
BRASS = "#F1C40F"
WOOD = "#A0522D"
GOLD = "#FFD700"
GOLD_DEEP = "#FFA000"
SILVER = "#E0E0E0"
SILVER_DEEP = "#9E9E9E"
GEM = "#00BCD4"
HEAL = "#66BB6A"
CREDIT = "#AB47BC"
PANEL = "#FFF8E1"
PANEL_BORDER = "#8D6E63"
GREEN = "#43A047"
RED = "#E53935"
BLUE = "#1E88E5"
ORANGE = "#FB8C00"
GREY = "#9E9E9E"
DANGER = "#FF1744"
GLOW = "#00E5FF"
SKIN = "#FFD3B0"
INK = "#2B2853"  # the (43, 40, 83) text colour of the cards, used for dark details


def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i : i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def darken(c, f=0.25):
    return _hex(v * (1 - f) for v in _rgb(c))


def lighten(c, f=0.35):
    return _hex(v + (255 - v) * f for v in _rgb(c))


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex(ra[i] + (rb[i] - ra[i]) * t for i in range(3))


def outline(c):
    """Darkest tone of the shape's own hue: never pure black."""
    return darken(c, 0.58)


def grey_of(c):
    r, g, b = _rgb(c)
    y = 0.3 * r + 0.59 * g + 0.11 * b
    return _hex((y, y, y))


def f(v):
    """Short, stable number formatting."""
    if isinstance(v, int):
        return str(v)
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


# ---------------------------------------------------------------- document
class Doc:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, p="d"):
        self._n += 1
        return "%s%d" % (p, self._n)

    def add(self, s):
        self.body.append(s)
        return self

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.uid("g")
        st = "".join(
            '<stop offset="%s" stop-color="%s"%s/>'
            % (f(o), c, "" if a == 1 else ' stop-opacity="%s"' % f(a))
            for o, c, a in [(s + (1,))[:3] for s in stops]
        )
        self.defs.append(
            '<linearGradient id="%s" gradientUnits="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (gid, units, f(x1), f(y1), f(x2), f(y2), st)
        )
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("g")
        st = "".join(
            '<stop offset="%s" stop-color="%s"%s/>'
            % (f(o), c, "" if a == 1 else ' stop-opacity="%s"' % f(a))
            for o, c, a in [(s + (1,))[:3] for s in stops]
        )
        fxy = ""
        if fx is not None:
            fxy = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        self.defs.append(
            '<radialGradient id="%s" gradientUnits="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
            % (gid, units, f(cx), f(cy), f(r), fxy, st)
        )
        return "url(#%s)" % gid

    def clip(self, shape):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape.svg()))
        return "url(#%s)" % cid

    def svg(self):
        head = (
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            % (self.w, self.h, self.w, self.h)
        )
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


# ---------------------------------------------------------------- shapes
class Shape:
    """One geometric element; painted several times (shadow, base, outline)."""

    def __init__(self, tag, **geo):
        self.tag = tag
        self.geo = geo

    def svg(self, **attrs):
        a = dict(self.geo)
        a.update(attrs)
        parts = []
        for k, v in a.items():
            if v is None:
                continue
            k = k.rstrip("_").replace("_", "-")
            parts.append('%s="%s"' % (k, f(v) if isinstance(v, (int, float)) else v))
        return "<%s %s/>" % (self.tag, " ".join(parts))


def circle(cx, cy, r):
    return Shape("circle", cx=cx, cy=cy, r=r)


def ellipse(cx, cy, rx, ry):
    return Shape("ellipse", cx=cx, cy=cy, rx=rx, ry=ry)


def rrect(x, y, w, h, r=None):
    if r is None:
        r = 0.3 * h
    r = min(r, w / 2, h / 2)
    return Shape("rect", x=x, y=y, width=w, height=h, rx=r, ry=r)


def path(d):
    return Shape("path", d=d)


def poly(points):
    return Shape("polygon", points=" ".join("%s,%s" % (f(x), f(y)) for x, y in points))


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, ro, ri=None, n=5, rot=-90):
    return poly(star_points(cx, cy, ro, ri if ri is not None else ro * 0.45, n, rot))


def shaded(doc, shape, base, sw=2.5, shade=(3, 3), hl=None, line=None, opacity=None):
    """The house look: base fill, shadow tone on the lower right, a highlight
    ellipse on the upper left, outline in the darkest tone of the same hue.
    `shade` is how far the lit copy is shifted up-left (the shadow crescent).
    `hl` = (cx, cy, rx, ry) of the highlight, or None for no highlight."""
    cl = doc.clip(shape)
    dx, dy = shade
    op = "" if opacity is None else ' opacity="%s"' % f(opacity)
    out = ['<g%s>' % op, shape.svg(fill=darken(base, 0.25))]
    out.append('<g clip-path="%s">' % cl)
    out.append('<g transform="translate(%s,%s)">%s</g>' % (f(-dx), f(-dy), shape.svg(fill=base)))
    if hl:
        hx, hy, hrx, hry = hl
        out.append(
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.85"/>'
            % (f(hx), f(hy), f(hrx), f(hry), lighten(base, 0.35))
        )
    out.append("</g>")
    if sw:
        out.append(
            shape.svg(fill="none", stroke=line or outline(base), stroke_width=sw, stroke_linejoin="round")
        )
    out.append("</g>")
    doc.add("".join(out))


def flat(doc, shape, fill, line=None, sw=2.5, opacity=None):
    a = {"fill": fill}
    if line:
        a.update(stroke=line, stroke_width=sw, stroke_linejoin="round", stroke_linecap="round")
    if opacity is not None:
        a["opacity"] = opacity
    doc.add(shape.svg(**a))


def line(doc, x1, y1, x2, y2, color, sw=2.5, opacity=None):
    doc.add(
        Shape("line", x1=x1, y1=y1, x2=x2, y2=y2).svg(
            stroke=color, stroke_width=sw, stroke_linecap="round", opacity=opacity
        )
    )


def stroke_path(doc, d, color, sw=2.5, opacity=None, fill="none"):
    doc.add(
        path(d).svg(
            fill=fill, stroke=color, stroke_width=sw, stroke_linecap="round", stroke_linejoin="round", opacity=opacity
        )
    )


# ---------------------------------------------------------------- text
# Advance widths of DejaVu Sans Bold in em, enough to centre and fit captions.
_ADV = {
    " ": 0.348, "!": 0.438, "?": 0.58, ".": 0.38, ",": 0.38, ":": 0.4, "-": 0.415, "+": 0.838,
    "x": 0.645, "\u00d7": 0.838, "'": 0.33, "/": 0.365, "%": 1.002,
}
_ADV.update({c: 0.696 for c in "0123456789"})
_ADV.update(dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ", [
    0.774, 0.762, 0.734, 0.83, 0.683, 0.683, 0.821, 0.837, 0.372, 0.372, 0.775, 0.637, 0.995,
    0.837, 0.85, 0.733, 0.85, 0.77, 0.72, 0.682, 0.812, 0.774, 1.103, 0.771, 0.724, 0.725])))
_ADV.update(dict(zip("abcdefghijklmnopqrstuvwxyz", [
    0.675, 0.716, 0.593, 0.716, 0.678, 0.435, 0.716, 0.712, 0.343, 0.343, 0.665, 0.343, 1.042,
    0.712, 0.687, 0.716, 0.716, 0.493, 0.595, 0.478, 0.712, 0.652, 0.924, 0.645, 0.652, 0.582])))


def text_width(s, size):
    return sum(_ADV.get(c, 0.7) for c in s) * size


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def caption(doc, x, y, s, size, maxw=None, fill="#FFFFFF", edge="#333333", ow=3.0, anchor="middle",
            rotate=None, opacity=None):
    """White bold words with a dark outline, vertically centred on y; shrunk to
    fit maxw. Drawn as a stroked copy under a filled copy so every renderer
    shows the same outline."""
    if maxw:
        w = text_width(s, size) + 2 * ow
        if w > maxw:
            size = size * maxw / w
    yb = y + 0.36 * size
    rot = ' transform="rotate(%s %s %s)"' % (f(rotate), f(x), f(y)) if rotate else ""
    op = ' opacity="%s"' % f(opacity) if opacity is not None else ""
    common = 'x="%s" y="%s" font-family="DejaVu Sans" font-weight="bold" font-size="%s" text-anchor="%s"' % (
        f(x), f(yb), f(size), anchor)
    out = "<g%s%s>" % (rot, op)
    if ow:
        out += '<text %s fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</text>' % (
            common, edge, edge, f(2 * ow), esc(s))
    out += '<text %s fill="%s">%s</text></g>' % (common, fill, esc(s))
    doc.add(out)
    return size


# ---------------------------------------------------------------- pieces
def button(doc, x, y, w, h, base, label=None, size=None, r=None, depth=4, sw=2.5, icon=None):
    """Rounded button: light-top gradient, a darker bottom edge for depth, outline
    in the dark tone, caption in white with a dark outline."""
    dark = outline(base)
    if r is None:
        r = 0.3 * h
    body = rrect(x, y, w, h - depth, r)
    edge = rrect(x, y + depth, w, h - depth, r)
    flat(doc, edge, darken(base, 0.35), dark, sw)
    g = doc.lin([(0, lighten(base, 0.3)), (0.55, base), (1, darken(base, 0.12))])
    flat(doc, body, g, dark, sw)
    # gloss band on the upper half, light from the upper left
    gl = doc.lin([(0, "#FFFFFF", 0.55), (1, "#FFFFFF", 0.0)])
    doc.add(rrect(x + 0.08 * w, y + 0.12 * (h - depth), 0.62 * w, 0.3 * (h - depth), 0.15 * h).svg(fill=gl))
    if label:
        s = size or (h - depth) * 0.46
        caption(doc, x + w / 2 + (0 if icon is None else icon), y + (h - depth) / 2 + 1, label, s,
                maxw=w - 0.18 * w, edge=dark)


def panel(doc, x, y, w, h, r=18, fill=PANEL, border=PANEL_BORDER, sw=4, inner=True):
    """Cream panel with a brown border and a soft inner shading."""
    flat(doc, rrect(x + 3, y + 5, w, h, r), "#000000", opacity=0.18)
    g = doc.lin([(0, lighten(fill, 0.4)), (1, darken(fill, 0.07))])
    flat(doc, rrect(x, y, w, h, r), g, border, sw)
    if inner:
        flat(doc, rrect(x + 9, y + 9, w - 18, h - 18, max(4, r - 8)), "none", lighten(border, 0.45), 2)


def title_plate(doc, cx, cy, w, h, label, base=PANEL_BORDER, size=None):
    """Darker plate with the title on it; sits at the top of a panel."""
    x, y = cx - w / 2, cy - h / 2
    g = doc.lin([(0, lighten(base, 0.25)), (1, darken(base, 0.15))])
    flat(doc, rrect(x, y + 3, w, h - 3, 0.45 * h), darken(base, 0.4), outline(base), 2.5)
    flat(doc, rrect(x, y, w, h - 3, 0.45 * h), g, outline(base), 2.5)
    flat(doc, rrect(x + 0.1 * w, y + 0.14 * h, 0.5 * w, 0.22 * h, 0.1 * h), "#FFFFFF", opacity=0.3)
    # brass rivets at both ends mark it as a plate, not a button
    for rx in (x + 0.22 * h + 2, x + w - 0.22 * h - 2):
        flat(doc, circle(rx, y + (h - 3) / 2, 0.09 * h + 1), BRASS, outline(BRASS), 1.5)
    if label:
        caption(doc, cx, cy - 1, label, size or h * 0.5, maxw=w - 0.9 * h, edge=outline(base))


def ribbon(doc, cx, cy, w, h, label, base=RED, size=None):
    """Banner with folded tails."""
    dark = outline(base)
    t = 0.18 * w
    tail_l = poly([(cx - w / 2, cy - h * 0.2), (cx - w / 2 + t, cy - h * 0.2), (cx - w / 2 + t, cy + h * 0.5),
                   (cx - w / 2, cy + h * 0.5), (cx - w / 2 + t * 0.35, cy + h * 0.15)])
    tail_r = poly([(cx + w / 2, cy - h * 0.2), (cx + w / 2 - t, cy - h * 0.2), (cx + w / 2 - t, cy + h * 0.5),
                   (cx + w / 2, cy + h * 0.5), (cx + w / 2 - t * 0.35, cy + h * 0.15)])
    flat(doc, tail_l, darken(base, 0.3), dark, 2.5)
    flat(doc, tail_r, darken(base, 0.3), dark, 2.5)
    body = rrect(cx - w / 2 + t * 0.6, cy - h / 2, w - 1.2 * t, h * 0.8, 0.15 * h)
    g = doc.lin([(0, lighten(base, 0.3)), (1, darken(base, 0.1))])
    flat(doc, body, g, dark, 2.5)
    if label:
        caption(doc, cx, cy - h * 0.1, label, size or h * 0.45, maxw=w - 1.5 * t, edge=dark)


def sparkle(doc, cx, cy, r, color="#FFFFFF", opacity=1.0, rot=0):
    """Four-point twinkle."""
    pts = star_points(cx, cy, r, r * 0.22, 4, rot - 90)
    flat(doc, poly(pts), color, opacity=opacity)


def rays(doc, cx, cy, r, n, color, opacity=0.5, rot=0, width=0.5):
    """Radiating wedges (light rays)."""
    out = []
    for i in range(n):
        a0 = math.radians(rot + i * 360 / n)
        a1 = a0 + math.radians(360 / n * width)
        out.append("M%s %sL%s %sL%s %sZ" % (
            f(cx), f(cy), f(cx + r * math.cos(a0)), f(cy + r * math.sin(a0)),
            f(cx + r * math.cos(a1)), f(cy + r * math.sin(a1))))
    doc.add(path("".join(out)).svg(fill=color, opacity=opacity))


WELL_TOP = "#34406A"
WELL_LOW = "#232B4A"


def well(doc, x, y, w, h, r=14, opacity=0.92):
    """Dark inset where the game writes labels in its default white: the cream
    panel keeps its frame, the words get contrast."""
    flat(doc, rrect(x, y, w, h, r), doc.lin([(0, WELL_TOP), (1, WELL_LOW)]), "#8D6E63", 2, opacity=opacity)
    flat(doc, rrect(x + 3, y + 3, w - 6, 4, 2), "#000000", opacity=0.25)
    flat(doc, rrect(x + 2, y + 2, w - 4, h - 4, max(2, r - 2)), "none", "#FFFFFF", 1, opacity=0.12)
