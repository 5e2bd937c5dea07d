// A desktop players' build: no banner, the hints a video would unlock open at once, and the review
// link goes to the project's page. The phone's behaviour is what every other test of these scenes sees.
#include "data/const.h"
#include "ending_harness.h"
#include "game_harness.h"
#include "title_harness.h"

namespace {

// Each event must carry a "type" key, since nlohmann's const operator[] does not add a missing
// one.
int countType(const std::vector<nlohmann::json>& events, const std::string& type) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const nlohmann::json& e) { return e["type"] == type; }));
}

// Reads the value back from the app, so the checks compare an opened link with what the app holds.
// A setting that is not a string makes get throw.
std::string settingOf(const App& app, const char* key) { return app.settings()[key].get<std::string>(); }

}  // namespace

TEST(DesktopPlayers, TheTitleShowsNoBannerAndItsReviewLinkIsTheProjectsPage) {
    TitleHarness h;
    // The build's kind and both addresses are set before start(), so the scene has them from its
    // first frame.
    h.app.setDesktopPlayers(true);
    h.app.configureSetting("URL_REVIEW", "https://store.test/hoshifuru");
    h.app.configureSetting("URL_MAKER_PAGE", "https://studio.test/");
    h.start();
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(countType(ev, "banner"), 0) << "not even on the very first start";
    // A hidden banner node passes, and so does an overlay with no such node.
    forEachNode(h.app.overlay(), [](Node& n) { EXPECT_FALSE(n.name == "adBannerObj" && n.shown); });
    EXPECT_EQ(h.store().getString("DATA_HINT_0", ""), "1,0,0") << "the rest of the start is the phone's";

    h.press("APP_REVIEW");
    ev = h.eventsOf("url");
    // Stops the test here if no link was opened, because the next lines index the list.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["url"], settingOf(h.app, "URL_MAKER_PAGE"));
    EXPECT_NE(ev[0]["url"], settingOf(h.app, "URL_REVIEW"));
}

TEST(DesktopPlayers, WithoutAProjectPageThereIsNoReviewButton) {
    TitleHarness h;
    h.app.setDesktopPlayers(true);
    h.app.configureSetting("URL_REVIEW", "https://store.test/hoshifuru");  // a phone store's: no use here
    h.start();
    EXPECT_FALSE(h.canPress("APP_REVIEW"));
}

TEST(DesktopPlayers, AGalleryRowOpensAtOnceWithoutAVideo) {
    TitleHarness h;
    h.app.setDesktopPlayers(true);
    h.start();
    h.press("ENDING");
    // Drops the events of opening the gallery, so the count below covers the row's press alone.
    h.events();
    h.press("row:7");
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(countAdEvents(ev, "show"), 0);
    EXPECT_FALSE(h.node("eHintWindowObj").shown) << "no offer of a video";
    EXPECT_EQ(h.store().getString("DATA_HINT_7", ""), "1,0,0");
    EXPECT_FALSE(h.node(TitleHarness::row(7, "rowBtnObj")).shown);
    EXPECT_EQ(h.node(TitleHarness::row(7, "itemText")).text, "必要アイテム :" + Const::retItemInfo("ITEM_LETTER")[0]);
    EXPECT_TRUE(h.node(TitleHarness::row(6, "rowBtnObj")).shown) << "only the row asked for";
    // The key must be absent, so a neighbour's row saved as "0,0,0" would fail too.
    EXPECT_FALSE(h.store().has("DATA_HINT_6"));
}

TEST(DesktopPlayers, AHintOpensAtOnceWithoutTheVideoConfirm) {
    GameHarness h;
    h.app.setDesktopPlayers(true);
    // Stored before start(), so that the scene finds these clear flags when it loads.
    h.store().setString("DATA_CLEAR_INFO", "1,0,1,1,1,1,1,1,0");
    GameMgr& g = h.start();
    h.press("HINT");
    h.press("HINT_RIGHT");  // the mirror's entry
    h.events();
    h.press("HINT_OPEN2");
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_FALSE(h.node("winConfirmObj").shown);
    EXPECT_EQ(countAdEvents(ev, "show"), 0);
    // The mirror is second in the hint window's list but number 8 in the store. Saving under the
    // list's index would write DATA_HINT_1, which the next check rules out.
    EXPECT_EQ(h.store().getString("DATA_HINT_8", ""), "0,1,0");
    EXPECT_FALSE(h.store().has("DATA_HINT_1"));
    // The window's own copy must change along with the store: the item's name, then the same three
    // flags.
    EXPECT_EQ(g.hintWin.allHintList[1], (std::vector<std::string>{"ITEM_MIRROR", "0", "1", "0"}));
    // Hint numbers on screen count from 1 and retHintStr's from 0, so the second hint is "2." with
    // index 1.
    EXPECT_EQ(h.node("hintHintTexts[1]").text, "2." + Const::retHintStr("ITEM_MIRROR", 1));
    EXPECT_FALSE(h.node("hintLockBtns[1]").shown);
    EXPECT_TRUE(h.node("hintLockBtns[0]").shown);
}

TEST(DesktopPlayers, TheEndingsReviewLinkIsTheProjectsPage) {
    EndingHarness h;
    h.app.setDesktopPlayers(true);
    h.app.configureSetting("URL_MAKER_PAGE", "https://studio.test/");
    h.start("ITEM_MONEY");
    h.playToResult();
    // Without this, log[0] would be an event of the ending's playback and not of the press.
    h.clearLog();
    EXPECT_TRUE(h.press("END_REVIEW"));
    ASSERT_FALSE(h.log.empty());
    EXPECT_EQ(h.log[0]["type"], "url");
    EXPECT_EQ(h.log[0]["url"], settingOf(h.app, "URL_MAKER_PAGE"));
}
