// The toolkit's text layout: typing that holds still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text_layout.h"

namespace {

// Every character one unit wide, so widths count characters.
struct UnitMetrics : GlyphMetrics {
    float advance(char32_t) override { return 1; }
};

struct Placed {
    size_t line;
    float x;
    char32_t cp;
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> placed(const std::vector<LaidOutLine>& lines) {
    std::vector<Placed> out;
    for (size_t l = 0; l < lines.size(); ++l)
        for (size_t i = 0; i < lines[l].chars.size(); ++i) out.push_back({l, lines[l].x[i], lines[l].chars[i].cp});
    return out;
}

}  // namespace

// Each typed beginning shows exactly its characters, each where the whole line puts it, on as many
// lines (each as wide) as the whole line has; laid out alone, some of these beginnings break elsewhere.
TEST(TypedText, NoTypedCharacterEverMoves) {
    struct Case {
        const char* whole;
        float width;
    };
    for (const Case& c : {Case{"ごあいさつデス。よろしくデス。", 7},  // 「ス。」 may not begin a line
                          Case{"abc def ghi", 4},                  // spaces dropped at the wraps
                          Case{"一行目\n<color=red>二行目</color>です", 4}}) {
        SCOPED_TRACE(c.whole);
        UnitMetrics m;
        const std::vector<LaidOutLine> whole = layoutText(c.whole, c.width, m);
        const std::vector<Placed> all = placed(whole);
        const std::vector<StyledChar> chars = parseMarkup(c.whole);
        bool someBeginningBreaksElsewhere = false;
        std::string shown;
        for (size_t n = 0; n <= chars.size(); ++n) {
            if (n > 0) shown += encodeUtf8(chars[n - 1].cp);
            const std::vector<LaidOutLine> typed = layoutTyped(shown, c.whole, c.width, m);
            ASSERT_EQ(typed.size(), whole.size());
            for (size_t l = 0; l < typed.size(); ++l) EXPECT_EQ(typed[l].width, whole[l].width);
            const std::vector<Placed> got = placed(typed);
            size_t visible = 0;
            for (size_t i = 0; i < n; ++i) visible += chars[i].cp != '\n';
            ASSERT_LE(got.size(), all.size());
            EXPECT_EQ(got, std::vector<Placed>(all.begin(), all.begin() + static_cast<long>(got.size())));
            EXPECT_GE(got.size() + 2, visible) << "at most the spaces of a wrap are not drawn";
            if (placed(layoutText(shown, c.width, m)) != got) someBeginningBreaksElsewhere = true;
        }
        if (c.width == 7) {
            EXPECT_TRUE(someBeginningBreaksElsewhere) << "the case shows the fault it guards against";
        }
    }
}

TEST(TypedText, ATextThatIsNotABeginningIsLaidOutOnItsOwn) {
    UnitMetrics m;
    EXPECT_EQ(placed(layoutTyped("べつの", "ごあいさつデス。", 7, m)), placed(layoutText("べつの", 5, m)));
}
