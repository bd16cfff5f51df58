"""Frame registry: every drawer declares where its picture goes and its size."""

from svgkit import Doc

FRAMES = []  # (relative output path, width, height, drawer)


def sheet(name, frame, w, h):
    """Register a sheet frame: assets/art/sheets/<name>/<frame>.svg."""

    def wrap(fn):
        FRAMES.append(("sheets/%s/%s.svg" % (name, frame), w, h, fn))
        return fn

    return wrap


def image(out, w, h):
    """Register a standalone image: assets/art/images/<out>.svg."""

    def wrap(fn):
        FRAMES.append(("images/%s.svg" % out, w, h, fn))
        return fn

    return wrap


def family(name, pattern, rng, w, h):
    """Register an animated family drawn from one template: fn(doc, i, n) where
    i is the frame index and n the frame count (phase = i / n)."""

    def wrap(fn):
        items = list(rng)
        for j, i in enumerate(items):
            FRAMES.append(("sheets/%s/%s.svg" % (name, pattern % i), w, h,
                           (lambda doc, j=j, n=len(items), i=i: fn(doc, j, n, i))))
        return fn

    return wrap


def render(drawer, w, h):
    doc = Doc(w, h)
    drawer(doc)
    return doc.svg()
