// The title scene: its start (share picture, banner, the free first hint, the fade-in), the new run,
// the reset, the rules pages, links and share, and the rewarded video's loading and retries, on the
// virtual clock with the simulated ad service.
#include <fstream>
#include <iterator>

#include "data/const.h"
#include "scenes/game/game_mgr.h"
#include "small_disk.h"
#include "title_harness.h"

namespace {

// A file that is missing or cannot be opened comes back as an empty string, not as an error. Two
// missing files would therefore compare equal, which is why the first-launch test checks that the
// shipped picture is not empty before comparing.
std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each event must carry a "type" key: the lookup goes through a const reference, and nlohmann's
// const operator[] does not add a missing key.
int countType(const std::vector<nlohmann::json>& ev, const char* type) {
    return static_cast<int>(
        std::count_if(ev.begin(), ev.end(), [&](const nlohmann::json& e) { return e["type"] == type; }));
}

// Every key a run or the title may write, set to something other than its default.
void fillEveryKey(SaveStore& s) {
    s.setString("DATA_FLG", "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    s.setString("DATA_ITEM", "3,1,0,0,0,0,0,0,0");
    s.setString("DATA_HAVING_ITEM", "ITEM_FISH");
    s.setString("DATA_PLACE_INDEX", "1,0,0,0,0,0,0,1,0");
    s.setInt("DATA_LIER", 1);
    s.setString("DATA_CLEAR_INFO", "1,1,0,0,0,0,0,0,0");
    // Hint 0 is set to a record that the title's start leaves alone. Finding "1,0,0" there after a
    // reset thus shows that the old record was erased before the seeding.
    for (int i = 0; i < 9; ++i) s.setString("DATA_HINT_" + std::to_string(i), "0,1,0");
    s.setString("DATA_HINT_LIER", "1,1,0");
    // This mutes the game, so a test that fills every key and then checks sounds has to set SOUND
    // back to 1 before it starts the scene.
    s.setInt("SOUND", 0);
    s.setInt("TEXT_SPEED", 3);
    // With 1 here the start takes itself for a return from a run and asks for no banner. A banner
    // after a reset therefore shows that this key went too.
    s.setInt("GETAD", 1);
    s.setInt("MOVE", 1);
}

}  // namespace

TEST(TitleStart, FirstLaunchCopiesTheSharePictureSeedsTheFirstHintAndAsksForTheBanner) {
    TitleHarness h;
    // The fade-in is not waited out, so the checks up to the first wait see what loading the scene
    // does by itself.
    h.start(false);
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(h.store().getInt("MOVE", 0), 1);
    EXPECT_EQ(h.store().getString("DATA_HINT_0", ""), "1,0,0");
    EXPECT_EQ(countType(ev, "banner"), 1);
    EXPECT_EQ(countAdEvents(ev, "load"), 1);
    // The start resets GETAD when it finds the key but does not create it, so a first launch
    // leaves it missing.
    EXPECT_FALSE(h.store().has("GETAD"));

    // The picture lands in the data folder once the copy's request has finished.
    h.wait(0.05);
    std::string shipped = fileBytes(h.app.assetsDir() / "icon.png");
    // Without this stop, a shipped picture that could not be read would match a copy that was
    // never made, both being empty.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(fileBytes(h.dataDir / "icon.png"), shipped);
    // ... and the next start does not copy it again.
    std::filesystem::remove(h.dataDir / "icon.png");
    // The save store lives on across this reload, so the scene starts with the keys its first
    // start wrote. The copy was removed by hand just before, so a second copy would show up as a
    // new file.
    h.app.loadScene("TitleScene");
    h.wait(0.1);
    EXPECT_FALSE(std::filesystem::exists(h.dataDir / "icon.png"));
}

// On a full disk the share picture is whole or not there at all, never a part of it that stays.
TEST(TitleStart, OnAFullDiskTheSharePictureIsWholeOrNotThere) {
    TitleHarness h;
    // The small disk takes the harness's data folder, so it is made after the harness and before
    // the scene starts copying. Being declared later, it is also destroyed first, while the
    // harness still exists. Where it cannot be set up, it reports an error and the test is
    // skipped.
    SmallDisk disk(h.dataDir, "16k");
    if (!disk.error.empty()) GTEST_SKIP() << disk.error;
    h.start(false);
    h.wait(0.05);
    EXPECT_FALSE(std::filesystem::exists(h.dataDir / "icon.png")) << fileBytes(h.dataDir / "icon.png").size() << " bytes";
    // Checking for an empty folder also catches a partial copy left under another name, which the
    // check for icon.png would miss.
    EXPECT_TRUE(std::filesystem::is_empty(h.dataDir)) << "nothing half-written is left";
}

TEST(TitleStart, BannerOnlyWhenNotComingBackFromAnotherScene) {
    struct Case {
        const char* name;
        // An empty optional leaves the key unwritten, which is a different case from a stored 0
        // even though both ask for a banner.
        std::optional<int> getad;
        int banners;
    };
    for (const Case& c : {Case{"first launch", std::nullopt, 1}, Case{"GETAD 0", 0, 1},
                          Case{"back from a run", 1, 0}}) {
        SCOPED_TRACE(c.name);
        TitleHarness h;
        if (c.getad) h.store().setInt("GETAD", *c.getad);
        h.start();
        EXPECT_EQ(countType(h.events(), "banner"), c.banners);
        // The -1 is the default handed to getInt, so it stands for "still missing". A key that was
        // there must read 0 afterwards, whether it held 0 or 1, so that the next start asks for a
        // banner again.
        EXPECT_EQ(h.store().getInt("GETAD", -1), c.getad ? 0 : -1);
        // The banner's place on the screen is visible in all three cases, also when no banner was
        // asked for.
        EXPECT_TRUE(h.node("adImg").visible());
    }
}

TEST(TitleStart, OnlyAnUntouchedFirstHintRecordIsSeeded) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
        {std::nullopt, "1,0,0"}, {"0,0,0", "1,0,0"}, {"0,1,0", "0,1,0"},
        {"0,0,1", "0,0,1"},      {"1,1,1", "1,1,1"}, {"0,0,0,", "1,0,0"},
        {"x,x,x", "1,0,0"},      {"0,2,0", "1,0,0"}};  // a record that reads as all locked
    // A part that is not a plain 1 counts as locked, so "x,x,x" and "0,2,0" are replaced just like
    // "0,0,0", and a trailing comma changes nothing. A single 1 in any position is enough to keep
    // the record as it was.
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before.value_or("(missing)"));
        TitleHarness h;
        if (before) h.store().setString("DATA_HINT_0", *before);
        // The seeding happens while the scene loads, so the fade need not be waited out before
        // reading the record.
        h.start(false);
        EXPECT_EQ(h.store().getString("DATA_HINT_0", ""), after);
    }
}

TEST(TitleStart, FadesInFromBlackOverOneSecondThenLetsTapsThrough) {
    TitleHarness h;
    h.start(false);
    EXPECT_TRUE(h.node("fadeImg").shown);
    EXPECT_EQ(h.node("fadeImg").color, (Color{0, 0, 0, 1}));
    // The button is already there under the black picture, but the picture takes the taps until it
    // is hidden.
    EXPECT_FALSE(h.canPress("HOWTO"));
    h.wait(0.5);
    EXPECT_TRUE(h.node("fadeImg").shown);
    EXPECT_GT(h.node("fadeImg").color.a, 0.0f);
    EXPECT_LT(h.node("fadeImg").color.a, 1.0f);
    // Together with the 0.5 s above this makes 1.05 s, just past the end of the one-second fade,
    // when the picture must be hidden and not merely transparent.
    h.wait(0.55);
    EXPECT_FALSE(h.node("fadeImg").shown);
    EXPECT_TRUE(h.node("mainObj").shown);
    EXPECT_FALSE(h.node("endingObj").shown);
    EXPECT_FALSE(h.node("winHowtoObj").shown);
    EXPECT_FALSE(h.node("eHintWindowObj").shown);
    EXPECT_TRUE(h.canPress("HOWTO"));
}

TEST(TitleStart, FitsTallAndWideScreens) {
    struct Case {
        int w, h;
        float canvasH;
    };
    // The canvas is 640 units wide and its height follows the screen's shape, but not below 1136.
    // A 1080x2160 screen has 1.6875 pixels to a unit, so 2160 / 1.6875 = 1280. A 1536x2048 screen
    // would give 2048 / 2.4 = 853 and is held at 1136.
    for (const Case& c : {Case{720, 1280, 1280.0f / (720.0f / 640.0f)}, Case{1080, 2160, 1280}, Case{1536, 2048, 1136}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TitleHarness h;
        h.app.setFit(ScreenFit::forSafeArea(c.w, c.h));
        TitleMgr& t = h.start();
        EXPECT_FLOAT_EQ(t.canvasSize.y, c.canvasH);
        // Positions count from the middle of the canvas with y growing upwards, so the footer
        // keeps 170 units from the bottom edge and the gallery 200 from the top. At a height of
        // 1280 that is -640 + 170 = -470 and 640 - 200 = 440.
        EXPECT_FLOAT_EQ(h.node("footerObj").pos.y, -c.canvasH * 0.5f + 170);
        EXPECT_FLOAT_EQ(h.node("endingScrollObj").pos.y, c.canvasH * 0.5f - 200);
        // The background is scaled from the 1136 base height so that it still fills a taller
        // canvas: 1280 / 1136 is about 1.127.
        EXPECT_FLOAT_EQ(h.node("mainBgImg").scale.x, c.canvasH / 1136.0f);
        // Every row of the gallery stays reachable above the banner.
        h.press("ENDING");
        for (int i = 0; i < TitleMgr::ROW_COUNT; ++i) {
            if (i == 0) continue;  // the unarmed row shows its item: no button
            // A tap that comes too soon is held off by the tap guard, so each row waits it out
            // first. Otherwise a refusal would say nothing about whether the banner covers the
            // row.
            h.waitOutTapGuard("row:" + std::to_string(i));
            EXPECT_TRUE(h.canPress("row:" + std::to_string(i))) << i;
            // The reveal window has to be put away before the next row has its turn, as it lies
            // over the gallery.
            h.press("HINT_NO");
        }
    }
}

// --- Leaving the title ----------------------------------------------------------------------

TEST(TitleStartButton, ClearsOnlyTheRunRecordsFadesForTwoSecondsAndLoadsTheTown) {
    TitleHarness h;
    fillEveryKey(h.store());
    // The filled store is muted; the start button's sound is checked below, so sound goes back on
    // before the scene reads its settings.
    h.store().setInt("SOUND", 1);
    h.start();
    h.events();
    h.press("START");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::TITLE_START});
    // No time has passed since the press, so the run's records are gone from the moment of the tap
    // and not first when the next scene loads.
    for (const char* gone : {"DATA_FLG", "DATA_ITEM", "DATA_HAVING_ITEM"}) EXPECT_FALSE(h.store().has(gone)) << gone;
    for (const char* kept : {"DATA_PLACE_INDEX", "DATA_LIER", "DATA_CLEAR_INFO", "DATA_HINT_0", "DATA_HINT_8",
                             "DATA_HINT_LIER", "SOUND", "TEXT_SPEED", "GETAD", "MOVE"})
        EXPECT_TRUE(h.store().has(kept)) << kept;
    EXPECT_TRUE(h.node("fadeImg").shown);
    EXPECT_FALSE(h.canPress("ENDING")) << "the fade covers the buttons";

    h.wait(1.0);
    EXPECT_EQ(h.app.sceneName(), "TitleScene");
    float a = h.node("fadeImg").color.a;
    // One of the two seconds has gone by: the black must be past half but not yet full.
    EXPECT_GT(a, 0.5f);
    EXPECT_LT(a, 1.0f);
    // The waits add up to 1.95 s here, with the title still up, and to 2.05 s after the next one.
    // Between them they pin the change of scene to the two-second mark.
    h.wait(0.95);
    EXPECT_EQ(h.app.sceneName(), "TitleScene");
    h.wait(0.1);
    ASSERT_EQ(h.app.sceneName(), "GameScene");
    // A cast to a reference throws std::bad_cast when the controller is of another type, so the
    // test stops here instead of reading a wrong object.
    auto& game = dynamic_cast<GameMgr&>(*h.app.controller());
    EXPECT_EQ(game.havingItemName(), "ITEM_NONE");
    EXPECT_EQ(game.dayCount, 0);
}

TEST(TitleInit, AsksFirstThenErasesEveryKeyAndStartsOverAsOnFirstLaunch) {
    TitleHarness h;
    fillEveryKey(h.store());
    h.store().setInt("SOUND", 1);
    h.start();
    h.events();

    h.press("INIT_ASK");
    EXPECT_TRUE(h.node("winInitObj").shown);
    // Cancelling must leave the save as it was, which the check of DATA_CLEAR_INFO below stands
    // for. Both asking and cancelling click.
    h.press("INIT_CANCEL");
    EXPECT_FALSE(h.node("winInitObj").shown);
    EXPECT_EQ(h.sounds(), (std::vector<int>{SoundMgr::TITLE_CLICK, SoundMgr::TITLE_CLICK}));
    EXPECT_TRUE(h.store().has("DATA_CLEAR_INFO"));

    h.press("INIT_ASK");
    // The click of the second INIT_ASK is thrown away here, so that the count of zero sounds below
    // speaks of INIT alone.
    h.events();
    h.press("INIT");
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(countType(ev, "sound"), 0);
    // The reload belongs to the press itself: the scene event and the new start's banner are
    // already there without any wait, unlike the start button with its two-second fade.
    EXPECT_EQ(countType(ev, "scene"), 1);
    EXPECT_EQ(h.app.sceneName(), "TitleScene");
    // What is left is exactly what a first start writes.
    EXPECT_EQ(countType(ev, "banner"), 1);
    EXPECT_EQ(h.store().getInt("MOVE", 0), 1);
    // The start would have kept the filled "0,1,0", so this value can only come from seeding after
    // the erase.
    EXPECT_EQ(h.store().getString("DATA_HINT_0", ""), "1,0,0");
    for (const char* gone : {"DATA_FLG", "DATA_ITEM", "DATA_HAVING_ITEM", "DATA_PLACE_INDEX", "DATA_LIER",
                             "DATA_CLEAR_INFO", "DATA_HINT_1", "DATA_HINT_8", "DATA_HINT_LIER", "SOUND", "TEXT_SPEED", "GETAD"})
        EXPECT_FALSE(h.store().has(gone)) << gone;
    EXPECT_EQ(h.node("clearCountText").text, "0 / 9");
    // The new start copies the picture again, and the copy needs a few frames to finish: 0.05 s is
    // three of them at 60 a second.
    h.wait(0.05);
    EXPECT_TRUE(std::filesystem::exists(h.dataDir / "icon.png"));
}

// --- Rules, gallery panel, links and share ----------------------------------------------------

TEST(TitleRules, PagesThroughEveryPageAndTheLastNextCloses) {
    TitleHarness h;
    TitleMgr& t = h.start();
    const std::vector<std::string> pages = Const::retHowtoMessage();
    // With at least two pages, HOWTO_NEXT is tried both as a page turn and as the button that
    // closes the window.
    ASSERT_GE(pages.size(), 2u);
    // The second round shows that opening the rules again begins at the first page, not where the
    // last reading ended.
    for (int round = 0; round < 2; ++round) {
        h.sounds();
        h.press("HOWTO");
        EXPECT_EQ(t.rules.howtoIndex, 0);
        EXPECT_TRUE(h.node("winHowtoObj").shown);
        EXPECT_EQ(h.node("howtoText").text, pages[0]);
        // Where the page stands, and what the button does next: 閉じる on the last page.
        const auto expectPage = [&](size_t p) {
            EXPECT_EQ(h.node("howtoPageText").text, std::to_string(p + 1) + " / " + std::to_string(pages.size()));
            EXPECT_EQ(h.node("howtoNextText").text, p + 1 == pages.size() ? "閉じる" : "次へ");
        };
        expectPage(0);
        for (size_t p = 1; p < pages.size(); ++p) {
            h.press("HOWTO_NEXT");
            EXPECT_EQ(h.node("howtoText").text, pages[p]) << p;
            EXPECT_TRUE(h.node("winHowtoObj").shown);
            expectPage(p);
        }
        h.press("HOWTO_NEXT");
        EXPECT_FALSE(h.node("winHowtoObj").shown);
        // One click opens the window, one goes with each turn and one closes it. For three pages
        // that is 1 + 2 + 1 = 4, which is the number of pages plus one.
        EXPECT_EQ(h.sounds(), std::vector<int>(pages.size() + 1, SoundMgr::TITLE_CLICK));
    }
}

TEST(TitleGalleryPanel, OpensOverTheTitleAndClosesBack) {
    TitleHarness h;
    h.start();
    h.sounds();
    h.press("ENDING");
    // The main panel is hidden while the gallery is up, not just covered, and closing the gallery
    // has to show it again.
    EXPECT_FALSE(h.node("mainObj").shown);
    EXPECT_TRUE(h.node("endingObj").shown);
    EXPECT_FALSE(h.canPress("START"));
    h.press("ENDING_CLOSE");
    EXPECT_TRUE(h.node("mainObj").shown);
    EXPECT_FALSE(h.node("endingObj").shown);
    EXPECT_EQ(h.sounds(), (std::vector<int>{SoundMgr::TITLE_CLICK, SoundMgr::TITLE_CLICK}));
}

// Asks the driver to locate the action's button and takes exit code 0 as yes. Unlike press, it
// lets a test expect a button to be absent.
bool reachable(TitleHarness& h, const char* action) { return h.driver.run(std::string("where ") + action).exitCode == 0; }

// The links a release configures; the store page stands for one that was never published.
void configureLinks(App& app) {
    // The tests that use this call it before start(), so the title already finds the links when it
    // builds its row. PRIVACY has no setting here because its page ships with the game.
    app.configureSetting("URL_REVIEW", "https://store.test/hoshifuru");
    app.configureSetting("URL_CREDITS", "credits.html");
    app.configureSetting("SHARE_LINK", "https://hoshifuru.test/");
}

TEST(TitleLinks, ReviewAndPrivacyOpenTheirPagesAndShareWaitsAFrame) {
    TitleHarness h;
    configureLinks(h.app);
    h.store().setString("DATA_CLEAR_INFO", "1,1,1,1,1,1,1,1,1");  // the share is offered once all are reached
    h.start();
    h.events();

    h.press("APP_REVIEW");
    std::vector<nlohmann::json> ev = h.events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0], (nlohmann::json{{"type", "url"}, {"url", "https://store.test/hoshifuru"}}));
    EXPECT_EQ(ev[1]["type"], "sound") << "the click follows the link";
    EXPECT_EQ(ev[1]["index"], SoundMgr::TITLE_CLICK);

    h.press("PRIVACY");
    ev = h.events();
    ASSERT_EQ(ev.size(), 1u) << "no click for the privacy page";
    EXPECT_EQ(ev[0], (nlohmann::json{{"type", "url"}, {"url", "privacy.html"}})) << "the page shipped with the game";

    h.press("CREDITS");
    ev = h.events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0], (nlohmann::json{{"type", "url"}, {"url", "credits.html"}}));

    h.press("test");
    // The action "test" is the share button. Nothing may be sent in the frame of the press; the
    // share event comes one frame later.
    EXPECT_TRUE(h.events().empty());
    h.wait(1.0 / 60);
    ev = h.events();
    ASSERT_EQ(countType(ev, "share"), 1);
    const nlohmann::json& share = *std::find_if(ev.begin(), ev.end(), [](const auto& e) { return e["type"] == "share"; });
    EXPECT_EQ(share["text"], "エンディングコンプリート達成！無料スマホ探索アドベンチャーアプリ「ミルテカ ホシフル」https://hoshifuru.test/");
    // The address is already at the end of the text, so the separate link field stays empty and
    // the address is not given twice.
    EXPECT_EQ(share["link"], "");
    // The shared picture is the copy in the data folder, the one that the start put there, and not
    // the file among the assets.
    EXPECT_EQ(share["image"], (h.dataDir / "icon.png").string());
    EXPECT_EQ(countType(ev, "sound"), 0);
}

// As shipped nothing names a store page or a home page: those buttons are not there, the row closes
// up around the ones left, and a share links to the web page's own address, or to nothing.
TEST(TitleLinks, UnconfiguredLinksShowNoButtonAndTheRowClosesUp) {
    for (bool web : {false, true}) {
        SCOPED_TRACE(web ? "on a web page" : "elsewhere");
        TitleHarness h;
        // The page address is set before the start and serves as the share's link only because
        // SHARE_LINK is not configured in this test.
        if (web) h.platform.setPageAddress("https://games.test/hoshifuru/");
        h.store().setString("DATA_CLEAR_INFO", "1,1,1,1,1,1,1,1,1");
        h.start();
        EXPECT_FALSE(reachable(h, "APP_REVIEW"));
        EXPECT_FALSE(reachable(h, "CREDITS"));
        EXPECT_TRUE(reachable(h, "PRIVACY")) << "the policy ships with the game";
        EXPECT_TRUE(reachable(h, "INIT_ASK"));
        // Both edges begin far beyond the opposite side, so the first button shown replaces them,
        // and they then widen to the outer edges of the row.
        float left = 1e9f, right = -1e9f;
        int shown = 0;
        for (const auto& c : h.node("linkRowObj").children) {
            // A button without a link stays a child of the row and is only hidden, so it has to be
            // left out of the measuring.
            if (!c->shown) continue;
            ++shown;
            const WorldXform w = worldXform(*c);
            left = std::min(left, w.centre.x - w.halfExtent().x);
            right = std::max(right, w.centre.x + w.halfExtent().x);
        }
        EXPECT_EQ(shown, 2);
        // The middle of the row is (left + right) / 2. Comparing the sum with twice the centre
        // says the same without the division.
        EXPECT_NEAR(left + right, 2 * worldXform(h.node("linkRowObj")).centre.x, 0.5f) << "the row is centred";
        // The two buttons left take 396 units from edge to edge, the space between them included.
        // A place kept free for a hidden button would make it more.
        EXPECT_NEAR(right - left, 204 + 180 + 12, 0.5f) << "no gap where the review button was";

        h.events();
        h.press("test");
        h.wait(1.0 / 60);
        std::vector<nlohmann::json> ev = h.eventsOf("share");
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0]["text"], std::string("エンディングコンプリート達成！無料スマホ探索アドベンチャーアプリ「ミルテカ ホシフル」") +
                                     (web ? "https://games.test/hoshifuru/" : ""));
    }
}

// Every link configured: four buttons, still inside the screen.
TEST(TitleLinks, AFullRowFitsTheScreen) {
    TitleHarness h;
    configureLinks(h.app);
    h.start();
    for (const char* b : {"APP_REVIEW", "PRIVACY", "CREDITS", "INIT_ASK"}) EXPECT_TRUE(reachable(h, b)) << b;
    for (const auto& c : h.node("linkRowObj").children) {
        const WorldXform w = worldXform(*c);
        // Half the canvas width of 640 is 320. Taking the absolute centre covers both sides at
        // once: a button centred at -200 with a half width of 100 reaches 300 and fits.
        EXPECT_LE(std::abs(w.centre.x) + w.halfExtent().x, 320) << c->action;
    }
}

// The share text says the endings are complete: the title offers it only when that is true, and
// its notice leaves the buttons readable.
TEST(TitleShare, OfferedOnlyOnceEveryEndingIsReachedAndItsNoticeCoversNoButton) {
    // The middle case is the edge that matters: eight of the nine endings must still not offer the
    // share.
    for (const char* clear : {"0,0,0,0,0,0,0,0,0", "1,1,1,1,1,1,1,1,0", "1,1,1,1,1,1,1,1,1"}) {
        SCOPED_TRACE(clear);
        TitleHarness h;
        h.store().setString("DATA_CLEAR_INFO", clear);
        h.start();
        const bool complete = std::string(clear).find('0') == std::string::npos;
        EXPECT_EQ(h.node("shareBtnObj").visible(), complete);
        EXPECT_EQ(h.node("shareLockedObj").visible(), !complete);
        EXPECT_EQ(h.canPress("test"), complete);
        if (!complete) continue;
        h.wait(0.1);
        const Node& notice = *h.app.overlay().children.front();
        ASSERT_TRUE(notice.visible());
        const WorldXform n = worldXform(notice);
        forEachNode(*h.app.scene()->root, [&](const Node& b) {
            if (!b.isButton() || !b.visible()) return;
            const WorldXform w = worldXform(b);
            // Two boxes are apart when, on at least one axis, their centres are no closer than the
            // sum of their half sizes. With half widths of 100 and 60, centres 160 apart just
            // touch, which still counts as apart.
            const bool apart = std::abs(w.centre.x - n.centre.x) >= w.halfExtent().x + n.halfExtent().x ||
                               std::abs(w.centre.y - n.centre.y) >= w.halfExtent().y + n.halfExtent().y;
            EXPECT_TRUE(apart) << "the notice covers " << b.action;
        });
    }
}

TEST(TitleLinks, SilentWithSoundOff) {
    TitleHarness h;
    configureLinks(h.app);
    h.store().setInt("SOUND", 0);
    h.start();
    h.events();
    // The order matters, as each button must be reachable when its turn comes: ENDING_CLOSE brings
    // the main panel back and INIT_CANCEL closes the question. HOWTO comes last and leaves the
    // rules open for the loop below.
    for (const char* b : {"ENDING", "ENDING_CLOSE", "APP_REVIEW", "CREDITS", "INIT_ASK", "INIT_CANCEL", "HOWTO"}) h.press(b);
    // As many presses as there are pages: all but one turn a page and the last one closes the
    // window, which frees START.
    for (size_t p = 0; p < Const::retHowtoMessage().size(); ++p) h.press("HOWTO_NEXT");
    h.press("START");
    EXPECT_TRUE(h.sounds().empty());
}

// --- The rewarded video behind the reveal window -------------------------------------------------

class TitleVideo : public ::testing::Test {
protected:
    TitleHarness h;
    // Both nodes are checked in each helper, so a window that shows both the waiting sign and the
    // offer, or neither, counts as neither waiting nor ready.
    bool waiting() { return h.node("eHintWaitObj").shown && !h.node("eHintBtnObj").shown; }
    bool ready() { return !h.node("eHintWaitObj").shown && h.node("eHintBtnObj").shown; }
};

TEST_F(TitleVideo, TheOfferAppearsOnceLoadedAndYesBeforeThatOnlyCloses) {
    TitleMgr& t = h.start(false);
    EXPECT_TRUE(waiting());
    // Half a second in, the video is still loading (the fade-in covers the screen, so call directly).
    h.wait(0.5);
    t.pushAction("row:4");
    EXPECT_TRUE(h.node("eHintWindowObj").shown);
    EXPECT_TRUE(waiting());
    h.events();
    // With no video loaded, yes only puts the window away: no video, no click and no reveal.
    // HINT_NO, further down, does click.
    t.pushBtn("HINT_YES");
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_FALSE(h.node("eHintWindowObj").shown);
    EXPECT_EQ(countAdEvents(ev, "show"), 0);
    EXPECT_EQ(countType(ev, "sound"), 0);
    // This brings the time to 1.1 s, when both the simulated load and the fade-in are over, so
    // buttons can be pressed normally from here on.
    h.wait(0.6);
    EXPECT_TRUE(ready());
    EXPECT_TRUE(h.node(TitleHarness::row(4, "rowBtnObj")).shown) << "nothing revealed";
    EXPECT_EQ(h.store().getString("DATA_HINT_4", "none"), "none");
    h.press("ENDING");
    h.press("row:4");
    h.sounds();
    h.press("HINT_NO");
    EXPECT_FALSE(h.node("eHintWindowObj").shown);
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::TITLE_CLICK});
}

TEST_F(TitleVideo, OfflineYesOnlyClosesEvenWithAVideoLoaded) {
    h.start();
    ASSERT_TRUE(ready());
    h.press("ENDING");
    h.press("row:2");
    // The network goes only after the video has loaded and the window is open, so the connection
    // must be looked at when yes is pressed, not just when the video was loaded.
    h.run("net off");
    h.events();
    h.press("HINT_YES");
    EXPECT_EQ(countAdEvents(h.events(), "show"), 0);
    EXPECT_FALSE(h.node("eHintWindowObj").shown);
}

TEST_F(TitleVideo, AFailedLoadIsRetriedEveryTwoSecondsOnceTheNetworkIsBack) {
    h.run("net off");
    h.start(false);
    EXPECT_EQ(countAdEvents(h.events(), "failed_to_load"), 1);
    // The checks at 2 s and 4 s both fall into this wait, and neither may ask for a video while
    // the network is off.
    h.wait(4.1);
    EXPECT_EQ(countAdEvents(h.events(), "load"), 0) << "no retry while offline";
    h.run("net on");
    h.wait(2.0);  // the next 2-second check, at 6 s
    EXPECT_EQ(countAdEvents(h.events(), "load"), 1);
    EXPECT_TRUE(waiting());
    h.wait(1.1);
    EXPECT_TRUE(ready());
    // The time goes from about 7.2 s to 11.2 s and so passes the marks at 8 s and 10 s, where a
    // retry still running would show up as another load.
    h.wait(4.0);
    EXPECT_EQ(countAdEvents(h.events(), "load"), 0) << "the retries stop once a video is asked for";
}

TEST_F(TitleVideo, ClosingAVideoBringsTheWaitingSignBackAndLoadsTheNext) {
    h.start();
    h.press("ENDING");
    h.press("row:5");
    h.press("HINT_YES");
    h.wait(1.0);
    h.events();
    // The close itself asks for the next video: its load event is already there without a wait,
    // and the offer is back about a second later.
    h.press("AD_CLOSE");
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(countAdEvents(ev, "closed"), 1);
    EXPECT_EQ(countAdEvents(ev, "load"), 1);
    EXPECT_TRUE(waiting());
    h.wait(1.1);
    EXPECT_TRUE(ready());
    EXPECT_EQ(h.store().getString("DATA_HINT_5", "none"), "none") << "closed before the reward";
    EXPECT_TRUE(h.node(TitleHarness::row(5, "rowBtnObj")).shown);
}

// --- A real network's rewarded videos (the web page's ad placement API) ---------------------------

// Answers only when the test says so, as a page's API answers whenever it likes.
struct FakeNetwork final : AdNetwork {
    int requests = 0, shows = 0;
    void request() override { ++requests; }
    void show() override { ++shows; }
};

TEST_F(TitleVideo, ANetworksVideoIsOfferedWatchedAndClosedThroughItsAnswers) {
    FakeNetwork net;
    // The network must be in place before the start, because starting the scene already makes the
    // first request.
    h.app.ads().useNetwork(&net);
    h.start();
    EXPECT_EQ(net.requests, 1);
    EXPECT_EQ(countType(h.events(), "banner"), 0) << "the network has no banner";
    EXPECT_TRUE(waiting()) << "nothing is offered until the network says so";
    h.app.ads().networkAnswer(AdNetwork::Answer::Offered);
    // An answer is given one frame to reach the title before the checks.
    h.wait(1.0 / 60);
    EXPECT_TRUE(ready());

    h.press("ENDING");
    h.press("row:5");
    h.events();
    h.press("HINT_YES");
    EXPECT_EQ(net.shows, 1);
    forEachNode(h.app.overlay(), [](const Node& n) { EXPECT_FALSE(n.name == "adVideoObj" && n.shown) << "the network plays it"; });
    // Time alone must earn nothing: after ten seconds without an answer from the network, the
    // row's record is still missing.
    h.wait(10);
    EXPECT_EQ(h.store().getString("DATA_HINT_5", "none"), "none") << "no reward before the network gives it";
    // Both answers arrive within the same frame, and neither may swallow the other: one reward
    // event and one closed event are expected, and the next request with them.
    h.app.ads().networkAnswer(AdNetwork::Answer::Rewarded);
    h.app.ads().networkAnswer(AdNetwork::Answer::Closed);
    h.wait(1.0 / 60);
    std::vector<nlohmann::json> ev = h.events();
    EXPECT_EQ(countAdEvents(ev, "reward"), 1);
    EXPECT_EQ(countAdEvents(ev, "closed"), 1);
    EXPECT_EQ(net.requests, 2) << "the next video is asked for";
    h.wait(2.0);
    EXPECT_NE(h.store().getString("DATA_HINT_5", "none"), "none") << "the reward opened the row";
}

TEST_F(TitleVideo, ANetworkWithNoVideoIsAFailedLoadRetriedAndAnEarlyCloseEarnsNothing) {
    FakeNetwork net;
    h.app.ads().useNetwork(&net);
    h.start();
    h.app.ads().networkAnswer(AdNetwork::Answer::Unavailable);
    h.wait(1.0 / 60);
    EXPECT_EQ(countAdEvents(h.events(), "failed_to_load"), 1);
    h.wait(2.0);
    EXPECT_EQ(net.requests, 2) << "asked again after the 2 s wait";
    h.app.ads().networkAnswer(AdNetwork::Answer::Offered);
    h.wait(1.0 / 60);
    h.press("ENDING");
    h.press("row:3");
    h.press("HINT_YES");
    // Closed comes here without a Rewarded before it, so the row must stay locked.
    h.app.ads().networkAnswer(AdNetwork::Answer::Closed);
    h.wait(2.0);
    EXPECT_EQ(h.store().getString("DATA_HINT_3", "none"), "none");
    EXPECT_TRUE(h.node(TitleHarness::row(3, "rowBtnObj")).shown);
    // The three requests are the one at the start, the retry after the failed load, and the one
    // that follows the close.
    EXPECT_EQ(net.requests, 3) << "a new video after the close";
}
