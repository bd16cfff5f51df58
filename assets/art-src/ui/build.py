#!/usr/bin/env python3
"""Writes every UI frame as SVG under assets/art/ (run from anywhere).

    build.py                 write all SVGs, drop stale ones in the UI folders
    build.py --check LIST    also compare against a frame list (TSV: frame<TAB>sheet)
    build.py --only TEXT     write only outputs whose path contains TEXT
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import registry  # noqa: E402
import sheet_common  # noqa: E402,F401
import sheet_hub  # noqa: E402,F401
import sheet_menus  # noqa: E402,F401
import sheet_arena  # noqa: E402,F401

ART = os.path.normpath(os.path.join(HERE, "..", "..", "art"))

SHEETS = ["loading", "commonResources", "mainLayerResources", "mainLayerResources2", "everyDayLogin",
          "jifenduihuan", "newjjc", "searchPlayer", "freshmanGuide"]
IMAGES = ["loadingbg.jpg", "loadresourcesBg.jpg", "tili.png", "ui_actortips01.png"]


def check(list_path):
    want = {}
    with open(list_path, encoding="utf-8") as fh:
        for ln in fh:
            if ln.startswith("#") or "\t" not in ln:
                continue
            frame, sh = ln.rstrip("\n").split("\t")[:2]
            name = sh[:-len(".plist")] if sh.endswith(".plist") else sh
            if name in SHEETS:
                want["sheets/%s/%s.svg" % (name, frame)] = 1
    have = {p for p, _, _, _ in registry.FRAMES if p.startswith("sheets/")}
    missing = sorted(set(want) - have)
    extra = sorted(have - set(want))
    for p in missing:
        print("missing:", p)
    for p in extra:
        print("not in the list:", p)
    print("%d frames listed, %d drawn, %d missing, %d extra" % (len(want), len(have), len(missing), len(extra)))
    return not missing and not extra


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check")
    ap.add_argument("--only")
    args = ap.parse_args()
    seen = set()
    for rel, w, h, fn in registry.FRAMES:
        if rel in seen:
            sys.exit("drawn twice: " + rel)
        seen.add(rel)
    written = 0
    for rel, w, h, fn in registry.FRAMES:
        if args.only and args.only not in rel:
            continue
        out = os.path.join(ART, rel)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        text = registry.render(fn, w, h)
        with open(out, "w", encoding="utf-8") as fh:
            fh.write(text)
        written += 1
    if not args.only:
        for s in SHEETS:
            d = os.path.join(ART, "sheets", s)
            for fn_ in sorted(os.listdir(d)) if os.path.isdir(d) else []:
                if "sheets/%s/%s" % (s, fn_) not in seen:
                    os.remove(os.path.join(d, fn_))
                    print("removed stale", fn_)
    print("wrote %d SVGs" % written)
    if args.check and not check(args.check):
        sys.exit(1)


if __name__ == "__main__":
    main()
