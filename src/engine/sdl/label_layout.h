// How a label's text falls into lines, alike on every screen. Breaks chosen with the hinted advances
// of each pixel size would move with the rounding of that size (a line that just fits at one scale
// wraps at another); here the advances are measured once at a reference size and scaled to the
// label's exact size, so only the text and the box's width in font sizes decide them.
#pragma once
#include <string>
#include <vector>

#include "engine/sdl/fonts.h"
#include "engine/text_layout.h"

// `whole` (may be empty) is the whole text while `text` types (see layoutTyped). `fontPx` is the font
// size in pixels before rounding to the size drawn, `boxPx` the box's width; `lines` how many lines
// the box holds. Leaves the library's face at the reference size: ask it for the drawn size again
// before drawing.
std::vector<LaidOutLine> layoutLabel(FontLibrary& fonts, const std::string& text, const std::string& whole, bool bold,
                                     float fontPx, float boxPx, size_t lines);
// How many lines of this font size and spacing a box of this height holds (all in canvas units).
size_t linesInBox(float boxHeight, float fontSize, float lineSpacing);
