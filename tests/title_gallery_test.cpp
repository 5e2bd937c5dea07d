// The endings gallery of the title: rows filled from the clear and hint records, the reached count,
// the liar's wanted poster, and the reveal of a row's required item after a rewarded video.
#include "data/const.h"
#include "engine/node.h"
#include "title_harness.h"

namespace {

struct RowLook {
    bool itemShown;  // the item's picture and name rather than the question marks
    bool clear;
    bool button;
};
// HIDDEN is the one look of the three that offers the button: a reached or revealed row already
// shows its item, so there is nothing left to ask for. REACHED and REVEALED differ in the clear
// mark alone.
constexpr RowLook HIDDEN{false, false, true}, REACHED{true, true, false}, REVEALED{true, false, false};

// Compares row i with the item table and the title's own sprites, so the expected texts follow
// Const. The ending's title is checked before the branch because even a hidden row shows it. i
// must be 0 to 8, as it indexes itemSps unchecked.
void expectRow(TitleHarness& h, int i, RowLook want) {
    SCOPED_TRACE("row " + std::to_string(i));
    TitleMgr& t = h.title();
    std::vector<std::string> info = Const::retItemInfo(Const::retItemName(i));
    EXPECT_EQ(h.node(TitleHarness::row(i, "titleNameText")).text, info[2]);
    if (want.itemShown) {
        EXPECT_EQ(h.node(TitleHarness::row(i, "itemImg")).picture, t.gallery.itemSps[static_cast<size_t>(i)]);
        EXPECT_EQ(h.node(TitleHarness::row(i, "itemText")).text, "必要アイテム :" + info[0]);
    } else {
        EXPECT_EQ(h.node(TitleHarness::row(i, "itemImg")).picture, t.gallery.hatenaSp);
        EXPECT_EQ(h.node(TitleHarness::row(i, "itemText")).text, "必要アイテム :？？？？");
    }
    EXPECT_EQ(h.node(TitleHarness::row(i, "clearObj")).shown, want.clear);
    EXPECT_EQ(h.node(TitleHarness::row(i, "rowBtnObj")).shown, want.button);
}

}  // namespace

TEST(TitleGallery, RowsFollowTheClearRecordAndTheFirstHints) {
    struct Case {
        const char* name;
        // nullopt leaves the key out of the store, which is a different start from a record of
        // zeros.
        std::optional<std::string> clearInfo;
        std::vector<std::pair<int, std::string>> hints;
        std::vector<RowLook> rows;
        const char* count;
    };
    // In the second case the clear record has a 1 at places 0, 3 and 8, giving "3 / 9". Row 3
    // stays reached although its hints are "0,0,0", row 5 is revealed by the leading 1 of "1,0,0",
    // and row 6 stays hidden because "0,1,1" unlocks just later hints. Row 0 is revealed whenever
    // it is not reached, whatever its record says.
    const std::vector<Case> cases{
        {"first start: only the unarmed row shows its item", std::nullopt, {},
         {REVEALED, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN}, "0 / 9"},
        {"reached, revealed and hidden rows",
         "1,0,0,1,0,0,0,0,1",
         {{3, "0,0,0"}, {5, "1,0,0"}, {6, "0,1,1"}, {8, "1,1,1"}},
         {REACHED, HIDDEN, HIDDEN, REACHED, HIDDEN, REVEALED, HIDDEN, HIDDEN, REACHED}, "3 / 9"},
        {"only an exact 1 counts as reached", "2,x,,1,0,0,0,0,0",
         {{1, "2,0,0"}},
         {REVEALED, HIDDEN, HIDDEN, REACHED, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN}, "1 / 9"},
        {"a short clear record leaves the rest unreached", "1,1", {},
         {REACHED, REACHED, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN}, "2 / 9"},
        {"the unarmed row not reached with its free hint taken away", "0,0,0,0,0,0,0,0,0", {{0, "0,1,0"}},
         {REVEALED, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN, HIDDEN}, "0 / 9"},
        {"every ending reached", "1,1,1,1,1,1,1,1,1", {},
         std::vector<RowLook>(9, REACHED), "9 / 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleHarness h;
        // The records must be in the store before start(), since the rows are checked straight
        // after it.
        if (c.clearInfo) h.store().setString("DATA_CLEAR_INFO", *c.clearInfo);
        for (const auto& [i, v] : c.hints) h.store().setString("DATA_HINT_" + std::to_string(i), v);
        h.start();
        for (int i = 0; i < 9; ++i) expectRow(h, i, c.rows[static_cast<size_t>(i)]);
        EXPECT_EQ(h.node("clearCountText").text, c.count);
    }
}

// Rows 2 and 3 share an item name, so the name cannot identify a row; title and picture have to be
// chosen by row index.
TEST(TitleGallery, BothPhoneEndingsNameTheSameItemUnderTheirOwnTitles) {
    TitleHarness h;
    h.store().setString("DATA_CLEAR_INFO", "0,0,1,1,0,0,0,0,0");
    h.start();
    EXPECT_EQ(h.node(TitleHarness::row(2, "itemText")).text, "必要アイテム :スマートフォン");
    EXPECT_EQ(h.node(TitleHarness::row(3, "itemText")).text, "必要アイテム :スマートフォン");
    EXPECT_NE(h.node(TitleHarness::row(2, "titleNameText")).text, h.node(TitleHarness::row(3, "titleNameText")).text);
    EXPECT_NE(h.node(TitleHarness::row(2, "itemImg")).picture, h.node(TitleHarness::row(3, "itemImg")).picture);
}

TEST(TitleGallery, WantedPosterTellsWhetherTheLiarWasFound) {
    struct Case {
        std::optional<int> lier;
        bool found;
    };
    // Just the value 1 means found: a missing record, 0 and 7 all give the poster of the liar
    // still at large.
    for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{7, false}}) {
        SCOPED_TRACE(c.lier ? std::to_string(*c.lier) : "(missing)");
        TitleHarness h;
        if (c.lier) h.store().setInt("DATA_LIER", *c.lier);
        TitleMgr& t = h.start();
        EXPECT_EQ(h.node("eWantedImg").picture, c.found ? t.gallery.lierFSp : t.gallery.lierNFSp);
        EXPECT_EQ(h.node("eWantedTitleText").text, c.found ? "嘘つきを探せ！：クリア" : "嘘つきを探せ！：未発見");
        EXPECT_EQ(h.node("eWantedNameText").text,
                  c.found ? "アジェンスカのモダメ・ダ・ドーショ" : "嘘をついている人を探し出そう。");
    }
}

// --- The reveal by video --------------------------------------------------------------------

class TitleReveal : public ::testing::Test {
protected:
    TitleHarness h;
    // Null until start() has run, so a test calls start() before it uses t.
    TitleMgr* t = nullptr;
    void start() {
        t = &h.start();  // the video has loaded by the end of the fade-in
        h.press("ENDING");
        // The result is dropped on purpose: taking the events here keeps those of the start and
        // the ENDING press out of what a test checks later.
        h.events();
    }
    // Asks for row i, watches the video to its reward and lets the next frame start the reveal.
    void watchFor(int i) {
        // Row i must still be hidden, or it has no button to press; row 0 therefore does not
        // qualify.
        h.press("row:" + std::to_string(i));
        h.press("HINT_YES");
        // The reward comes five seconds into the video; the extra 2/60 is two frames at 60 per
        // second.
        h.wait(5.0 + 2.0 / 60);
    }
};

TEST_F(TitleReveal, RowButtonOpensTheWindowForThatRow) {
    start();
    h.press("row:6");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::TITLE_CLICK});
    EXPECT_EQ(t->reveal.selHintIndex, 6);
    EXPECT_TRUE(h.node("eHintWindowObj").shown);
    EXPECT_FALSE(h.canPress("row:2")) << "the window covers the gallery";
}

TEST(TitleRevealRecord, ARewardRevealsExactlyTheAskedRowAndUnlocksOnlyItsFirstHint) {
    // Pairs of row 7's hint record before and after the reward. The first field becomes 1 and the
    // other two are kept, so "0,1,1" turns into "1,1,1"; a missing record counts as "0,0,0".
    const std::vector<std::pair<std::optional<std::string>, std::string>> records{
        {std::nullopt, "1,0,0"}, {"0,0,0", "1,0,0"}, {"0,1,0", "1,1,0"}, {"0,1,1", "1,1,1"}, {"0,0,1", "1,0,1"}};
    for (const auto& [before, after] : records) {
        SCOPED_TRACE(before.value_or("(missing)"));
        TitleHarness h;
        if (before) h.store().setString("DATA_HINT_7", *before);
        h.start();
        h.press("ENDING");
        h.press("row:7");
        h.events();
        h.press("HINT_YES");
        // Holds what the YES press caused, and also clears it, so the sound check after the reward
        // finds the reveal's sound alone.
        std::vector<nlohmann::json> ev = h.events();
        EXPECT_EQ(std::count(ev.begin(), ev.end(), nlohmann::json{{"type", "ad"}, {"event", "show"}}), 1);
        // Stops a tenth of a second short of the reward; the next wait covers that tenth and two
        // frames more.
        h.wait(4.9);
        EXPECT_EQ(h.node(TitleHarness::row(7, "itemText")).text, "必要アイテム :？？？？") << "not before the reward";
        h.wait(0.1 + 2.0 / 60);
        EXPECT_EQ(h.store().getString("DATA_HINT_7", ""), after);
        EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::TITLE_HINT});
        EXPECT_FALSE(h.node(TitleHarness::row(7, "rowBtnObj")).shown);
        // The item is named outright instead of looked up by index, which also pins row 7 to it.
        EXPECT_EQ(h.node(TitleHarness::row(7, "itemText")).text, "必要アイテム :" + Const::retItemInfo("ITEM_LETTER")[0]);
        EXPECT_EQ(h.node(TitleHarness::row(7, "itemImg")).picture, h.title().gallery.itemSps[7]);
        // A revealed item does not count as a reached ending.
        EXPECT_FALSE(h.node(TitleHarness::row(7, "clearObj")).shown);
        for (int other : {1, 6, 8}) {
            EXPECT_TRUE(h.node(TitleHarness::row(other, "rowBtnObj")).shown) << other;
            EXPECT_FALSE(h.store().has("DATA_HINT_" + std::to_string(other))) << other;
        }
    }
}

TEST_F(TitleReveal, TheItemFadesInFromTransparentWhiteOverOneSecond) {
    start();
    watchFor(4);
    Node& img = h.node(TitleHarness::row(4, "itemImg"));
    Node& text = h.node(TitleHarness::row(4, "itemText"));
    // At most a few frames of the one-second fade have passed, so alpha is still near 0. After the
    // waits of 0.5 and 0.55 seconds the fade is past its end, and the colours must be exactly
    // opaque white.
    EXPECT_LT(img.color.a, 0.2f);
    EXPECT_LT(text.color.a, 0.2f);
    EXPECT_EQ(img.color.r, 1.0f);
    h.wait(0.5);
    EXPECT_GT(text.color.a, 0.2f);
    EXPECT_LT(text.color.a, 1.0f);
    h.wait(0.55);
    EXPECT_EQ(img.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(text.color, (Color{1, 1, 1, 1}));
    // The next start shows the row as revealed.
    h.app.loadScene("TitleScene");
    h.wait(1.1);
    // The nodes are looked up again by name, as img and text were taken from the scene before the
    // reload.
    expectRow(h, 4, REVEALED);
}

TEST_F(TitleReveal, ClosingTheVideoEarlyRevealsNothing) {
    start();
    h.press("row:1");
    h.press("HINT_YES");
    h.events();
    h.wait(4.0);
    h.press("AD_CLOSE");
    // 4 + 2 seconds passes the five-second mark, so a reward still arriving after the early close
    // would be noticed.
    h.wait(2.0);
    expectRow(h, 1, HIDDEN);
    EXPECT_FALSE(h.store().has("DATA_HINT_1"));
    EXPECT_TRUE(h.sounds().empty());
}
