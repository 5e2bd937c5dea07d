// The hint window of the exploration scene and its unlock by a rewarded video, on the virtual clock
// with the simulated ad service (a load takes 1 s online and fails at once offline; a video earns
// its reward after 5 s).
#include "data/const.h"
#include "game_harness.h"

namespace {

using Entries = std::vector<std::vector<std::string>>;

// The type is tested first because only sound events are sure to have an "index", and reading a
// missing key of a const json object is undefined.
int countSounds(const std::vector<nlohmann::json>& events, int index) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const nlohmann::json& e) {
        return e["type"] == "sound" && e["index"] == index;
    }));
}

// Gives the node name of one element of a list: slot("hintLockBtns", 1) is "hintLockBtns[1]".
std::string slot(const char* list, int i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Each expected entry is a key followed by three flags, one per hint, where "1" means the hint is
// open.
struct ListCase {
    const char* name;
    const char* clearInfo;
    int lier;
    Entries expected;
    bool hintBtnShown;
};

TEST(HintList, BuiltFromReachedEndingsHintRecordsAndTheLiar) {
    // The position in clearInfo is the ending's number. "1,0,1,1,1,1,1,1,0" leaves endings 1 and 8
    // open, which are ITEM_FISH and ITEM_MIRROR. The fish entry takes its flags from DATA_HINT_1,
    // while the mirror has no record and gets three zeros. In the last case "2" and "x" both count
    // as not reached, so endings 0 and 8 are listed as well as 1.
    const std::vector<ListCase> cases{
        {"two endings open, liar at large", "1,0,1,1,1,1,1,1,0", 0,
         {{"ITEM_FISH", "1", "0", "0"}, {"ITEM_MIRROR", "0", "0", "0"}, {"LIER", "0", "1", "0"}}, true},
        {"two endings open, liar found", "1,0,1,1,1,1,1,1,0", 1,
         {{"ITEM_FISH", "1", "0", "0"}, {"ITEM_MIRROR", "0", "0", "0"}}, true},
        {"every ending reached, liar at large", "1,1,1,1,1,1,1,1,1", 0, {{"LIER", "0", "1", "0"}}, false},
        {"every ending reached, liar found", "1,1,1,1,1,1,1,1,1", 1, {}, false},
        {"only an exact 1 is reached", "2,0,1,1,1,1,1,1,x", 1,
         {{"ITEM_NONE", "0", "0", "0"}, {"ITEM_FISH", "1", "0", "0"}, {"ITEM_MIRROR", "0", "0", "0"}}, true},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        // The keys go in before start(), because loading the scene builds the list from them.
        h.store().setString("DATA_CLEAR_INFO", c.clearInfo);
        h.store().setInt("DATA_LIER", c.lier);
        h.store().setString("DATA_HINT_1", "1,0,0");
        h.store().setString("DATA_HINT_LIER", "0,1,0");
        GameMgr& g = h.start();
        EXPECT_EQ(g.hintWin.allHintList, c.expected);
        // The button follows the endings and not the length of the list: with every ending reached
        // and the liar at large the list still has one entry, yet the button is hidden.
        EXPECT_EQ(h.node("hintBtn").shown, c.hintBtnShown);
    }
}

TEST(HintList, FreshSaveListsEveryEndingThenTheLiarAllLocked) {
    GameHarness h;
    GameMgr& g = h.start();
    ASSERT_EQ(g.hintWin.allHintList.size(), 10u);
    // With nothing saved, the entry's index equals the ending's number, and the liar comes last at
    // index 9.
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(g.hintWin.allHintList[static_cast<size_t>(n)], (std::vector<std::string>{Const::retItemName(n), "0", "0", "0"}));
    EXPECT_EQ(g.hintWin.allHintList[9], (std::vector<std::string>{"LIER", "0", "0", "0"}));
}

TEST(HintWindow, ShowsTitlesLocksAndWrapsBothWays) {
    GameHarness h;
    h.store().setString("DATA_CLEAR_INFO", "1,0,1,1,1,1,1,1,0");
    h.store().setString("DATA_HINT_1", "1,0,1");
    h.store().setString("DATA_HINT_LIER", "0,1,0");
    GameMgr& g = h.start();
    // Reading the sounds also empties the record, so the next read holds just the click of HINT.
    h.sounds();
    h.press("HINT");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    EXPECT_TRUE(h.node("winHintObj").shown);

    EXPECT_EQ(h.node("hintTitleText").text, "ヒント：" + Const::retItemInfo("ITEM_FISH")[2]);
    EXPECT_EQ(h.node(slot("hintHintTexts", 0)).text, "1." + Const::retHintStr("ITEM_FISH", 0));
    EXPECT_EQ(h.node(slot("hintHintTexts", 1)).text, "2.？？？？？");
    EXPECT_EQ(h.node(slot("hintHintTexts", 2)).text, "3." + Const::retHintStr("ITEM_FISH", 2));
    for (int i = 0; i < 3; ++i) {
        // The fish record is "1,0,1", so the second hint alone keeps its lock image and button.
        EXPECT_EQ(h.node(slot("hintLockImgs", i)).shown, i == 1) << i;
        EXPECT_EQ(h.node(slot("hintLockBtns", i)).shown, i == 1) << i;
    }

    // Right runs fish, mirror, liar, then back to fish; left from fish goes to the liar.
    const std::vector<std::pair<const char*, std::string>> steps{
        {"HINT_RIGHT", "ヒント：" + Const::retItemInfo("ITEM_MIRROR")[2]},
        {"HINT_RIGHT", "ヒント：うそつきを探せ"},
        {"HINT_RIGHT", "ヒント：" + Const::retItemInfo("ITEM_FISH")[2]},
        {"HINT_LEFT", "ヒント：うそつきを探せ"},
    };
    for (const auto& [cmd, title] : steps) {
        h.press(cmd);
        EXPECT_EQ(h.node("hintTitleText").text, title) << cmd;
    }
    // The index went 0, 1, 2, 0 and then back to 2, the last of the three entries.
    EXPECT_EQ(g.hintWin.hintItemIndex, 2);
    EXPECT_EQ(h.node(slot("hintHintTexts", 0)).text, "1.？？？？？");
    EXPECT_EQ(h.node(slot("hintHintTexts", 1)).text, "2." + Const::retHintStr("LIER", 1));
    EXPECT_EQ(h.node(slot("hintHintTexts", 2)).text, "3.？？？？？");

    // Opening again starts at the first entry.
    h.press("HINT_CLOSE");
    EXPECT_FALSE(h.node("winHintObj").shown);
    h.press("HINT");
    EXPECT_EQ(g.hintWin.hintItemIndex, 0);
    EXPECT_EQ(h.node("hintTitleText").text, "ヒント：" + Const::retItemInfo("ITEM_FISH")[2]);
}

TEST(HintWindow, OneEntryKeepsShowingItBothWays) {
    GameHarness h;
    // Only ending 7 is open and the liar is found, which leaves the letter as the single entry.
    // Both arrows must wrap to 0 here; a step left that gave -1 would index outside the list.
    h.store().setString("DATA_CLEAR_INFO", "1,1,1,1,1,1,1,0,1");
    h.store().setInt("DATA_LIER", 1);
    GameMgr& g = h.start();
    ASSERT_EQ(g.hintWin.allHintList.size(), 1u);
    h.press("HINT");
    const std::string title = "ヒント：" + Const::retItemInfo("ITEM_LETTER")[2];
    for (const char* cmd : {"HINT_LEFT", "HINT_RIGHT", "HINT_RIGHT"}) {
        h.press(cmd);
        EXPECT_EQ(g.hintWin.hintItemIndex, 0) << cmd;
        EXPECT_EQ(h.node("hintTitleText").text, title) << cmd;
    }
}

// --- Unlocking by video ----------------------------------------------------------------------

class HintUnlock : public ::testing::Test {
protected:
    GameHarness h;
    GameMgr* g = nullptr;
    // Loading is kept apart from the fixture's setup so that a test can first write save keys or
    // cut the network. g is null until this runs. The events of the start, such as the first video
    // load, are dropped so that later counts begin at zero.
    void start() {
        g = &h.start();
        h.events();
    }
    // Opens the confirmation for hint `n` (1..3) of the entry shown after `rights` presses of the right arrow.
    void ask(int n, int rights = 0) {
        h.press("HINT");
        for (int i = 0; i < rights; ++i) h.press("HINT_RIGHT");
        h.press("HINT_OPEN" + std::to_string(n));
    }
    // waiting() and ready() each check both nodes, so neither holds if the wait text and the
    // buttons are shown together or are both hidden.
    bool waiting() { return h.node("winConfirmMovieWaitObj").shown && !h.node("winConfirmBtnObj").shown; }
    bool ready() { return !h.node("winConfirmMovieWaitObj").shown && h.node("winConfirmBtnObj").shown; }
    // Reading the events empties them, so each call counts the sounds since the last read.
    int hintSounds() { return countSounds(h.events(), SoundMgr::GAME_HINT); }
};

TEST_F(HintUnlock, WatchingToTheEndUnlocksExactlyTheChosenHint) {
    h.store().setString("DATA_CLEAR_INFO", "1,0,1,1,1,1,1,1,0");
    start();
    ask(3);
    EXPECT_EQ(h.node("winConfirmTitleText").text, "ヒント開放");
    EXPECT_EQ(h.node("winConfirmBodyText").text, "動画広告を視聴してヒントを開放しますか？");
    EXPECT_EQ(g->confirm.confKbn, GameMgr::CONFIRM_KBN::HINT);
    // The button number counts from 1 and the stored index from 0, so HINT_OPEN3 selects 2.
    EXPECT_EQ(g->hintWin.selHintIndex, 2);
    EXPECT_TRUE(h.node("winConfirmObj").shown);
    EXPECT_TRUE(ready());

    // Drops the clicks made by ask(), which would otherwise break the check for silence below.
    h.events();
    h.press("CONFIRM_OK");
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(countAdEvents(ev, "show"), 1);
    EXPECT_TRUE(std::none_of(ev.begin(), ev.end(), [](const nlohmann::json& e) { return e["type"] == "sound"; }))
        << "the video starts without a click";
    EXPECT_FALSE(h.node("winConfirmObj").shown);

    h.wait(2.5);
    const Node* progress = nullptr;
    forEachNode(static_cast<const Node&>(h.app.overlay()), [&](const Node& n) {
        if (n.name == "adVideoProgressImg") progress = &n;
    });
    // An ASSERT leaves the test here if the bar was not found, before the pointer is used.
    ASSERT_NE(progress, nullptr);
    EXPECT_NEAR(progress->size.x / AdService::VIDEO_BAR_WIDTH, 0.5f, 0.02f) << "half played, half the bar";
    h.wait(2.4);
    // At 4.9 s of the 5 s video there must be no record at all, and the lock must still be there.
    EXPECT_FALSE(dynamic_cast<MemorySaveStore&>(h.store()).has("DATA_HINT_1"));
    EXPECT_TRUE(h.node(slot("hintLockBtns", 2)).shown);

    // This brings the clock to 5.05 s, just past the reward. The fish is ending 1, so its record
    // is DATA_HINT_1, and the mirror's DATA_HINT_8 must stay absent.
    h.wait(0.15);
    EXPECT_EQ(h.store().getString("DATA_HINT_1", ""), "0,0,1");
    EXPECT_FALSE(dynamic_cast<MemorySaveStore&>(h.store()).has("DATA_HINT_8"));
    EXPECT_EQ(g->hintWin.allHintList[0], (std::vector<std::string>{"ITEM_FISH", "0", "0", "1"}));
    EXPECT_EQ(g->hintWin.allHintList[1], (std::vector<std::string>{"ITEM_MIRROR", "0", "0", "0"}));
    EXPECT_EQ(hintSounds(), 1);
    EXPECT_EQ(h.node(slot("hintHintTexts", 0)).text, "1.？？？？？");
    EXPECT_EQ(h.node(slot("hintHintTexts", 1)).text, "2.？？？？？");
    EXPECT_EQ(h.node(slot("hintHintTexts", 2)).text, "3." + Const::retHintStr("ITEM_FISH", 2));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.node(slot("hintLockImgs", i)).shown, i != 2) << i;
        EXPECT_EQ(h.node(slot("hintLockBtns", i)).shown, i != 2) << i;
    }
    // The new hint comes up from the dim colour to white.
    EXPECT_NE(h.node(slot("hintHintTexts", 2)).color, (Color{1, 1, 1, 1}));
    h.wait(1.6);
    EXPECT_EQ(h.node(slot("hintHintTexts", 2)).color, (Color{1, 1, 1, 1}));

    // The finished video closed itself at its reward, so the unlock was seen; a new one loads and
    // nothing more is unlocked.
    EXPECT_FALSE(h.canPress("AD_CLOSE"));
    h.wait(1.1);
    EXPECT_TRUE(g->hintWin.rewardedAd->isLoaded());
    EXPECT_EQ(h.store().getString("DATA_HINT_1", ""), "0,0,1");
    // Counts from the read at the unlock onwards, so a second reward for the same video would show
    // up here.
    EXPECT_EQ(hintSounds(), 0);
}

TEST_F(HintUnlock, TheLiarsHintGoesToItsOwnRecord) {
    // The list is the letter (ending 7) and then the liar, so one press of the right arrow reaches
    // the liar.
    h.store().setString("DATA_CLEAR_INFO", "1,1,1,1,1,1,1,0,1");
    h.store().setString("DATA_HINT_LIER", "0,0,1");
    start();
    ask(1, 1);
    ASSERT_EQ(h.node("hintTitleText").text, "ヒント：うそつきを探せ");
    h.press("CONFIRM_OK");
    h.wait(5.1);
    // Hint 1 is added to the stored "0,0,1" and the third flag is kept, giving "1,0,1".
    EXPECT_EQ(h.store().getString("DATA_HINT_LIER", ""), "1,0,1");
    auto& mem = dynamic_cast<MemorySaveStore&>(h.store());
    // The liar has no ending number, so the unlock must write neither a key made from -1 nor the
    // record of the letter beside it.
    EXPECT_FALSE(mem.has("DATA_HINT_-1"));
    EXPECT_FALSE(mem.has("DATA_HINT_7"));
    EXPECT_EQ(h.node(slot("hintHintTexts", 0)).text, "1." + Const::retHintStr("LIER", 0));
}

TEST_F(HintUnlock, ClosingTheVideoEarlyUnlocksNothingAndLoadsANewOne) {
    start();
    ask(2);
    h.press("CONFIRM_OK");
    h.wait(3);
    h.sounds();
    h.press("AD_CLOSE");
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(countAdEvents(ev, "closed"), 1);
    // Closing asks for the next video at once, but that load takes 1 s, so nothing is loaded yet
    // on the next line.
    EXPECT_EQ(countAdEvents(ev, "load"), 1);
    EXPECT_FALSE(g->hintWin.rewardedAd->isLoaded());
    h.wait(1.1);
    EXPECT_TRUE(g->hintWin.rewardedAd->isLoaded());

    // By now 9.1 s have passed since the video began, well beyond its 5 s, so a reward still
    // pending from the closed video would have arrived.
    h.wait(5);
    ev = h.events();
    EXPECT_EQ(countAdEvents(ev, "reward"), 0);
    EXPECT_EQ(countSounds(ev, SoundMgr::GAME_HINT), 0);
    EXPECT_FALSE(dynamic_cast<MemorySaveStore&>(h.store()).has("DATA_HINT_0"));
    EXPECT_EQ(h.node(slot("hintHintTexts", 1)).text, "2.？？？？？");
    EXPECT_TRUE(h.node(slot("hintLockBtns", 1)).shown);
}

TEST_F(HintUnlock, OfflineTheConfirmWaitsUntilARetriedLoadSucceeds) {
    // The network goes before start(), so the scene's first load fails and no video is at hand
    // when the dialog opens.
    h.run("net off");
    start();
    ask(1);
    EXPECT_TRUE(h.node("winConfirmObj").shown);
    EXPECT_TRUE(waiting());
    EXPECT_FALSE(h.canPress("CONFIRM_OK"));

    // Still offline: the reachability test every 2 s asks for no video.
    h.wait(4.1);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(countAdEvents(h.events(), "load"), 0);

    // Back online: the next retry (at most 2 s away) asks again, and the video takes 1 s to load.
    h.run("net on");
    // Even a retry made at once would still be loading after 0.5 s, because a load takes 1 s.
    h.wait(0.5);
    EXPECT_TRUE(waiting());
    // 3.1 s have now passed since the network returned, which covers the longest case of 2 s to
    // the retry and 1 s to load.
    h.wait(2.6);
    EXPECT_TRUE(ready());
    EXPECT_EQ(countAdEvents(h.events(), "loaded"), 1);

    h.press("CONFIRM_OK");
    h.wait(5.1);
    EXPECT_EQ(h.store().getString("DATA_HINT_0", ""), "1,0,0");
}

TEST_F(HintUnlock, ALoadedVideoWithTheNetworkGoneOnlyClosesTheConfirm) {
    start();
    // start() waits 4.1 s, longer than the 1 s load. The dialog therefore waits below because of
    // the network alone, not for want of a video.
    ASSERT_TRUE(g->hintWin.rewardedAd->isLoaded());
    h.run("net off");
    ask(1);
    EXPECT_TRUE(waiting());
    // The OK button is hidden; its command, should it still arrive, only closes the dialog.
    h.events();
    // Sent straight to the controller, since the button cannot be pressed while it is hidden.
    g->pushBtn("CONFIRM_OK");
    EXPECT_FALSE(h.node("winConfirmObj").shown);
    // Runs for longer than a whole video, so one that had started unseen would have earned its
    // reward by now.
    h.wait(5.1);
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(countAdEvents(ev, "show"), 0);
    EXPECT_TRUE(std::none_of(ev.begin(), ev.end(), [](const nlohmann::json& e) { return e["type"] == "sound"; }));
    EXPECT_FALSE(dynamic_cast<MemorySaveStore&>(h.store()).has("DATA_HINT_0"));
}

TEST_F(HintUnlock, CancelOnlyClosesTheConfirm) {
    start();
    ask(1);
    h.events();
    h.press("CONFIRM_CANCEL");
    std::vector<nlohmann::json> ev = h.events();
    // Cancel clicks, unlike an OK that starts a video, and the hint window stays open behind the
    // dialog.
    EXPECT_EQ(countSounds(ev, SoundMgr::GAME_CLICK), 1);
    EXPECT_EQ(countAdEvents(ev, "show"), 0);
    EXPECT_FALSE(h.node("winConfirmObj").shown);
    EXPECT_TRUE(h.node("winHintObj").shown);
}

}  // namespace
