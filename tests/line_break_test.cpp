// Line breaks a reader would choose, on every page the player reads, laid out with the game's own
// font at the two common phone widths: no name or guarded word cut, no paragraph ending on a line of
// one character and its punctuation where an earlier break avoids it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/no_break_words.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/label_layout.h"
#include "engine/text_layout.h"
#include "break_faults.h"
#include "script_pages.h"

namespace {

using Page = ScriptPage;

std::vector<Page> everyPage() {
    std::vector<Page> out = townPages();
    for (const Page& p : endingPages()) out.push_back(p);
    return out;
}

struct Fault {
    std::string where, what;
};

// The faults of one page laid out at this pixel scale in its box: 540 units wide at 28 units, four
// lines in the town's message box, three in the ending's speech panel.
void checkPage(const Page& page, float ppu, FontLibrary& fonts, const std::vector<std::u32string>& words,
               std::vector<Fault>& faults) {
    const int px = static_cast<int>(std::lround(28 * ppu));
    const float boxW = std::round(540 * ppu);
    FontMetrics metrics(fonts, px, false);
    const std::vector<LaidOutLine> lines = layoutLabel(fonts, page.text, "", false, 28 * boxW / 540, boxW,
                                                          page.where.starts_with("ending") ? 3 : 4);
    for (const std::string& f : breakFaults(page.text, lines, words, metrics, boxW))
        faults.push_back({page.where, f + ": " + page.text});
}

}  // namespace

TEST(LineBreaks, EveryPageAtBothPhoneWidths) {
    FontLibrary fonts;
    if (!fonts.ok()) GTEST_SKIP() << "Noto Sans CJK JP is not installed";
    setNoBreakWords(NoBreakWords::all());
    const std::vector<std::u32string> words = noBreakWordList();
    const std::vector<Page> pages = everyPage();
    ASSERT_GT(pages.size(), 300u);
    for (float ppu : {1.0f, 720.0f / 640.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(std::lround(640 * ppu))) + " wide");
        std::vector<Fault> faults;
        for (const Page& p : pages) checkPage(p, ppu, fonts, words, faults);
        for (size_t i = 0; i < faults.size() && i < 15; ++i) ADD_FAILURE() << faults[i].where << ": " << faults[i].what;
        EXPECT_EQ(faults.size(), 0u);
    }
}

// The guard against cut names is the layout's, not the texts': a name that would fall across the
// line end moves down whole, and one character with its punctuation does not end a paragraph alone.
TEST(LineBreaks, NamesMoveDownWholeAndNoCharacterEndsAParagraphAlone) {
    struct UnitMetrics : GlyphMetrics {
        float advance(char32_t) override { return 1; }
    } m;
    setNoBreakWords({"カテッテ"});
    const auto lineTexts = [&](const std::string& text, float width) {
        std::vector<std::string> out;
        for (const LaidOutLine& l : layoutText(text, width, m)) {
            std::string s;
            for (const StyledChar& c : l.chars) s += encodeUtf8(c.cp);
            out.push_back(s);
        }
        return out;
    };
    EXPECT_EQ(lineTexts("あのカテッテさん", 4), (std::vector<std::string>{"あの", "カテッテ", "さん"}));
    EXPECT_EQ(lineTexts("ごあいさつデス。", 7), (std::vector<std::string>{"ごあいさつ", "デス。"}));
    setNoBreakWords(NoBreakWords::all());
}
