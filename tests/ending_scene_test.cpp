// The ending scene's start and result panel: the clear record it marks, the missing count it shows,
// and the result panel's buttons (back to the title, the links, the share).
#include <string>
#include <vector>

#include "ending_harness.h"
#include "engine/node.h"

namespace {

// One field for each of the nine endings, in the order of the indexes in kItems.
constexpr const char* kAllClear = "1,1,1,1,1,1,1,1,1";

// A stored record with a held item, and the record and panel texts that must come out of them.
struct ClearCase {
    const char* name;
    const char* item;
    const char* before;  // "" : the key is missing
    const char* after;
    // Judged from the record as it was before this ending was marked in it: false only if the held
    // item's field already read as 1.
    bool firstTime;
    const char* remainText;
};

// The count is taken after marking. With the fish, field 1 of "1,0,0,0,0,0,0,0,0" turns to 1,
// which leaves seven zeros and so 残り7つ. At no zeros the text changes to the completion message.
const std::vector<ClearCase> kClearCases{
    {"first ending ever, empty store", "ITEM_NONE", "", "1,0,0,0,0,0,0,0,0", true, "コンプリートまで残り8つ"},
    {"a second ending", "ITEM_FISH", "1,0,0,0,0,0,0,0,0", "1,1,0,0,0,0,0,0,0", true, "コンプリートまで残り7つ"},
    {"an ending seen before", "ITEM_FISH", "1,1,0,0,0,0,0,0,0", "1,1,0,0,0,0,0,0,0", false, "コンプリートまで残り7つ"},
    {"others copied as read", "ITEM_PHONE_LOCK", "0,1,0,1,0,1,0,1,0", "0,1,1,1,0,1,0,1,0", true,
     "コンプリートまで残り4つ"},
    {"the last one missing", "ITEM_MIRROR", "1,1,1,1,1,1,1,1,0", kAllClear, true, "コンプリート達成!"},
    {"replayed after completion", "ITEM_MONEY", kAllClear, kAllClear, false, "コンプリート達成!"},
    // Records the game never writes: a damaged field reads as not reached (as its default, everywhere),
    // so does a "2", and a short record gets its missing endings as not reached.
    {"a damaged field", "ITEM_LETTER", "1,x,1,1,1,1,1,0,1", "1,0,1,1,1,1,1,1,1", true, "コンプリートまで残り1つ"},
    {"a 2 is not reached", "ITEM_FISH", "1,2,1,1,1,1,1,1,1", kAllClear, true, "コンプリート達成!"},
    {"a 2 for the held item", "ITEM_NONE", "2,1,1,1,1,1,1,1,0", "1,1,1,1,1,1,1,1,0", true, "コンプリートまで残り1つ"},
    {"a short record", "ITEM_NONE", "1,1", "1,1,0,0,0,0,0,0,0", false, "コンプリートまで残り7つ"},
};

TEST(EndingScene, MarksItsEndingAndCountsTheMissingOnes) {
    for (const ClearCase& c : kClearCases) {
        SCOPED_TRACE(c.name);
        EndingHarness h;
        h.start(c.item, c.before);
        // Written at once, before the alien has even arrived.
        EXPECT_EQ(h.store().getString(SaveKeys::DATA_CLEAR_INFO, ""), c.after);
        EXPECT_EQ(h.node("lClearText").text, c.firstTime ? "エンディング獲得" : "エンディング獲得済み");
        EXPECT_EQ(h.node("lClearRemainText").text, c.remainText);
        // Taken from the expected text rather than a column of its own; the share button and the
        // shifted text must go together with the completion message.
        const bool complete = std::string(c.remainText) == "コンプリート達成!";
        EXPECT_EQ(h.node("lTweetBtn").shown, complete);
        EXPECT_FLOAT_EQ(h.node("lClearRemainText").pos.x, complete ? -100.0f : 0.0f);
    }
}

// A held item with the number of its ending and the title that the result panel gives it.
struct ItemCase {
    const char* item;
    // Picks the item's picture in itemSps. The clear record uses the same order: the fish is 1 and
    // marks the second field.
    int index;
    const char* title;
};

const std::vector<ItemCase> kItems{
    {"ITEM_NONE", 0, "丸腰"},
    {"ITEM_FISH", 1, "救世主は活きがいい"},
    {"ITEM_PHONE_LOCK", 2, "二兎を追う者は一兎をも得ず"},
    {"ITEM_PHONE_UNLOCK", 3, "激撮！スクープゲット！"},
    {"ITEM_MONEY", 4, "価値は人それぞれ"},
    {"ITEM_WEAPON", 5, "先入観"},
    {"ITEM_FLOWER", 6, "歓迎"},
    {"ITEM_LETTER", 7, "ファインプレー"},
    {"ITEM_MIRROR", 8, "井の中の宇宙人"},
};

TEST(EndingScene, StartsWithTheHeldItemAndEverythingStillHidden) {
    for (const ItemCase& c : kItems) {
        SCOPED_TRACE(c.item);
        EndingHarness h;
        EndingMgr& m = h.start(c.item);
        EXPECT_EQ(m.itemName, c.item);
        const std::string picture = m.itemSps[static_cast<size_t>(c.index)];
        EXPECT_EQ(h.node("itemImg").picture, picture);
        EXPECT_EQ(h.node("lItemImg").picture, picture);
        EXPECT_EQ(h.node("lClearTitleText").text, c.title);
        // White with alpha 0: the text is already in place and only its colour has to fade in
        // later. The two red texts below start transparent in the same way.
        EXPECT_EQ(h.node("lClearTitleText").color, (Color{1, 1, 1, 0}));
        EXPECT_EQ(h.node("lClearText").color, Colors::ClearDeepRed);
        EXPECT_EQ(h.node("lClearRemainText").color, Colors::ClearDeepRed);
        EXPECT_FALSE(h.shown("lastObj"));
        EXPECT_FALSE(h.node("lBtnObj").shown);
        // The alien waits at its full start height, from which the arrival brings it down to 0.
        EXPECT_EQ(h.node("grayImg").pos, (Vec2{0, m.stage.grayHeight}));
        EXPECT_FALSE(h.node("lightImg").shown);
        EXPECT_EQ(h.node("lightImg").picture, m.stage.lightSps[0]);
        EXPECT_EQ(h.node("serifBgImg").color, m.speech.clWa);
        EXPECT_EQ(h.node("serifNameText").text, "");
        EXPECT_EQ(h.node("serifMessageText").text, "");
        EXPECT_FALSE(h.node("serifSkipBtnObj").shown);
        EXPECT_FALSE(h.node("serifNextBtnObj").shown);
        // -1 stands for no page yet; the first page sets it to 0.
        EXPECT_EQ(m.speech.messageIndex, -1);
        EXPECT_TRUE(h.sounds().empty()) << "nothing plays before the ship";
        // Loading the ending is the only scene change, so nothing has led on to another scene by
        // itself.
        EXPECT_EQ(h.eventsOf("scene").size(), 1u);
    }
}

TEST(EndingScene, AHeldItemTheGameNeverWroteCountsAsHoldingNothing) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_UNKNOWN");
    EXPECT_EQ(m.itemName, "ITEM_NONE");
    // The fallback reaches the record as well: the ending without an item is marked in the first
    // field, and no other field changes.
    EXPECT_EQ(h.store().getString(SaveKeys::DATA_CLEAR_INFO, ""), "1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(h.node("lClearTitleText").text, "丸腰");
}

TEST(EndingScene, ReturnToTheTitleStoresGetadThenFadesToBlackInOneSecond) {
    EndingHarness h;
    h.start("ITEM_MONEY");
    h.playToResult();
    h.clearLog();
    EXPECT_TRUE(h.press("END_TITLE"));
    // No frame has run since the press, so the value is there even if the game is closed during
    // the fade.
    EXPECT_EQ(h.store().getInt(SaveKeys::GETAD, 0), 1) << "stored before the fade starts";
    ASSERT_EQ(h.sounds().size(), 1u);
    EXPECT_EQ(h.sounds()[0].index, SoundMgr::END_CLICK);
    EXPECT_TRUE(h.shown("fadeImg"));
    // The fade picture must block a second press, which would otherwise start the return again.
    EXPECT_FALSE(h.press("END_TITLE")) << "the fade covers the buttons";
    h.wait(0.5);
    EXPECT_GT(h.node("fadeImg").color.a, 0.3f);
    EXPECT_LT(h.node("fadeImg").color.a, 1.0f);
    EXPECT_EQ(h.app.sceneName(), "EndingScene");
    // The title scene may still be on its way in this tree: its load, or the error naming its file.
    try {
        // Together with the half second above this makes 63 frames, three more than the one-second
        // fade, so the scene change is due within this wait.
        h.wait(0.55);
        EXPECT_EQ(h.app.sceneName(), "TitleScene");
    } catch (const SceneError& e) {
        // Only an error that names the title's own file is accepted; any other scene error still
        // fails the test.
        EXPECT_NE(std::string(e.what()).find("title.json"), std::string::npos) << e.what();
    }
}

TEST(EndingScene, LinksOpenTheirPageThenClick) {
    const struct {
        const char* action;
        const char* setting;
    } links[] = {{"END_REVIEW", "URL_REVIEW"}, {"END_APP", "URL_OTHER_APP"}, {"END_OTHER", "URL_MAKER_PAGE"}};
    EndingHarness h;
    // Each address is built from the name of its setting, so a button that opened another button's
    // page would be noticed.
    for (const auto& l : links) h.app.configureSetting(l.setting, std::string("https://") + l.setting + ".test/");
    h.start("ITEM_MONEY");
    h.playToResult();
    for (const auto& l : links) {
        SCOPED_TRACE(l.action);
        h.clearLog();
        EXPECT_TRUE(h.press(l.action));
        // Exactly two events, in this order: the page is opened first and the click follows. It is
        // an ASSERT because both entries are read below.
        ASSERT_EQ(h.log.size(), 2u);
        EXPECT_EQ(h.log[0]["type"], "url");
        EXPECT_EQ(h.log[0]["url"], std::string("https://") + l.setting + ".test/");
        EXPECT_EQ(h.log[1]["type"], "sound");
        EXPECT_EQ(h.log[1]["index"], SoundMgr::END_CLICK);
    }
    EXPECT_EQ(h.app.sceneName(), "EndingScene");
}

// A link nobody configured has no button; the ones left close up, centred.
TEST(EndingScene, OnlyConfiguredLinksHaveButtons) {
    const struct {
        const char* configured;
        std::vector<const char*> shown;
    } cases[] = {
        {nullptr, {}},
        {"URL_MAKER_PAGE", {"END_OTHER"}},
        {"URL_REVIEW", {"END_REVIEW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured ? c.configured : "nothing configured");
        EndingHarness h;
        if (c.configured) h.app.configureSetting(c.configured, "https://studio.test/");
        h.start("ITEM_MONEY");
        h.playToResult();
        for (const char* action : {"END_REVIEW", "END_APP", "END_OTHER"}) {
            // The searched value is a std::string so that the texts are compared; two const char
            // pointers would be compared by address.
            const bool expected = std::find(c.shown.begin(), c.shown.end(), std::string(action)) != c.shown.end();
            // press returns false for a button that is not there, so the same call checks both the
            // present and the missing links.
            EXPECT_EQ(h.press(action), expected) << action;
        }
        for (const auto& b : h.node("lLinkRowObj").children) {
            // Hidden buttons stay among the row's children, and their positions do not matter
            // here.
            if (!b->shown) continue;
            EXPECT_NEAR(b->pos.x, 0, 0.01f) << "a lone button stands in the middle";
        }
        // Comes last because it starts the fade, which covers the other buttons. It also shows
        // that the way back does not depend on any link.
        EXPECT_TRUE(h.press("END_TITLE"));
    }
}

TEST(EndingScene, ShareOnlyOnceCompleteAndAFrameAfterTheTap) {
    EndingHarness h;
    // Only field 5, the weapon's own, is missing, so starting this ending completes the record and
    // brings up the share button.
    h.start("ITEM_WEAPON", "1,1,1,1,1,0,1,1,1");
    h.playToResult();
    EXPECT_TRUE(h.shown("lTweetBtn"));
    h.clearLog();
    EXPECT_TRUE(h.press("END_TWEET"));
    EXPECT_TRUE(h.log.empty()) << "no click, and the sheet waits a frame";
    // The share goes out during the frame after the tap, so this one frame must be enough to log
    // it.
    h.frame();
    auto shares = h.eventsOf("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["text"],
              "エンディングコンプリート達成！無料スマホ探索アドベンチャーアプリ「ミルテカ ホシフル」" +
                  h.app.settings()["SHARE_LINK"].get<std::string>());
    // The link is already at the end of the text, so the field of its own stays empty.
    EXPECT_EQ(shares[0]["link"], "");
    EXPECT_EQ(shares[0]["image"], h.platform.dataDir().string() + "/icon.png");
    EXPECT_TRUE(h.sounds().empty());

    // A second harness has a fresh store: only the weapon's ending is marked and eight are
    // missing.
    EndingHarness first;
    first.start("ITEM_WEAPON");
    first.playToResult();
    EXPECT_FALSE(first.press("END_TWEET")) << "no share button while endings are missing";
}

TEST(EndingScene, UnknownCommandsDoNothing) {
    // Asked of the class itself, so no scene has to be loaded for these three checks.
    EXPECT_FALSE(EndingMgr::acceptsAction("MESS_NEXT"));
    EXPECT_FALSE(EndingMgr::acceptsAction("BACK")) << "page words are not buttons";
    EXPECT_TRUE(EndingMgr::acceptsAction("END_TWEET"));
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_NONE");
    h.clearLog();
    // Calls the manager directly and not through press, so that its own handling of unknown words
    // is tested.
    m.pushBtn("END");
    m.pushBtn("FOO");
    // Direct calls do not collect events as press and frame do. Without this the log would be
    // empty whatever the calls had done.
    h.collect();
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(m.speech.messageIndex, -1);
}

TEST(EndingScene, SoundTestPlaysEvenWithSoundOff) {
    EndingHarness h;
    // Set before the scene starts, so the arrival is played with sound off too.
    h.store().setInt(SaveKeys::SOUND, 0);
    EndingMgr& m = h.start("ITEM_MONEY");
    h.playToResult();
    // The log has not been cleared since the start, so this covers the arrival, the whole talk and
    // the opening of the result panel.
    EXPECT_TRUE(h.sounds().empty()) << "sound is off";
    m.testIndex = SoundMgr::END_ATTACK;
    m.testVol = 0.25f;
    // Plays the sound chosen by testIndex at the volume in testVol, whatever the sound setting
    // says.
    m.test();
    h.collect();
    ASSERT_EQ(h.sounds().size(), 1u);
    EXPECT_EQ(h.sounds()[0].index, SoundMgr::END_ATTACK);
    EXPECT_NEAR(h.sounds()[0].volume, 0.25, 1e-6);
}

}  // namespace
