// The two puzzles of the exploration scene: the lost phone's lock screen and the detective's
// mirror box, played through the real scene on the virtual clock.
#include <array>
#include <filesystem>
#include <fstream>

#include "data/const.h"
#include "data/message_const.h"
#include "data/records.h"
#include "game_harness.h"

namespace {

// Indexed by dial. Two of the digits are 0, where a fresh dial already stands, so from a reset
// lock screen only four taps are needed: one on dial 0 and three on dial 2.
constexpr std::array<int, 4> kCode{1, 0, 3, 0};

// Reads the saved record instead of the running game, so a change that was never written to the
// store fails the check.
std::vector<int> storedItems(GameHarness& h) {
    return Records::read(h.store(), Records::items());
}

int storedFlag(GameHarness& h, int index) {
    return Records::read(h.store(), Records::flags())[index];
}
// Position in the saved flags record of the flag that the running game looks up as DATA_MIRROR;
// the solving test checks both.
constexpr int kMirrorFlag = 14;

// A run that picked up the lost phone and still holds it.
void holdItem(GameHarness& h, const std::string& item) {
    // Slot 0 starts at 3 and the other slots at 0. Holding ITEM_PHONE_LOCK, which is slot 2, gives
    // 3,0,1,0 and so on. An item whose index is not above 0 overwrites slot 0 with 1 instead.
    std::vector<int> states{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int index = Const::retItemIndex(item);
    if (index > 0) states[static_cast<size_t>(index)] = 1;
    else states[0] = 1;
    // The two records must agree: one holds a state per item, the other names the item in hand.
    // Callers write them before h.start(), so that the run begins with the item already held.
    h.store().setString("DATA_ITEM", Records::joinInts(states));
    h.store().setString("DATA_HAVING_ITEM", item);
}

// Goes from the town to the item window, then to the lock screen, then to the dials. Each button
// belongs to the window opened by the press before it, so the order is fixed.
void openDials(GameHarness& h) {
    h.press("ITEM");
    h.press("ITEM_DETAIL");
    h.press("unlock:DEFAULT");
}

// Taps are relative: each one moves the dial on by one digit from where it stands and 9 wraps to
// 0. The count equals the digit only when the dial starts at 0.
void tapDial(GameHarness& h, int dial, int times) {
    for (int i = 0; i < times; ++i) h.press("unlock:" + std::to_string(dial));
}

// Starts each test in a run that already holds the locked phone. The item has to be stored before
// start(), and g points into the game run by h, so it is good only as long as h is.
class PhoneUnlock : public ::testing::Test {
protected:
    GameHarness h;
    GameMgr* g = nullptr;
    void SetUp() override {
        holdItem(h, "ITEM_PHONE_LOCK");
        g = &h.start();
    }
};

// Each dial is back at 0 before the next one turns, so the entry never has more than one digit off
// zero. It passes 1000 and 0030 but never 1030, and the lock stays unsolved through all 40 taps.
TEST_F(PhoneUnlock, EachDialTurnsThroughTenDigitsBackToZero) {
    openDials(h);
    EXPECT_FALSE(h.node("winUnlockDefaultImg").shown);
    EXPECT_TRUE(h.node("winUnlockInputObj").shown);
    // Reading the sounds also clears them. The result is dropped here so that the later check sees
    // only the dial taps.
    h.sounds();
    for (int dial = 0; dial < 4; ++dial) {
        for (int tap = 1; tap <= 10; ++tap) {
            h.press("unlock:" + std::to_string(dial));
            EXPECT_EQ(g->unlockWin.unlockArray[dial], tap % 10) << "dial " << dial << " tap " << tap;
            EXPECT_EQ(h.node("winUnlockImgs[" + std::to_string(dial) + "]").picture, g->unlockWin.numSps[tap % 10]);
        }
    }
    EXPECT_EQ(h.sounds(), std::vector<int>(40, SoundMgr::GAME_PHONE_INPUT));
    EXPECT_EQ(g->havingItemName(), "ITEM_PHONE_LOCK");
}

// Dials 1 and 3 matter most here: their digit is 0, so the solving tap is the one that wraps 9
// round to 0. Each pass builds its own harness because a solved lock cannot be entered again.
TEST(PhoneUnlockOrder, TheTapThatCompletesTheCodeSolvesOnAnyDial) {
    for (int lastDial = 0; lastDial < 4; ++lastDial) {
        SCOPED_TRACE("last dial " + std::to_string(lastDial));
        GameHarness h;
        holdItem(h, "ITEM_PHONE_LOCK");
        h.start();
        openDials(h);
        // The last dial waits one step short of its digit (a 0 waits at 9) while the others are set.
        tapDial(h, lastDial, kCode[lastDial] == 0 ? 9 : kCode[lastDial] - 1);
        h.sounds();
        // For last dial 1 this taps dial 0 once, dial 2 three times and dial 3 not at all, leaving
        // 1930 on the screen.
        for (int dial = 0; dial < 4; ++dial)
            if (dial != lastDial) tapDial(h, dial, kCode[dial]);
        std::vector<int> before = h.sounds();
        EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](int s) { return s == SoundMgr::GAME_PHONE_INPUT; }));
        EXPECT_TRUE(h.node("winUnlockBtnObj").shown);

        h.press("unlock:" + std::to_string(lastDial));
        // The solving tap plays the success sound in place of the usual input sound, not after it.
        EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_PHONE_CORRECT});
        EXPECT_FALSE(h.node("winUnlockBtnObj").shown);
        EXPECT_FALSE(h.node("winUnlockCloseBtn").shown);
        for (int d = 0; d < 4; ++d) {
            Color c = h.node("winUnlockImgs[" + std::to_string(d) + "]").color;
            EXPECT_EQ(c, (Color{1, 0, 0, 1})) << "digit " << d;
        }
        EXPECT_FALSE(h.canPress("unlock:0"));
    }
}

TEST_F(PhoneUnlock, RedDigitsForOneSecondThenTheUnlockedPhoneIsHeld) {
    const std::string flagsBefore = h.store().getString("DATA_FLG", "");
    openDials(h);
    for (int dial = 0; dial < 4; ++dial) tapDial(h, dial, kCode[dial]);
    // Stops the test if the code was not taken, since the timing checks below would then mean
    // nothing.
    ASSERT_FALSE(h.node("winUnlockBtnObj").shown);

    h.wait(0.95);
    EXPECT_EQ(g->havingItemName(), "ITEM_PHONE_LOCK");
    EXPECT_TRUE(h.node("winUnlockObj").shown);
    EXPECT_EQ(h.store().getString("DATA_HAVING_ITEM", ""), "ITEM_PHONE_LOCK");

    h.wait(0.1);
    EXPECT_EQ(g->havingItemName(), "ITEM_PHONE_UNLOCK");
    EXPECT_EQ(h.store().getString("DATA_HAVING_ITEM", ""), "ITEM_PHONE_UNLOCK");
    std::vector<int> items = storedItems(h);
    // Slot 2 is the locked phone and slot 3 the unlocked one: the first is given up in the same
    // step that grants the second.
    EXPECT_EQ(items[2], GameMgr::UPDATE_DISCARD);
    EXPECT_EQ(items[3], GameMgr::UPDATE_GET);
    EXPECT_EQ(h.store().getString("DATA_FLG", ""), flagsBefore) << "no story flag comes with the unlock";

    std::vector<std::string> info = Const::retItemInfo("ITEM_PHONE_UNLOCK");
    EXPECT_FALSE(h.node("winUnlockObj").shown);
    EXPECT_TRUE(h.node("winItemObj").shown);
    EXPECT_EQ(h.node("winItemNameText").text, info[0]);
    EXPECT_EQ(h.node("winItemDescriptionText").text, info[1]);
    EXPECT_EQ(h.node("winItemImg").picture, g->itemSprites[3]);
    EXPECT_FALSE(h.node("winItemBtn").shown);
    EXPECT_TRUE(h.node("itemIconImg").shown);
    EXPECT_EQ(h.node("itemIconImg").picture, g->itemSprites[3]);

    // The unlocked phone has no lock screen.
    h.sounds();
    // Calls the game's handler directly instead of tapping, so the refusal tested is the handler's
    // own and does not depend on the button being hidden.
    g->pushBtn("ITEM_DETAIL");
    EXPECT_TRUE(h.sounds().empty());
    EXPECT_FALSE(h.node("winUnlockObj").shown);
}

TEST(PhoneUnlockOther, DetailDoesNothingUnlessTheLockedPhoneIsHeld) {
    for (const char* item : {"ITEM_NONE", "ITEM_FISH", "ITEM_PHONE_UNLOCK", "ITEM_MIRROR"}) {
        SCOPED_TRACE(item);
        GameHarness h;
        holdItem(h, item);
        GameMgr& g = h.start();
        h.sounds();
        g.pushBtn("ITEM_DETAIL");
        EXPECT_TRUE(h.sounds().empty());
        EXPECT_FALSE(h.node("winUnlockObj").shown);
        EXPECT_EQ(g.havingItemName(), item);
    }
}

// Leaves 1020 on the dials, closes, and expects the lock screen with 0000 on return. The digits
// and their pictures are checked separately because they are separate state.
TEST_F(PhoneUnlock, ClosingMidEntryAndReopeningStartsOverAtTheLockScreen) {
    openDials(h);
    tapDial(h, 0, 1);
    tapDial(h, 2, 2);  // one short of the code
    h.sounds();
    h.press("unlock:CLOSE");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    EXPECT_FALSE(h.node("winUnlockObj").shown);
    EXPECT_FALSE(h.node("winItemObj").shown);

    h.press("ITEM");
    h.press("ITEM_DETAIL");
    EXPECT_TRUE(h.node("winUnlockObj").shown);
    EXPECT_TRUE(h.node("winUnlockDefaultImg").shown);
    EXPECT_FALSE(h.node("winUnlockInputObj").shown);
    EXPECT_FALSE(h.node("winItemObj").shown);
    EXPECT_EQ(g->unlockWin.unlockArray, (std::array<int, 4>{0, 0, 0, 0}));
    for (int d = 0; d < 4; ++d) EXPECT_EQ(h.node("winUnlockImgs[" + std::to_string(d) + "]").picture, g->unlockWin.numSps[0]);

    // The dials count from zero again: the old entry does not carry over into a solve.
    h.press("unlock:DEFAULT");
    // A single tap must show 1; had the earlier entry survived, dial 0 would now stand at 2.
    tapDial(h, 0, 1);
    EXPECT_EQ(h.node("winUnlockImgs[0]").picture, g->unlockWin.numSps[1]);
    EXPECT_TRUE(h.node("winUnlockBtnObj").shown);
}

// --- The mirror box --------------------------------------------------------------------------

const std::string kAnswer = "214365043";

// Cuts the talk at each "###", so "A###MIRROR###B" becomes A, MIRROR and B. The text after the
// last separator has no end mark and is added after the loop. A page reading just MIRROR marks
// where the box opens.
std::vector<std::string> detectivePages() {
    std::vector<std::string> pages;
    std::string text = MessageConst::retMessage("MESS_2_1_N");
    size_t start = 0;
    for (size_t at; (at = text.find("###", start)) != std::string::npos; start = at + 3)
        pages.push_back(text.substr(start, at - start));
    pages.push_back(text.substr(start));
    return pages;
}

// A move on the map to a neighbouring town, waiting until the new day's town shows.
void travel(GameHarness& h, int town) {
    h.confirmMove(town);
    h.wait(5.2);
}

// Talks to the detective of town 2 until his box is on screen.
void talkToDetective(GameHarness& h) {
    h.press("HUMAN2");
    h.wait(1.6);
    std::vector<std::string> pages = detectivePages();
    // If there is no such page the index equals pages.size(), which the assertion below catches
    // before any tapping.
    size_t mirrorPage = std::find(pages.begin(), pages.end(), "MIRROR") - pages.begin();
    ASSERT_LT(mirrorPage, pages.size());
    // The talk opens on page 0, so as many taps as the marker's index bring it exactly to the
    // marker.
    for (size_t i = 0; i < mirrorPage; ++i) h.press("MESS_NEXT");
    ASSERT_TRUE(h.node("winMirrorObj").shown);
}

// Reaches the box by the real route, three moves on the map and then the talk, so the windows and
// the message position are those of a genuine visit. Sounds made on the way are dropped at the end
// of SetUp.
class MirrorPuzzle : public ::testing::Test {
protected:
    GameHarness h;
    GameMgr* g = nullptr;
    void SetUp() override {
        g = &h.start();
        for (int town : {4, 1, 2}) travel(h, town);
        ASSERT_EQ(g->currentPlaceIndex, 2);
        talkToDetective(h);
        h.sounds();
    }
    // Like the phone's dials, a pane moves on one colour per tap from where it stands, and wraps
    // after the last.
    void tapPane(int pane, int times) {
        for (int i = 0; i < times; ++i) h.press("mirror:" + std::to_string(pane));
    }
    Color paneColor(int pane) { return h.node("mirrorImgs[" + std::to_string(pane) + "]").color; }
};

TEST_F(MirrorPuzzle, OpensOnTheClosedBoxAndEachPaneCyclesThroughThePalette) {
    EXPECT_TRUE(h.node("mirror1Obj").shown);
    EXPECT_FALSE(h.node("mirror2Obj").shown);
    for (int p = 0; p < 9; ++p) EXPECT_EQ(paneColor(p), g->mirrorWin.mirrorCls[0]);
    h.press("mirror:UP");
    EXPECT_FALSE(h.node("mirror1Obj").shown);
    EXPECT_TRUE(h.node("mirror2Obj").shown);
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_MESSAGE});

    // The palette's size is taken from the game, so the loop makes exactly one full turn and its
    // last tap must return to colour 0, with no mark. Only pane 4 is touched, so the box cannot be
    // solved on the way.
    const int colours = static_cast<int>(g->mirrorWin.mirrorCls.size());
    for (int tap = 1; tap <= colours; ++tap) {
        h.press("mirror:4");
        EXPECT_EQ(g->mirrorWin.mirrorArray[4], tap % colours);
        EXPECT_EQ(paneColor(4), g->mirrorWin.mirrorCls[static_cast<size_t>(tap % colours)]);
        // The colour is told by a die's pips as well, none for clear glass.
        const Node& mark = h.node("mirrorMarkImgs[4]");
        EXPECT_EQ(mark.shown, tap % colours != 0);
        if (mark.shown) {
            EXPECT_EQ(mark.picture, "ui/colour_mark_" + std::to_string(tap % colours) + ".svg");
        }
    }
    EXPECT_EQ(h.sounds(), std::vector<int>(static_cast<size_t>(colours), SoundMgr::GAME_MIRROR_INPUT));
}

TEST_F(MirrorPuzzle, SolvingSetsTheFlagAtOnceAndTheTalkGoesOnAfterOneAndAHalfSeconds) {
    h.press("mirror:UP");
    // Pane 6 goes last: its answer is the first colour, so it waits on the last one and the
    // completing tap wraps the palette.
    tapPane(6, static_cast<int>(g->mirrorWin.mirrorCls.size()) - 1);
    // Each digit of the answer is the number of taps from clear glass: two for pane 0, six for
    // pane 4.
    for (int p = 0; p < 9; ++p)
        if (p != 6) tapPane(p, kAnswer[static_cast<size_t>(p)] - '0');
    EXPECT_EQ(storedFlag(h, kMirrorFlag), 0);
    h.sounds();

    h.press("mirror:6");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_MIRROR_CORRECT});
    // The flag is set both in the running game and in the store on the solving tap itself, while
    // the box is still on screen.
    EXPECT_EQ(g->run.flg("DATA_MIRROR"), 1);
    EXPECT_EQ(storedFlag(h, kMirrorFlag), 1);
    EXPECT_FALSE(h.canPress("mirror:0"));
    EXPECT_FALSE(h.canPress("mirror:CLOSE")) << "solved is solved: the talk goes on to the hand-over";

    std::vector<std::string> pages = detectivePages();
    // The page after the MIRROR marker, where the talk must resume. The checks at 1.45 s and 1.55
    // s bracket the delay before it appears.
    size_t next = static_cast<size_t>(std::find(pages.begin(), pages.end(), "MIRROR") - pages.begin()) + 1;
    h.wait(1.45);
    EXPECT_TRUE(h.node("winMirrorObj").shown);
    EXPECT_NE(h.node("vWinMessMessageText").text, pages[next]);
    h.wait(0.1);
    EXPECT_FALSE(h.node("winMirrorObj").shown);
    EXPECT_EQ(g->messageIndex, static_cast<int>(next));
    EXPECT_EQ(h.node("vWinMessMessageText").text, pages[next]);
    EXPECT_TRUE(h.node("vWinMessageObj").shown);
}

// Unlike the phone's dials, the panes keep their colours when the box is closed; only the view
// goes back to the closed box.
TEST_F(MirrorPuzzle, ClosingEndsTheTalkUnsolvedAndThePanesWaitAsLeft) {
    h.press("mirror:UP");
    tapPane(0, 2);
    tapPane(8, 5);
    h.sounds();
    h.press("mirror:CLOSE");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    EXPECT_FALSE(h.node("winMirrorObj").shown);
    EXPECT_FALSE(h.node("vWinMessageObj").shown);
    h.wait(1.1);
    EXPECT_FALSE(h.node("vWinMessageBackImg").shown);
    EXPECT_EQ(g->run.flg("DATA_MIRROR"), 0);
    EXPECT_EQ(storedFlag(h, kMirrorFlag), 0);

    // Back at the box in the same visit: the closed view first, then the panes as they were.
    talkToDetective(h);
    EXPECT_TRUE(h.node("mirror1Obj").shown);
    EXPECT_FALSE(h.node("mirror2Obj").shown);
    h.press("mirror:UP");
    // Two taps on pane 0 and five on pane 8, the rest untouched.
    std::array<int, 9> left{2, 0, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_EQ(g->mirrorWin.mirrorArray, left);
    for (int p = 0; p < 9; ++p) EXPECT_EQ(paneColor(p), g->mirrorWin.mirrorCls[static_cast<size_t>(left[p])]) << "pane " << p;
}

}  // namespace

// A colour-blind player solves the box by the pips: each town's flag, by day and by night, carries
// as many pips as its pane's answer (the clear flag none), drawn as a die's, as on the panes.
TEST(MirrorPuzzleMarks, EveryFlagCarriesThePipsOfItsPanesAnswer) {
    for (int town = 0; town < 9; ++town)
        for (const char* when : {"day", "night"}) {
            const auto path = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images" / "towns" /
                              ("town" + std::to_string(town) + "_" + when + ".svg");
            std::ifstream in(path);
            const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A file that cannot be opened reads as empty text and would count as no pips, which
            // is the right answer for town 6, so it has to fail here.
            ASSERT_FALSE(svg.empty()) << path;
            // The flag's drawing labels its pips with this phrase. A flag without the phrase
            // counts as having none.
            const size_t at = svg.find("die's pips");
            int pips = 0;
            if (at != std::string::npos) {
                const size_t end = svg.find('\n', at);
                // Counts only circles between the phrase and the end of its line, so other circles
                // in the picture do not matter. When no circle is left, find returns npos, the
                // largest size_t, which ends the loop as well.
                for (size_t c = svg.find("<circle", at); c < end; c = svg.find("<circle", c + 1)) ++pips;
            }
            EXPECT_EQ(pips, kAnswer[static_cast<size_t>(town)] - '0') << path;
        }
    for (int k = 1; k <= 9; ++k)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images" / "ui" /
                                            ("colour_mark_" + std::to_string(k) + ".svg")))
            << k;
}
