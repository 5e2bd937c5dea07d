/*
 * Breaks label text into lines with advances measured at one reference size and scaled to the
 * label's exact size, and counts the lines a box holds.
 */
#include "engine/sdl/label_layout.h"

#include <cmath>

namespace {

constexpr int kReferencePx = 64;

class ScaledMetrics final : public GlyphMetrics {
public:
    ScaledMetrics(FontLibrary& lib, bool bold, float px) : lib_(lib), bold_(bold), scale_(px / kReferencePx) {}
    // An advance of 64 at the reference size counts as 20 for a 20 pixel font (scale 0.3125).
    float advance(char32_t cp) override { return lib_.advance(kReferencePx, bold_, cp) * scale_; }

private:
    FontLibrary& lib_;
    bool bold_;
    float scale_;
};

}  // namespace

std::vector<LaidOutLine> layoutLabel(FontLibrary& fonts, const std::string& text, const std::string& whole, bool bold,
                                     float fontPx, float boxPx, size_t lines) {
    ScaledMetrics metrics(fonts, bold, fontPx);
    return whole.empty() ? layoutText(text, boxPx, metrics, lines) : layoutTyped(text, whole, boxPx, metrics, lines);
}

size_t linesInBox(float boxHeight, float fontSize, float lineSpacing) {
    const float line = fontSize * lineSpacing;
    // The 0.01 absorbs float error: 89.6 / 45 is 1.991, which still gives 2 lines.
    return line > 0 ? static_cast<size_t>(std::floor(boxHeight / line + 0.01f)) : 0;
}
