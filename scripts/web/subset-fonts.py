#!/usr/bin/env python3
"""Cuts the game's two Noto Sans CJK JP faces down to the characters the game can show.

usage: subset-fonts.py SOURCE_ROOT OUT_DIR REGULAR.ttc BOLD.ttc

The characters are those of every text the game has: the scene files, the settings and the C++
sources that hold the message tables, plus printable ASCII and the full-width forms (numbers and
names are put together at run time from those). Writes NotoSansCJKjp-Regular.otf and -Bold.otf and
prints how many characters each face kept; a character the face itself lacks is an error.
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

TEXT_SUFFIXES = {".json", ".cpp", ".h"}
# The features HarfBuzz applies to horizontal text unless asked otherwise, but for the local forms:
# SDL_ttf shapes with no language and no script set (the default script's default language system),
# where this face has no locl; the Chinese and Korean forms it would bring are a third of the glyphs.
HORIZONTAL_FEATURES = ["abvm", "blwm", "ccmp", "mark", "mkmk", "rlig", "calt", "clig", "curs", "dist",
                       "kern", "liga", "rclt", "rvrn"]


def game_characters(root: pathlib.Path) -> set[str]:
    chars = {chr(c) for c in range(0x20, 0x7F)}          # ASCII
    chars |= {chr(c) for c in range(0xFF01, 0xFF5F)}     # full-width forms
    chars |= set("　、。・ー「」『』（）…―〜！？")
    for folder in ("assets/scenes", "assets", "src"):
        base = root / folder
        files = base.rglob("*") if folder != "assets" else base.glob("*")
        for path in files:
            if path.suffix in TEXT_SUFFIXES and path.is_file():
                text = path.read_text(encoding="utf-8")
                chars |= {c for c in text if ord(c) > 0x7F and c.isprintable()}
    return chars


def cut(collection: pathlib.Path, chars: set[str], out: pathlib.Path) -> int:
    font = TTCollection(str(collection)).fonts[0]  # face 0 is the Japanese one
    cmap = font.getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in cmap and c not in " \u3000")
    if missing:
        sys.exit(f"{collection.name} lacks {len(missing)} characters the game shows: {''.join(missing[:40])}")
    options = subset.Options()
    # No others: the vertical forms, the width and the old-style variants would keep glyphs unused.
    options.layout_features = HORIZONTAL_FEATURES
    options.hinting = False
    # The same outlines without their subroutines: brotli packs the plain charstrings tighter.
    options.desubroutinize = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    font.save(str(out))
    return len(font.getBestCmap())


def main() -> None:
    root, out_dir, regular, bold = (pathlib.Path(a) for a in sys.argv[1:5])
    out_dir.mkdir(parents=True, exist_ok=True)
    chars = game_characters(root)
    for name, source in (("Regular", regular), ("Bold", bold)):
        kept = cut(source, chars, out_dir / f"NotoSansCJKjp-{name}.otf")
        size = (out_dir / f"NotoSansCJKjp-{name}.otf").stat().st_size
        print(f"build-web: {name} face cut to {kept} characters, {size / 1024:.0f} KiB", file=sys.stderr)


if __name__ == "__main__":
    main()
