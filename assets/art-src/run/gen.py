"""Writes every SVG of the flight-run art: python3 gen.py (from any folder)."""

import sys

sys.dont_write_bytecode = True
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svgkit  # noqa: E402

MODULES = ["actors", "enemies", "bosses", "world", "ui"]


def main():
    for name in MODULES:
        __import__(name).build()
    print("wrote %d files" % len(svgkit.written))


if __name__ == "__main__":
    main()
