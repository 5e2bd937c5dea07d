// Desktop input: keys press only what a tap could reach, yes/no dialogs need a picked button, and the
// mouse acts on release inside the button it went down on. A fixture scene for the rules, the real
// scenes for the keys a player uses.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "data/save_keys.h"
#include "engine/key_map.h"
#include "engine/sdl/sdl_renderer.h"
#include "game_harness.h"
#include "temp_dir.h"

namespace {

// Built from the source directory that the build passes in, as the scene and picture paths below
// are.
const std::string kKeysFixture = std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/keys.json";

// The fixture scene has no controller: what reaches it comes back as "action" events.
struct KeysFixture {
    // Declaration order matters here: platform takes dataDir's path, audio takes platform's event
    // queue, and app takes both. Members are built from top to bottom and destroyed in reverse, so
    // app goes before what it was built on.
    TempDir dataDir{"hoshifuru_keys"};
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir.path, true};
    RecorderAudio audio{platform.events, nullptr};
    App app{std::filesystem::path(HOSHI_SOURCE_DIR) / "assets", platform, audio, ScreenFit::forSafeArea(720, 1280)};
    // Loading the scene may put events in the queue. They are thrown away, so the first actions()
    // call returns only what the test itself caused.
    KeysFixture() {
        app.loadScene(kKeysFixture);
        platform.events.take();
    }
    Node& node(const std::string& name) { return app.scene()->node(name); }
    // Empties the whole queue and returns the actions in the order they came, dropping events of
    // other types. A second call with nothing pressed in between returns an empty list.
    std::vector<std::string> actions() {
        std::vector<std::string> out;
        for (const auto& e : platform.events.take())
            if (e["type"] == "action") out.push_back(e["action"]);
        return out;
    }
    // Returns everything queued since the last take, so actions left over from earlier input would
    // be counted as this key's.
    std::vector<std::string> key(const std::string& k) {
        app.key(k);
        return actions();
    }
    // The centre after the parents' transforms, in the scene coordinates that pointerDown,
    // pointerMove and pointerUp take.
    Vec2 centreOf(const std::string& name) { return worldXform(node(name)).centre; }
};

using Actions = std::vector<std::string>;

}  // namespace

TEST(DesktopKeys, AKeyPressesTheFirstOfItsActionsThatATapCouldReach) {
    KeysFixture f;
    // Covered by a blocker, clipped away, hidden: skipped, as press would skip them.
    EXPECT_EQ(f.key("space"), Actions{"OK"});
    // With no dialog open, Enter gives the same result as Space.
    EXPECT_EQ(f.key("return"), Actions{"OK"});
    EXPECT_EQ(f.key("escape"), Actions{"CLOSE"});
    f.node("blockerImg").shown = false;
    EXPECT_EQ(f.key("space"), Actions{"COVERED"}) << "uncovered, it comes first";
    // The blocker goes back before OK and CLOSE are hidden. Left uncovered, COVERED would still
    // answer Space and the loop below would fail.
    f.node("blockerImg").shown = true;
    f.node("okBtn").shown = false;
    f.node("closeBtn").shown = false;
    for (const char* k : {"space", "escape", "left", "right", "a", "f11"}) EXPECT_TRUE(f.key(k).empty()) << k;
}

TEST(DesktopKeys, AYesNoDialogTakesEnterOnlyOnceAButtonIsPicked) {
    KeysFixture f;
    f.node("dialogObj").shown = true;
    EXPECT_TRUE(f.key("return").empty()) << "nothing picked: Enter presses nothing";
    EXPECT_TRUE(f.key("space").empty()) << "nor does Space, nor the scene's own next";
    // The ring hangs in the app's overlay, which f.node() does not search, so it is found by
    // walking that tree. The pointer is kept, and each later check reads the ring's current state
    // through it.
    const Node* ring = nullptr;
    forEachNode(static_cast<const Node&>(f.app.overlay()), [&](const Node& n) {
        if (n.name == "focusRingObj") ring = &n;
    });
    // Fatal, because the two lambdas below dereference the pointer.
    ASSERT_NE(ring, nullptr);
    auto ringShown = [&] { return ring->shown; };
    auto ringAt = [&] { return ring->pos; };
    EXPECT_FALSE(ringShown());

    // Each step starts from the pick the one before it left. The first right, from no pick, lands
    // on NO; the second left stays on YES and the repeated right stays on NO, so the pick does not
    // wrap round. The last up goes from NO to YES.
    struct Step {
        const char* key;
        const char* focused;
    } steps[] = {{"right", "NO"}, {"left", "YES"}, {"left", "YES"}, {"right", "NO"}, {"right", "NO"}, {"up", "YES"}};
    for (const Step& s : steps) {
        EXPECT_TRUE(f.key(s.key).empty()) << s.key << " only picks";
        EXPECT_EQ(f.app.focusedAction(), s.focused) << s.key;
        EXPECT_TRUE(ringShown());
        // The ring's own position can be compared with the button's world centre directly, since
        // both come out in the same coordinates.
        EXPECT_EQ(ringAt(), f.centreOf(std::string(s.focused) == "YES" ? "yesBtn" : "noBtn")) << "drawn around it";
    }
    // The pick used here is the YES left by the table's last step, up.
    EXPECT_EQ(f.key("return"), Actions{"YES"});
    EXPECT_EQ(f.app.focusedAction(), "") << "pressing spends the pick";
    EXPECT_TRUE(f.key("return").empty());

    // Escape is always the dialog's no.
    f.key("left");
    // The left before it picked YES, so this NO comes from Escape itself and not from the pick.
    EXPECT_EQ(f.key("escape"), Actions{"NO"});

    // A dialog that closes and opens again starts unpicked.
    f.key("right");
    f.node("dialogObj").shown = false;
    // One frame runs with the dialog hidden and one after it is shown again, so the app gets to
    // see it close and reopen. The pick made by right must not survive that.
    f.app.frame();
    f.node("dialogObj").shown = true;
    f.app.frame();
    EXPECT_EQ(f.app.focusedAction(), "");
    EXPECT_FALSE(ringShown());
    EXPECT_TRUE(f.key("return").empty());

    // With only its no button reachable, the arrows can pick only that one.
    f.node("yesBtn").shown = false;
    // The same key picked YES in the table above. With yesBtn hidden it lands on NO.
    f.key("left");
    EXPECT_EQ(f.app.focusedAction(), "NO");
}

TEST(DesktopKeys, TabAndTheArrowsWalkAFocusOverWhatATapCouldReach) {
    KeysFixture f;
    auto focusAfter = [&](const char* k, bool shift = false) {
        f.app.keyPress(k, shift);
        f.app.frame();
        EXPECT_TRUE(f.actions().empty()) << k << " only moves the focus";
        return f.app.focusedAction();
    };
    // Reading order: the top row, then a row of three a few units apart; covered, clipped and hidden
    // buttons are skipped; it goes round both ways.
    Actions order;
    for (int i = 0; i < 5; ++i) order.push_back(focusAfter("tab"));
    EXPECT_EQ(order, (Actions{"CLOSE", "WEST", "OK", "EAST", "CLOSE"}));
    EXPECT_EQ(focusAfter("tab", true), "EAST");

    // The arrows go to the nearest button that way, and stay where there is none.
    struct Step {
        const char* key;
        const char* focused;
    } steps[] = {{"left", "OK"}, {"left", "WEST"}, {"left", "WEST"}, {"up", "CLOSE"}, {"down", "OK"},
                 {"down", "OK"}, {"right", "EAST"}};
    for (const Step& s : steps) EXPECT_EQ(focusAfter(s.key), s.focused) << s.key;

    // Enter presses the focused button before the scene's own next.
    EXPECT_EQ(f.key("return"), Actions{"EAST"});
    // Out of reach, the focus is not drawn and Enter is the scene's again; it comes back with its button.
    f.node("eastBtn").shown = false;
    EXPECT_EQ(f.key("return"), Actions{"OK"});
    EXPECT_EQ(f.app.focusedAction(), "");
    f.node("eastBtn").shown = true;
    f.app.frame();
    EXPECT_EQ(f.app.focusedAction(), "EAST");
    // The mouse takes over from the keys.
    f.app.pointerDown({0, -520});
    f.app.pointerUp({0, -520});
    EXPECT_EQ(f.app.focusedAction(), "");
    EXPECT_EQ(f.key("return"), Actions{"OK"});
}

// Each case writes a small scene with one faulty keys block and expects loadScene to throw a
// SceneError that names both the file and the faulty entry.
TEST(DesktopKeys, TheKeyMapIsCheckedWhenTheSceneLoads) {
    struct Case {
        const char* keys;
        const char* message;
    } cases[] = {
        {R"({"next": ["NOPE"]})", "keys.next[0]: unknown tap action \"NOPE\""},
        {R"({"jump": ["OK"]})", "unknown key role \"jump\""},
        {R"({"back": "OK"})", "keys.back must be a list"},
        {R"({"choices": [["OK"]]})", "keys.choices[0] must be [yes, no]"},
    };
    TempDir dir;
    SceneLoadOptions options;
    // Only OK counts as a known action. NOPE therefore fails by its name, while the other three
    // cases use OK and can fail only by their role or shape.
    options.acceptsAction = [](const std::string& a) { return a == "OK"; };
    for (const Case& c : cases) {
        const auto file = dir.path / "keys.json";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before loadScene opens the file. Each case overwrites the one before.
        std::ofstream(file) << R"({"keys": )" << c.keys << R"(, "root": {"name": "root"}})";
        try {
            loadScene("Keys", file, options);
            // Not fatal, so the remaining cases still run after one is wrongly accepted.
            ADD_FAILURE() << c.keys << ": accepted";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(DesktopMouse, AButtonActsOnReleaseInsideTheButtonItWentDownOn) {
    KeysFixture f;
    // The outside point has no button under it: a press that starts there fires nothing, even when
    // released on OK.
    const Vec2 ok = f.centreOf("okBtn"), close = f.centreOf("closeBtn"), outside{0, -520};
    // The release must be on the same button, not at the same point: the path that leaves and
    // comes back ends 50 units right of OK's centre and still fires.
    struct Case {
        const char* why;
        std::vector<Vec2> path;  // down at the first point, moves, up at the last
        Actions fired;
    } cases[] = {
        {"a click", {ok, ok}, {"OK"}},
        {"left and released outside", {ok, outside}, {}},
        {"dragged onto another button", {ok, close}, {}},
        {"down elsewhere, released on it", {outside, ok}, {}},
        {"left and came back", {ok, outside, {ok.x + 50, ok.y}}, {"OK"}},
        {"down on the blocker over a button", {f.centreOf("coveredBtn"), f.centreOf("coveredBtn")}, {}},
    };
    for (const Case& c : cases) {
        f.app.pointerDown(c.path.front());
        EXPECT_TRUE(f.actions().empty()) << c.why << ": nothing on the way down";
        // Sends only the points between the first and the last. A path of two points sends no move
        // at all, and one of three sends the middle point.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) f.app.pointerMove(c.path[i]);
        // For the two-point paths this is the first the app hears of the new position, so the
        // release has to be judged by its own point and not by the last move.
        f.app.pointerUp(c.path.back());
        EXPECT_EQ(f.actions(), c.fired) << c.why;
    }
    // A button that goes away while held fires nothing on release.
    f.app.pointerDown(ok);
    f.node("okBtn").shown = false;
    // The same point made a click in the first case, so only the hidden button can explain the
    // silence.
    f.app.pointerUp(ok);
    EXPECT_TRUE(f.actions().empty());
}

TEST(DesktopMouse, HoverAndHoldAreDrawnAndTheCursorKnowsAButton) {
    KeysFixture f;
    // The size matches the 720 by 1280 fit that KeysFixture gives the app, so toPixels() below
    // yields positions in this renderer's frame.
    SdlRenderer renderer(std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images", 720, 1280);
    f.app.setRenderer(&renderer);
    TempDir shots;
    const Vec2 ok = f.centreOf("okBtn");
    const Vec2 px = f.app.fit().toPixels(ok);
    // The brightness of the button's face at its centre, as drawn.
    auto drawn = [&]() {
        const auto file = shots.path / "frame.png";
        f.app.render();
        EXPECT_TRUE(renderer.savePNG(file));
        SDL_Surface* raw = IMG_Load(file.c_str());
        // Converted to one known layout, so the shifts below pick red, green and blue whatever
        // format the PNG loads as.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        // The pitch is in bytes and a pixel takes four, hence the division. The sample lies 40
        // pixels left of the button's centre.
        Uint32 p = static_cast<Uint32*>(s->pixels)[static_cast<int>(px.y) * s->pitch / 4 + static_cast<int>(px.x) - 40];
        // From 0 for black to 765 for white; the checks below only compare such sums with each
        // other.
        int sum = static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255));
        SDL_FreeSurface(s);
        SDL_FreeSurface(raw);
        return sum;
    };
    const int plain = drawn();
    // The render inside drawn() has settled the picture, so a later true from needsRender() is due
    // to the pointer. That is also why each needsRender() check comes before the next drawn().
    EXPECT_FALSE(f.app.needsRender());
    EXPECT_FALSE(f.app.pointerOverButton());

    f.app.pointerMove(ok);
    EXPECT_TRUE(f.app.pointerOverButton());
    EXPECT_TRUE(f.app.needsRender()) << "hovering changes the picture";
    const int hovered = drawn();
    f.app.pointerDown(ok);
    EXPECT_TRUE(f.app.needsRender()) << "holding changes it again";
    const int held = drawn();
    EXPECT_LT(hovered, plain);
    EXPECT_LT(held, hovered);
    EXPECT_EQ(f.node("okBtn").color, (Color{1, 1, 1, 1})) << "the looks are the window's, not the button's";

    // The button is still held during this move; the release comes only after the picture has been
    // checked.
    f.app.pointerMove({0, -520});
    EXPECT_FALSE(f.app.pointerOverButton());
    EXPECT_EQ(drawn(), plain) << "left while held: nothing drawn pressed";
    // Ends the press before the covered button is tried, so that check sees plain hovering.
    f.app.pointerUp({0, -520});
    f.app.pointerMove(f.centreOf("coveredBtn"));
    EXPECT_FALSE(f.app.pointerOverButton()) << "a button under a blocker is no button for the cursor";
}

// --- The real scenes ---------------------------------------------------------------------------

namespace {

struct GameKeys : GameHarness {
    // A key as a player presses it: not faster than a window that has just opened takes input.
    void key(const std::string& k) {
        waitOutTapGuard("key " + k);
        run("key " + k);
    }
    bool shown(const std::string& name) { return node(name).visible(); }
    // A run whose week runs out: a move on the last day's daytime.
    GameMgr& startARunThatFails() {
        GameMgr& g = start();
        g.dayCount = 6;
        g.isHiru = true;
        confirmMove(4);
        return g;
    }
};

}  // namespace

TEST(DesktopKeys, AConversationPlaysWithSpaceAlone) {
    GameKeys h;
    h.start();
    h.press("HUMAN1");
    h.wait(1.6);
    ASSERT_TRUE(h.shown("vWinMessageObj"));
    // Starts with the page already showing. The loop adds an entry when the text read after a key
    // differs from the last one kept.
    std::vector<std::string> pages{h.node("vWinMessMessageText").text};
    // At most 40 presses, so a conversation that never ends fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 40 && h.shown("vWinMessageObj"); ++i) {
        h.key("space");
        h.wait(0.2);
        if (h.shown("vWinMessageObj") && h.node("vWinMessMessageText").text != pages.back())
            pages.push_back(h.node("vWinMessMessageText").text);
    }
    EXPECT_FALSE(h.shown("vWinMessageObj")) << "the conversation ended";
    EXPECT_GT(pages.size(), 2u);
}

TEST(DesktopKeys, EscapeClosesTheOpenWindowAndOpensTheMenuOnlyInTheBareTown) {
    struct Case {
        const char* open;
        const char* window;
    } cases[] = {{"MAP", "winMapObj"}, {"MENU", "winMenuObj"}, {"HINT", "winHintObj"}, {"ITEM", "winItemObj"},
                 {"NOTE", "winNoteObj"}};
    GameKeys h;
    h.store().setString(SaveKeys::DATA_ITEM, "1,1,0,0,0,0,0,0,0");
    h.store().setString(SaveKeys::DATA_HAVING_ITEM, "ITEM_FISH");  // the item window opens only on an item
    h.start();
    for (const Case& c : cases) {
        h.press(c.open);
        h.wait(0.5);
        ASSERT_TRUE(h.shown(c.window)) << c.open;
        h.key("escape");
        h.wait(0.5);
        EXPECT_FALSE(h.shown(c.window)) << c.window << " closes";
        EXPECT_FALSE(h.shown("winMenuObj")) << "closing " << c.window << " opens nothing else";
    }
    h.key("escape");
    EXPECT_TRUE(h.shown("winMenuObj")) << "in the bare town Escape opens the menu";
    h.key("escape");
    EXPECT_FALSE(h.shown("winMenuObj"));

    // In a conversation the menu is out of reach for a tap, and so for Escape.
    h.press("HUMAN1");
    h.wait(1.6);
    h.key("escape");
    EXPECT_FALSE(h.shown("winMenuObj"));
    EXPECT_TRUE(h.shown("vWinMessageObj"));
    // The log over it closes back to the talk.
    h.press("LOG");
    h.wait(0.5);
    ASSERT_TRUE(h.shown("winLogObj"));
    h.key("escape");
    EXPECT_FALSE(h.shown("winLogObj"));
    EXPECT_TRUE(h.shown("vWinMessageObj"));
}

TEST(DesktopKeys, AMoveIsConfirmedOnlyWithAPickedYes) {
    GameKeys h;
    GameMgr& g = h.start();
    h.openDetail(6);
    h.press("MAP_MOVE");
    h.wait(0.5);
    ASSERT_TRUE(h.shown("winConfirmObj"));
    for (const char* k : {"return", "space", "return"}) {
        h.key(k);
        h.wait(0.2);
    }
    EXPECT_TRUE(h.shown("winConfirmObj")) << "Enter and Space do not move";
    // Place 7 is where the game starts; 6 is the place whose detail was opened.
    EXPECT_EQ(g.currentPlaceIndex, 7);
    h.key("escape");
    EXPECT_FALSE(h.shown("winConfirmObj")) << "Escape cancels";
    EXPECT_EQ(g.currentPlaceIndex, 7);

    // Cancelling leaves the place's detail usable, so the move can be asked for again from there.
    h.press("MAP_MOVE");
    h.wait(0.5);
    const Node* ok = h.app.scene()->find("winConfirmBtnObj");
    ASSERT_NE(ok, nullptr);
    // Pick the OK button with the arrows, whichever side it is on.
    for (const char* k : {"left", "right"}) {
        h.key(k);
        // Stops at the first arrow that lands on the OK button, since the next one could move the
        // pick away.
        if (h.app.focusedAction() == "CONFIRM_OK") break;
    }
    ASSERT_EQ(h.app.focusedAction(), "CONFIRM_OK");
    h.key("return");
    // The move takes time to play out, so the place is read only after the wait.
    h.wait(6);
    EXPECT_EQ(g.currentPlaceIndex, 6) << "the picked yes moves";
}

TEST(DesktopKeys, TheEndingAdvancesWithSpace) {
    GameKeys h;
    h.app.loadScene("EndingScene");
    h.wait(6.5);
    const std::string first = h.node("serifMessageText").text;
    ASSERT_FALSE(first.empty());
    h.key("space");  // typing: skips to the whole line
    // The button to go on shows once the line stands whole, so it tells that the first Space
    // finished the typing and did not turn the page.
    EXPECT_TRUE(h.node("serifNextBtnObj").shown);
    h.key("space");  // the next page
    h.wait(1.1);
    EXPECT_NE(h.node("serifMessageText").text, first);
}

// The one way on from the failed run's message and from the ending's result panel is the return to
// the title: Space takes it, once its button shows.
TEST(DesktopKeys, SpaceLeavesTheEndsOfARunForTheTitle) {
    {
        SCOPED_TRACE("the failed run");
        GameKeys h;
        h.startARunThatFails();
        h.wait(1.0);
        h.key("space");
        EXPECT_EQ(h.app.sceneName(), "GameScene") << "not before the return button shows";
        for (int i = 0; i < 600 && !h.shown("fDayTitleBtn"); ++i) h.app.frame();
        ASSERT_TRUE(h.shown("fDayTitleBtn"));
        h.key("space");
        EXPECT_EQ(h.app.sceneName(), "TitleScene");
    }
    {
        SCOPED_TRACE("the ending's result panel");
        GameKeys h;
        h.app.loadScene("EndingScene");
        for (int i = 0; i < 600 && !h.shown("lBtnObj"); ++i) {
            h.key("space");
            h.wait(0.2);
        }
        ASSERT_TRUE(h.shown("lBtnObj"));
        EXPECT_EQ(h.app.sceneName(), "EndingScene") << "the panel stays until its buttons show";
        h.key("space");
        h.wait(1.1);
        EXPECT_EQ(h.app.sceneName(), "TitleScene");
    }
}

// A whole run with the keyboard alone: Tab to a button and Enter, as a player without a mouse would,
// from the title's START through the map, the talks and the offers to an ending.
TEST(DesktopKeys, ARunFromTheTitleToAnEndingWithKeysAlone) {
    struct KeysOnly : GameKeys {
        void choose(const std::string& action) {
            for (int i = 0; i < 80 && app.focusedAction() != action; ++i) key("tab");
            ASSERT_EQ(app.focusedAction(), action) << "Tab reaches it";
            key("return");
        }
        void travel(int town) {
            choose("MAP");
            wait(0.5);
            choose("place:" + std::to_string(town));
            wait(0.5);
            choose("MAP_MOVE");
            wait(0.5);
            choose("CONFIRM_OK");
            wait(6.1);
            ASSERT_EQ(game().currentPlaceIndex, town);
        }
        void talk(int person) {
            choose("HUMAN" + std::to_string(person + 1));
            wait(1.6);
            for (int step = 0; step < 80 && shown("vWinMessageBackImg"); ++step) {
                if (shown("winItemGetObj")) choose("ITEMGET_YES");
                else if (shown("winConfirmObj")) choose("CONFIRM_OK");
                else key("space");
                wait(0.2);
            }
            wait(1.1);
            ASSERT_FALSE(shown("vWinMessageBackImg")) << "the talk with person " << person << " ended";
        }
    } h;
    h.app.loadScene("TitleScene");
    h.wait(3);
    h.key("return");  // the bare title's advance is START
    h.wait(6);
    ASSERT_EQ(h.app.sceneName(), "GameScene");
    for (int town : {6, 3, 0}) h.travel(town);
    h.talk(0);  // the fishmonger's errand
    for (int town : {3, 6, 6}) h.travel(town);  // the fisherman fishes at night
    h.talk(2);
    ASSERT_EQ(h.store().getString(SaveKeys::DATA_HAVING_ITEM, ""), "ITEM_FISH");
    h.choose("MAP");
    h.wait(0.5);
    h.choose("place:3");
    h.wait(0.5);
    h.choose("MAP_MOVE");
    h.wait(0.5);
    h.choose("CONFIRM_OK");
    h.wait(6.1);
    ASSERT_EQ(h.app.sceneName(), "EndingScene");
    for (int i = 0; i < 200 && h.app.sceneName() == "EndingScene"; ++i) {
        h.key("space");
        h.wait(0.5);
    }
    EXPECT_EQ(h.app.sceneName(), "TitleScene") << "the ending plays through to the title";
    EXPECT_EQ(h.store().getString(SaveKeys::DATA_CLEAR_INFO, ""), "0,1,0,0,0,0,0,0,0");
}

// A window closed mid-run would lose the week: the first close asks in the game's own dialog, a second
// close or its yes quits; on the title and after a failed run nothing is held.
TEST(DesktopClose, AskedOnceDuringARunAndNeverOnTheTitle) {
    GameKeys h;
    h.app.loadScene("TitleScene");
    EXPECT_TRUE(h.app.closeAsked()) << "the title closes at once";
    h.start();
    EXPECT_FALSE(h.app.closeAsked()) << "a run asks first";
    ASSERT_TRUE(h.shown("winQuitObj"));
    h.key("escape");
    EXPECT_FALSE(h.shown("winQuitObj")) << "Escape is its 戻る";
    EXPECT_FALSE(h.app.quitAsked());
    EXPECT_FALSE(h.app.closeAsked());
    EXPECT_TRUE(h.app.closeAsked()) << "a second close quits";
    h.press("QUIT_OK");
    EXPECT_TRUE(h.app.quitAsked()) << "and so does 終了する";

    GameKeys failed;
    GameMgr& f = failed.startARunThatFails();
    failed.wait(6);
    EXPECT_TRUE(f.runFailed);
    EXPECT_TRUE(failed.app.closeAsked()) << "a failed run has nothing left to lose";
}

// The player's screenshot key writes an opaque picture of the frame (a blended dim leaves alpha bytes
// below 255 in the frame) and says where it went.
TEST(DesktopScreenshot, ThePlayersPictureIsOpaqueAndTheNoticeSaysWhere) {
    GameKeys h;
    SdlRenderer renderer(std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images", 720, 1280);
    h.app.setRenderer(&renderer);
    h.platform.hooks.saveFrame = [&](const std::filesystem::path& file, bool opaque) { return renderer.savePNG(file, opaque); };
    h.start();
    h.press("MENU");  // its dim over the town
    h.wait(0.5);
    TempDir pictures("hoshifuru_pictures");
    ASSERT_TRUE(h.app.takePlayerScreenshot(pictures.path / "hoshifuru", "~/Pictures/hoshifuru"));
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(pictures.path / "hoshifuru")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    SDL_Surface* raw = IMG_Load(files[0].c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    int translucent = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) translucent += (static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] >> 24) != 255;
    EXPECT_EQ(translucent, 0);
    SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
    const Node* notice = nullptr;
    forEachNode(static_cast<const Node&>(h.app.overlay()), [&](const Node& n) {
        if (n.name == "noticeText") notice = &n;
    });
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, "スクリーンショットを保存しました\n~/Pictures/hoshifuru/" + files[0].filename().string());
    h.run("shot /tmp/hoshifuru_notice_check.png");
}

// Where the game has a window of its own, the menu has its full-screen and quit rows; the quit row
// asks as a close does.
TEST(DesktopMenu, AWindowsMenuSwitchesFullScreenAndQuits) {
    {
        GameKeys phone;
        phone.start();
        phone.press("MENU");
        EXPECT_FALSE(phone.canPress("MENU_FULLSCREEN")) << "no window, no row";
        EXPECT_FALSE(phone.canPress("MENU_QUIT"));
    }
    GameKeys h;
    int toggles = 0;
    h.platform.hooks.toggleFullScreen = [&] { ++toggles; };
    SdlRenderer renderer(std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images", 720, 1280);
    h.app.setRenderer(&renderer);
    h.start();
    h.press("MENU");
    h.wait(0.5);
    h.run("shot /tmp/hoshifuru_desktop_menu.png");
    h.press("MENU_FULLSCREEN");
    EXPECT_EQ(toggles, 1);
    h.press("MENU_QUIT");
    EXPECT_FALSE(h.shown("winMenuObj"));
    EXPECT_TRUE(h.shown("winQuitObj")) << "mid-run, it asks";
    EXPECT_FALSE(h.app.quitAsked());
    h.press("QUIT_OK");
    EXPECT_TRUE(h.app.quitAsked());
}

// The open map only glows: an idle window draws it a few times a second instead of sixty.
TEST(DesktopIdle, TheOpenMapIsDrawnAtAGlowsPace) {
    GameKeys h;
    h.start();
    EXPECT_GE(h.app.idleSeconds(), 0.1) << "the bare town sleeps";
    h.press("MAP");
    h.wait(1.0);  // the book has opened
    EXPECT_DOUBLE_EQ(h.app.idleSeconds(), App::kAmbientFrameSeconds);
    h.press("place:6");
    h.wait(0.1);
    EXPECT_EQ(h.app.idleSeconds(), 0) << "while the page turns, every frame";
}
