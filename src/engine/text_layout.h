// Text layout, in stages: decode UTF-8, parse <color=...> markup, find line-break opportunities
// (libunibreak with Japanese rules on top), then wrap greedily to a width with the font's advances.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"

struct StyledChar {
    char32_t cp;
    std::optional<Color> color;  // from markup; empty means the label's own colour
};

// Strips the markup: "<color=red>" / "<color=#rrggbb>" ... "</color>", nestable. Anything that is not
// a well-formed colour tag stays as text.
std::vector<StyledChar> parseMarkup(const std::string& text);
std::vector<char32_t> decodeUtf8(const std::string& text);
std::string encodeUtf8(char32_t cp);

// allowBreakBefore[i]: a line may start at character i. mustBreakBefore[i]: it must (after "\n").
struct BreakOpportunities {
    std::vector<bool> allowBefore;
    std::vector<bool> mustBefore;
};
BreakOpportunities findBreaks(const std::vector<char32_t>& text);
// Words no line may cut (names of people and towns, words a break would spoil): set once at start,
// kept whole by every layout after that.
void setNoBreakWords(const std::vector<std::string>& words);
// Characters that must never begin a line: 。、！？ closing brackets, small kana, ー ...
bool isNoLineStart(char32_t cp);
// One character and its punctuation alone (「す。」): no paragraph should end on such a line.
bool isLoneCharacterLine(const std::vector<char32_t>& line);

class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    // Horizontal advance of one character, in the same units as the wrap width.
    virtual float advance(char32_t cp) = 0;
};

struct LaidOutLine {
    std::vector<StyledChar> chars;
    std::vector<float> x;  // left edge of each character
    std::vector<size_t> source;  // where each character stands in the text, markup left out
    float width = 0;
};

// Lines break at phrase boundaries where that costs a few characters of a line and the text keeps
// within `maxLines` lines (0: no more lines than filling every line would take).
std::vector<LaidOutLine> layoutText(const std::string& text, float maxWidth, GlyphMetrics& metrics, size_t maxLines = 0);
// A text being typed: `whole` is laid out once and only the characters of `shown` (a beginning of
// `whole`) are kept, each where it sits in the whole text, so no typed character ever moves. Every
// line keeps its full width (alignment) and the line count stays that of the whole text. When `shown`
// does not begin `whole`, it is laid out on its own.
std::vector<LaidOutLine> layoutTyped(const std::string& shown, const std::string& whole, float maxWidth,
                                     GlyphMetrics& metrics, size_t maxLines = 0);
