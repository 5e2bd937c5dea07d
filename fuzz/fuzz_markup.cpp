// libFuzzer: UTF-8 decoding, <color=...> markup and line breaking with a fixed-width font.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/text_layout.h"

namespace {
// Two fixed widths stand in for a font: at line width 15 an ASCII character fits and a wider one
// does not.
struct FixedMetrics final : GlyphMetrics {
    float advance(char32_t cp) override { return cp < 0x80 ? 10.0f : 20.0f; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    decodeUtf8(text);
    parseMarkup(text);
    FixedMetrics m;
    for (float width : {0.0f, 15.0f, 200.0f}) {
        auto lines = layoutText(text, width, m);
        for (const auto& l : lines)
            if (l.chars.size() != l.x.size()) std::abort();
    }
    // The cut is by bytes, so the typed part may end inside a multi-byte character; three bytes of
    // input give a one-byte prefix.
    if (size > 2) layoutTyped(text.substr(0, size / 2), text, 120.0f, m);
    return 0;
}
