"""Small SVG toolkit shared by every run-art template.

Everything here follows one look: flat cartoon shapes, a shadow tone on the
lower right, a highlight ellipse on the upper left (light comes from the
upper left), outlines in the darkest tone of the shape's own hue.
"""

import math
import os
import re

# ---------------------------------------------------------------- palette
SKY = ("#5EC8F2", "#BDEBFF")
DUSK = ("#F7A072", "#FFE2B8")
FOREST = ("#7FD39A", "#E4F7C9")
SEA = ("#3FA7D6", "#B8E6F5")
SPACE = ("#2B1055", "#7597DE")

SHIP_RED = "#C0392B"
SHIP_RED2 = "#E74C3C"
BRASS = "#F1C40F"
WOOD = "#A0522D"

PUMPKIN = "#F39C12"
BIRD = "#E74C3C"
BAT = "#8E44AD"
FISH = "#16A085"
LION = "#D35400"
CLOWN = "#E91E63"
SKULL = "#ECF0F1"

METAL = "#7F8C8D"
METAL2 = "#BDC3C7"
GLOW = "#00E5FF"
DANGER = "#FF1744"

GOLD = "#FFD700"
GOLD2 = "#FFA000"
SILVER = "#E0E0E0"
SILVER2 = "#9E9E9E"
GEM = "#00BCD4"
HEAL = "#66BB6A"
CREDIT = "#AB47BC"

PANEL = "#FFF8E1"
PANEL_BORDER = "#8D6E63"
GREEN = "#43A047"
RED = "#E53935"
BLUE = "#1E88E5"
ORANGE = "#FB8C00"

SKIN = "#FFD3B0"
WHITE = "#FFFFFF"
INK = "#2B2833"


# ---------------------------------------------------------------- colours
def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def darken(c, f=0.25):
    r, g, b = _rgb(c)
    return _hex(r * (1 - f), g * (1 - f), b * (1 - f))


def lighten(c, f=0.35):
    r, g, b = _rgb(c)
    return _hex(r + (255 - r) * f, g + (255 - g) * f, b + (255 - b) * f)


def mix(a, b, t):
    ra, ga, ba = _rgb(a)
    rb, gb, bb = _rgb(b)
    return _hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def ink(c):
    """The outline tone: the darkest tone of the shape's own hue."""
    return darken(c, 0.6)


def f2(v):
    """Short, stable number text."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ---------------------------------------------------------------- geometry
class Shape:
    """One closed outline: its SVG element (without paint) and a bounding box."""

    def __init__(self, elem, box):
        self.elem = elem
        self.box = box  # (x0, y0, x1, y1)

    def tag(self, attrs=""):
        return "<%s %s/>" % (self.elem, attrs)


def E(cx, cy, rx, ry):
    return Shape('ellipse cx="%s" cy="%s" rx="%s" ry="%s"' % (f2(cx), f2(cy), f2(rx), f2(ry)),
                 (cx - rx, cy - ry, cx + rx, cy + ry))


def C(cx, cy, r):
    return E(cx, cy, r, r)


def R(x, y, w, h, r=0):
    return Shape('rect x="%s" y="%s" width="%s" height="%s" rx="%s"' % (f2(x), f2(y), f2(w), f2(h), f2(r)),
                 (x, y, x + w, y + h))


def P(d):
    nums = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", d)]
    xs, ys = nums[0::2], nums[1::2]
    return Shape('path d="%s"' % d, (min(xs), min(ys), max(xs), max(ys)))


def poly(points, close=True):
    d = "M" + " L".join("%s %s" % (f2(x), f2(y)) for x, y in points)
    return P(d + (" Z" if close else ""))


def smooth(points):
    """Closed smooth outline through points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    d = "M%s %s" % (f2(points[0][0]), f2(points[0][1]))
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%s %s %s %s %s %s" % (f2(c1[0]), f2(c1[1]), f2(c2[0]), f2(c2[1]), f2(p2[0]), f2(p2[1]))
    return P(d + " Z")


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rot_pt(x, y, cx, cy, deg):
    a = math.radians(deg)
    dx, dy = x - cx, y - cy
    return (cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a))


# ---------------------------------------------------------------- document
class Doc:
    def __init__(self, w, h, bg=None):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0
        if bg:
            self.body.append('<rect width="%d" height="%d" fill="%s"/>' % (w, h, bg))

    def uid(self, p="i"):
        self.n += 1
        return "%s%d" % (p, self.n)

    def add(self, s):
        self.body.append(s)

    def open(self, transform=None, opacity=None, extra=""):
        a = ""
        if transform:
            a += ' transform="%s"' % transform
        if opacity is not None:
            a += ' opacity="%s"' % f2(opacity)
        self.body.append("<g%s %s>" % (a, extra))

    def close(self):
        self.body.append("</g>")

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (f2(o), c, (' stop-opacity="%s"' % f2(a)) if a < 1 else "")
                    for o, c, a in [(t[0], t[1], t[2] if len(t) > 2 else 1) for t in stops])
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, f2(x1), f2(y1), f2(x2), f2(y2), s))
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("r")
        s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f2(t[0]), t[1], f2(t[2] if len(t) > 2 else 1))
                    for t in stops)
        fxy = ""
        if fx is not None:
            fxy = ' fx="%s" fy="%s"' % (f2(fx), f2(fy))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
                         % (gid, f2(cx), f2(cy), f2(r), fxy, s))
        return "url(#%s)" % gid

    def clip(self, shapes):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, "".join(s.tag() for s in shapes)))
        return "url(#%s)" % cid

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.w, self.h, self.w, self.h)
                + ("<defs>%s</defs>" % "".join(self.defs) if self.defs else "")
                + "".join(self.body) + "</svg>\n")

    # ------------------------------------------------ painted shapes
    def flat(self, shape, fill, stroke=None, sw=2.5, opacity=None):
        a = 'fill="%s"' % fill
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f2(sw))
        if opacity is not None:
            a += ' opacity="%s"' % f2(opacity)
        self.add(shape.tag(a))

    def blob(self, shape, base, sw=2.5, outline=None, hl=True, shade=0.25, light=0.35, hl_pos=(0.3, 0.26), hl_size=(0.2, 0.12)):
        """A base-coloured shape with a lower-right shadow, upper-left highlight and outline."""
        x0, y0, x1, y1 = shape.box
        w, h = x1 - x0, y1 - y0
        cid = self.clip([shape])
        self.add('<g clip-path="%s">' % cid)
        self.add('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>'
                 % (f2(x0 - 2), f2(y0 - 2), f2(w + 4), f2(h + 4), darken(base, shade)))
        dx, dy = min(0.12 * w, 9), min(0.14 * h, 9)
        self.add('<g transform="translate(%s %s)">%s</g>' % (f2(-dx), f2(-dy), shape.tag('fill="%s"' % base)))
        if hl and w > 6 and h > 6:
            hx, hy = x0 + hl_pos[0] * w, y0 + hl_pos[1] * h
            self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.85" transform="rotate(-25 %s %s)"/>'
                     % (f2(hx), f2(hy), f2(hl_size[0] * w), f2(hl_size[1] * h), lighten(base, light), f2(hx), f2(hy)))
        self.add("</g>")
        if sw:
            self.add(shape.tag('fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"'
                               % (outline or ink(base), f2(sw))))

    def line(self, pts, color, sw=2.5, opacity=None, cap="round"):
        d = "M" + " L".join("%s %s" % (f2(x), f2(y)) for x, y in pts)
        o = (' opacity="%s"' % f2(opacity)) if opacity is not None else ""
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="round"%s/>'
                 % (d, color, f2(sw), cap, o))

    def path(self, d, fill="none", stroke=None, sw=2.5, opacity=None):
        a = 'fill="%s"' % fill
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (stroke, f2(sw))
        if opacity is not None:
            a += ' opacity="%s"' % f2(opacity)
        self.add('<path d="%s" %s/>' % (d, a))

    # ------------------------------------------------ faces
    def eye(self, cx, cy, r, look=(0.25, 0.1), blink=0.0, ry=None, outline="#3A2A2A", sw=1.5):
        """Big white oval with a dark pupil and a white glint; blink 1 = closed."""
        ry = ry or r * 1.2
        if blink >= 0.85:
            self.line([(cx - r, cy), (cx, cy + r * 0.35), (cx + r, cy)], outline, sw + 0.8)
            return
        k = 1 - blink
        self.flat(E(cx, cy, r, ry * k), WHITE, outline, sw)
        pr = r * 0.55
        px, py = cx + look[0] * r, cy + look[1] * ry * k
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#2B2833"/>' % (f2(px), f2(py), f2(pr), f2(min(pr * 1.15, ry * k * 0.9))))
        if k > 0.4:
            self.add('<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF"/>' % (f2(px - pr * 0.35), f2(py - pr * 0.4), f2(pr * 0.35)))

    # ------------------------------------------------ words
    def caption(self, s, cx, cy, size, fill=WHITE, stroke="#3A2A2A", sw=3.0, anchor="middle", weight="bold", opacity=None):
        """Bold DejaVu Sans word art: a dark outline pass, then the fill on top."""
        base = ('font-family="DejaVu Sans" font-weight="%s" font-size="%s" text-anchor="%s" x="%s" y="%s"'
                % (weight, f2(size), anchor, f2(cx), f2(cy + size * 0.36)))
        o = (' opacity="%s"' % f2(opacity)) if opacity is not None else ""
        t = esc(s)
        if sw:
            self.add('<text %s fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"%s>%s</text>'
                     % (base, stroke, stroke, f2(sw * 2), o, t))
        self.add('<text %s fill="%s"%s>%s</text>' % (base, fill, o, t))


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# Advance widths of DejaVu Sans Bold for ASCII 32..126, in 1/1000 em.
_ADV = [348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365, 696, 696, 696, 696, 696,
        696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830, 683, 683, 821, 837, 372,
        372, 775, 637, 995, 837, 850, 733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838,
        500, 500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687, 716, 716, 493, 595,
        478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838]


def text_width(s, size):
    return sum(_ADV[ord(ch) - 32] if 32 <= ord(ch) < 127 else 700 for ch in s) * size / 1000.0


def fit(s, max_w, max_h, sw=3.0):
    """Largest font size at which s (with its outline) fits the box."""
    size = max_h / 1.0
    w = text_width(s, size) + 2 * sw
    if w > max_w:
        size *= (max_w - 2 * sw) / (w - 2 * sw)
    return size


# ---------------------------------------------------------------- output
OUT_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art"))
written = []


def save(rel, doc):
    """Write assets/art/<rel>.svg (rel is sheets/<sheet>/<frame> or images/<output path>)."""
    path = os.path.join(OUT_ROOT, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = doc.text()
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != data:
        with open(path, "w", encoding="utf-8") as f:
            f.write(data)
    written.append(rel)


def frame(sheet, name, doc):
    save("sheets/%s/%s" % (sheet, name), doc)


def image(out_path, doc):
    save("images/%s" % out_path, doc)
