// The toolkit's own rules, each as a small table: line layout and breaking, tween timing, frame
// order, scene-file checks, taps under clipping, the idle window's wake time, child routines that
// throw, and action tables.
#include <gtest/gtest.h>

#include "test_clock.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/action_table.h"
#include "engine/app.h"
#include "engine/node.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/text_layout.h"
#include "engine/tween.h"
#include "temp_dir.h"

namespace {

// Every character is 10 units wide, so a width of 50 holds exactly five.
struct FixedFont : GlyphMetrics {
    float advance(char32_t) override { return 10; }
};

// The laid-out lines as text, joined by "|".
std::string linesOf(const std::string& text, float width) {
    FixedFont font;
    std::string out;
    for (const LaidOutLine& line : layoutText(text, width, font)) {
        // The bar is added only once some text has been written, so an empty first line would
        // leave no trace in the result.
        if (!out.empty()) out += "|";
        for (const StyledChar& c : line.chars) out += encodeUtf8(c.cp);
    }
    return out;
}

using Clock = TestClock;

// An app on the fixture scene, which has no controller: its taps come back as "action" events.
struct FixtureApp {
    // The order of the members matters: the platform needs the folder's path, the audio needs the
    // platform's events, and the app needs both. C++ builds them from top to bottom and destroys
    // them in reverse.
    TempDir dataDir{"hoshifuru_toolkit"};
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir.path, true};
    RecorderAudio audio{platform.events, nullptr};
    App app{std::filesystem::path(HOSHI_SOURCE_DIR) / "assets", platform, audio, ScreenFit::forSafeArea(720, 1280)};
    // The scene is given by the path of its file, while the assets folder handed to the app is the
    // game's real one.
    FixtureApp() { app.loadScene(std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json"); }
    Node& node(const std::string& name) { return app.scene()->node(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.frame();
    }
    // Taps the frame pixel at the centre of the node; returns the actions that reached the scene.
    std::vector<std::string> tapCentreOf(const std::string& name) {
        // Events from earlier frames or taps are thrown away first, so the actions returned belong
        // to this tap alone.
        platform.events.take();
        // Nodes are placed in canvas units while a tap is given in frame pixels, so the centre
        // goes through the screen fit before the tap.
        Vec2 px = app.fit().toPixels(worldXform(node(name)).centre);
        app.tapPixel(px.x, px.y);
        std::vector<std::string> actions;
        for (const auto& e : platform.events.take())
            if (e["type"] == "action") actions.push_back(e["action"]);
        return actions;
    }
};

// The routine keeps a reference to the node across its wait, so the node has to live until the
// routine has ended.
Routine teleportAfter(Node& n, double seconds, float x) {
    co_await wait(seconds);
    n.pos.x = x;
}

Routine waitFor(double seconds) { co_await wait(seconds); }

// The parent has no wait of its own. Whatever wake time is reported for it has to be found in the
// child it is waiting for.
Routine awaitChild(double seconds) { co_await waitFor(seconds); }

Routine failAfter(double seconds) {
    // With 0 seconds the routine throws before it has ever been suspended; with more, it throws
    // after being resumed. The two reach the parent by different ways, so the tests use both.
    if (seconds > 0) co_await wait(seconds);
    throw std::runtime_error("child failed");
}

Routine catchChild(double seconds, std::vector<std::string>& log) {
    try {
        co_await failAfter(seconds);
        // This line is reached only if the child's exception got lost, and the log then shows it.
        log.push_back("went on as if the child had succeeded");
    } catch (const std::runtime_error& e) {
        log.push_back(std::string("caught: ") + e.what());
    }
    // Waiting once more after the catch shows that the parent can still be suspended and resumed,
    // and is not just run to its end inside the handler.
    co_await nextFrame();
    log.push_back("finished");
}

// There is no catch here, so the exception has to leave the parent as well; a line in the log
// would mean that it went on regardless.
Routine passChildOn(std::vector<std::string>& log) {
    co_await failAfter(0.1);
    log.push_back("went on as if the child had succeeded");
}

// Loading the file fails with a scene error that names it and says what is wrong.
void expectSceneError(const std::filesystem::path& file, const SceneLoadOptions& options, const std::string& why,
                      const std::string& message) {
    try {
        loadScene("Bad", file, options);
        // A file that loads without complaint is the failure here. An exception of another type is
        // not caught below, so it fails the test too instead of passing for a proper scene error.
        ADD_FAILURE() << why << ": accepted";
    } catch (const SceneError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(file.string()), std::string::npos) << why << ": " << what;
        EXPECT_NE(what.find(message), std::string::npos) << why << ": " << what;
    }
}

}  // namespace

// --- Text layout ---------------------------------------------------------------------------------

TEST(ToolkitLayout, WrapsByWidthWithTheJapaneseRules) {
    // At width 50 five characters fit. In "あいうえお。か" the sixth is a full stop, which may not begin
    // a line, so お moves down with it: "あいうえ|お。か". Without the か, the last line would be just
    // "お。", so the break moves back further and gives "あいう|えお。".
    struct Case {
        const char* why;
        const char* text;
        float width;
        const char* lines;
    } cases[] = {
        {"fits on one line", "あいうえお", 50, "あいうえお"},
        {"wraps at the width", "あいうえおかきくけこさ", 50, "あいうえお|かきくけこ|さ"},
        {"a full stop never begins a line", "あいうえお。か", 50, "あいうえ|お。か"},
        {"a small kana never begins a line", "あいうえおッ", 50, "あいうえ|おッ"},
        {"the long vowel mark never begins a line", "あいうえおー", 50, "あいうえ|おー"},
        {"a closing bracket never begins a line", "あいうえお」か", 50, "あいうえ|お」か"},
        {"a paragraph does not end on one character and its full stop", "あいうえお。", 50, "あいう|えお。"},
        {"an opening bracket never ends a line", "あいうえ「お」", 50, "あいうえ|「お」"},
        {"an opening bracket never ends a line, even at the width", "あいう「えお」", 40, "あいう|「えお」"},
        {"an opening bracket never ends a line cut without a break opportunity", "abc(defg", 40, "abc|(def|g"},
        {"a word longer than the line is cut", "abcdefgh", 40, "abcd|efgh"},
        {"a line break in the text is kept", "あい\nう", 50, "あい|う"},
        {"a wrapped line drops the space it starts with", "abcd efgh", 40, "abcd|efgh"},
        {"a line rather starts after punctuation than inside a word", "秘訣なの。あなたも", 70, "秘訣なの。|あなたも"},
        {"a word in kanji after kana starts a phrase", "ロックも解除しないで", 60, "ロックも|解除しないで"},
        {"a particle closes its word", "地図の上のほうです", 60, "地図の上の|ほうです"},
        {"an opening bracket starts a phrase", "あいうえお（かきくけこ）さ", 80, "あいうえお|（かきくけこ）さ"},
        {"a phrase start too far back leaves the greedy break", "あいうえお。かきくけこさしすせそた", 150, "あいうえお。かきくけこさしすせ|そた"},
        {"a paragraph does not end on a word's last two kana and a full stop", "あいうえおかきく、けこです。", 110,
         "あいうえおかきく、|けこです。"},
    };
    for (const Case& c : cases) EXPECT_EQ(linesOf(c.text, c.width), c.lines) << c.why;
}

// A line's width counts its characters up to the last one that is not a space: "abc   " measures
// 30, not 60. The space where "abc def" breaks counts for neither line, and the full-width space
// U+3000 is treated in the same way.
TEST(ToolkitLayout, SpacesAtTheEndOfALineTakeNoRoom) {
    FixedFont font;
    struct Case {
        const char* text;
        float width;
        std::vector<float> widths;
    } cases[] = {
        {"abc   ", 100, {30}},
        {"abc\u3000\u3000", 100, {30}},
        {"abc def", 50, {30, 30}},
        {"ab  \ncd", 100, {20, 20}},
    };
    for (const Case& c : cases) {
        std::vector<float> widths;
        for (const LaidOutLine& line : layoutText(c.text, c.width, font)) widths.push_back(line.width);
        // Comparing floats exactly is fine here, because sums of whole tens are held without
        // rounding.
        EXPECT_EQ(widths, c.widths) << c.text;
    }
}

TEST(ToolkitLayout, BreakOpportunities) {
    struct Case {
        const char* text;
        size_t at;  // the character a new line would start with
        bool allowed;
    } cases[] = {
        {"あい", 1, true},     {"あー", 1, false},   {"あッ", 1, false},   {"あっ", 1, false},
        {"あ。", 1, false},    {"あ、", 1, false},   {"あ」", 1, false},   {"あ？", 1, false},
        {"「あ", 1, false},    {"（あ", 1, false},   {"あ「", 1, true},    {"あ…", 1, false},
    };
    for (const Case& c : cases) {
        // The text is decoded first so that the index counts characters: in UTF-8 each of these
        // kana takes three bytes, and index 1 would otherwise fall inside the first one.
        BreakOpportunities b = findBreaks(decodeUtf8(c.text));
        // This has to stop the test, since the next line reads the entry at that index.
        ASSERT_GT(b.allowBefore.size(), c.at) << c.text;
        EXPECT_EQ(b.allowBefore[c.at], c.allowed) << c.text;
    }
}

// --- Tweens --------------------------------------------------------------------------------------

TEST(ToolkitTween, LeftoverTimeCarriesIntoTheNextStep) {
    // 0.51 s ends between frames 30 and 31; the 0.49 s after it must still end at exactly 1 s.
    Clock c;
    Node node(NodeKind::Image, "n");
    // -1 means the callback has not run yet; no frame has that number.
    int64_t callbackFrame = -1;
    // The first step ends at 30.6 frames, so frame 31 has about 0.007 s left over, which must go
    // to the interval. If it were dropped, the interval would begin at frame 31, last 29.4 frames
    // and end only on frame 61.
    c.tweens.sequence()
        ->append(Tweener::move(&node, {100, 0}, 0.51f, Ease::Linear))
        .appendInterval(0.49f)
        .appendCallback([&] { callbackFrame = c.frame; });
    Node other(NodeKind::Image, "o");
    // The same two durations, now with a second move in place of the interval: the leftover has to
    // carry into a tween as well.
    c.tweens.sequence()
        ->append(Tweener::move(&other, {100, 0}, 0.51f, Ease::Linear))
        .append(Tweener::move(&other, {200, 0}, 0.49f, Ease::Linear));
    // This stops one frame short of the full second, where neither sequence may have finished.
    c.run(59.0 / 60);
    EXPECT_EQ(callbackFrame, -1);
    EXPECT_LT(other.pos.x, 200);
    c.run(1.0 / 60);
    EXPECT_EQ(callbackFrame, 60);
    EXPECT_FLOAT_EQ(other.pos.x, 200);
}

TEST(ToolkitTween, AStepStartsFromTheValueAtItsStartNotAtItsCreation) {
    Clock c;
    Node node(NodeKind::Image, "n");
    c.tweens.sequence()->appendInterval(0.5f).append(Tweener::move(&node, {100, 0}, 0.5f, Ease::Linear));
    auto colour = c.tweens.sequence();
    colour->appendInterval(0.5f).append(Tweener::color(&node, {0, 0, 0, 1}, 0.5f, Ease::Linear));
    c.run(0.25);
    // The node changes while both sequences are still in their opening interval, that is, after
    // the tweens were made and before they begin.
    node.pos.x = 50;
    node.color = {1, 1, 1, 1};
    c.run(0.5);  // halfway through the move and the fade
    // At 0.75 s the move is halfway from 50 to 100, which is 75. Had it remembered the 0 from its
    // creation, it would stand at 50. The red part goes from 1 to 0 and is at 0.5.
    EXPECT_NEAR(node.pos.x, 75, 0.5);
    EXPECT_NEAR(node.color.r, 0.5f, 0.01f);
}

TEST(ToolkitTween, KillTweensOfStopsThatNodeOnly) {
    Clock c;
    Node a(NodeKind::Image, "a"), b(NodeKind::Image, "b");
    c.tweens.move(&a, {100, 0}, 1, Ease::Linear);
    // A node that is only joined to a step is still a target of its sequence.
    c.tweens.sequence()->append(Tweener::move(&b, {100, 0}, 1, Ease::Linear)).join(Tweener::scale(&a, {2, 2}, 1));
    Node d(NodeKind::Image, "d");
    c.tweens.move(&d, {100, 0}, 1, Ease::Linear);
    c.run(0.5);
    c.tweens.killTweensOf(&a);
    // The values are noted right after the kill, with every tween halfway, so any later movement
    // shows as a difference.
    const float ax = a.pos.x, bx = b.pos.x, as = a.scale.x;
    c.run(1);
    EXPECT_FLOAT_EQ(a.pos.x, ax);
    EXPECT_FLOAT_EQ(a.scale.x, as);
    EXPECT_FLOAT_EQ(b.pos.x, bx) << "b's sequence also moved a, so it went too";
    EXPECT_FLOAT_EQ(d.pos.x, 100) << "another node's tween runs on";
    // Nothing is left to run: the sequences that touched a were killed, and d reached its goal
    // during the last second.
    EXPECT_FALSE(c.tweens.animating());
}

// --- The frame loop ------------------------------------------------------------------------------

TEST(ToolkitFrame, TweensRunAfterTheRoutinesOfTheFrame) {
    // A routine and a tween write the same node in the same frame: the tween, running later, wins.
    FixtureApp f;
    Node& n = f.node("svgImg");
    n.pos.x = 0;
    // The routine writes -500 in frame 30, the same frame in which the tween stands halfway at 50.
    // If the routines ran after the tweens, the check would read -500.
    f.app.scene()->routines.start(teleportAfter(n, 0.5, -500));
    f.app.scene()->tweens.move(&n, {100, n.pos.y}, 1, Ease::Linear);
    f.frames(30);
    EXPECT_NEAR(n.pos.x, 50, 0.01);
}

TEST(ToolkitFrame, TheIdleWindowWakesForTheNextRoutine) {
    struct Case {
        const char* why;
        // The case holds a pointer to the coroutine function, so each case starts a fresh routine
        // with its own wait.
        Routine (*make)(double);
        double seconds;
    } cases[] = {
        {"a routine's own wait", &waitFor, 0.2},
        {"a child's wait", &awaitChild, 0.3},
        {"a wait past the idle pace leaves the pace", &waitFor, 2},
    };
    for (const Case& c : cases) {
        FixtureApp f;
        f.frames(1);
        EXPECT_DOUBLE_EQ(f.app.idleSeconds(), 0.5) << "nothing due: the idle pace";
        f.app.scene()->routines.start(c.make(c.seconds));
        // The window sleeps until the next routine is due, but not longer than its idle pace: a
        // wait of 0.2 s gives 0.2, while a wait of 2 s gives 0.5.
        EXPECT_NEAR(f.app.idleSeconds(), std::min(c.seconds, 0.5), 1e-9) << c.why;
        // Six frames are 0.1 s, which must come off the remaining wait: 0.2 becomes 0.1 and 0.3
        // becomes 0.2. The wait of 2 s has 1.9 left, so the pace of 0.5 still holds.
        f.frames(6);
        EXPECT_NEAR(f.app.idleSeconds(), std::min(c.seconds - 0.1, 0.5), 1e-9) << c.why;
    }
}

TEST(ToolkitFrame, ATapOnAClippedButtonReachesNothing) {
    FixtureApp f;
    // A button without clipping comes first, to show that the way from node to pixel to action
    // works. An empty result on the next line then speaks of the clipping and not of a tap that
    // missed.
    EXPECT_EQ(f.tapCentreOf("okBtn"), std::vector<std::string>{"OK"});
    EXPECT_TRUE(f.tapCentreOf("clippedBtn").empty()) << "outside its clipping panel";
    f.node("clippedBtn").pos.x = 0;
    EXPECT_EQ(f.tapCentreOf("clippedBtn"), std::vector<std::string>{"CLIPPED"}) << "moved inside";
    // With clipping off, the button is moved out of the panel again and still answers, so it was
    // the clipping that stopped the first tap and not the position.
    f.node("clipPanel").clip = false;
    f.node("clippedBtn").pos.x = 300;
    EXPECT_EQ(f.tapCentreOf("clippedBtn"), std::vector<std::string>{"CLIPPED"}) << "no clipping";
}

// --- Scene files ---------------------------------------------------------------------------------

TEST(ToolkitSceneFile, BadFilesAreRejectedNamingTheFileAndTheNode) {
    struct Case {
        const char* why;
        const char* root;
        const char* message;
        // When this is null, no "audio" section is written at all, so the cases about nodes fail
        // on their root alone.
        const char* audio = nullptr;  // the file's "audio" section, when the case is about it
    } cases[] = {
        {"an unknown tap action", R"({"name": "root", "children": [{"type": "button", "name": "b", "action": "NOPE"}]})",
         "node root/b: unknown tap action \"NOPE\""},
        {"a name used twice", R"({"name": "root", "children": [{"name": "a"}, {"name": "a"}]})",
         "the name \"a\" is used twice"},
        {"a second name used twice", R"({"name": "root", "children": [{"name": "a"}, {"name": "b", "alias": "a"}]})",
         "the name \"a\" is used twice"},
        {"a scoped name used twice",
         R"({"name": "root", "children": [{"name": "p", "children": [{"name": ".x"}, {"name": ".x"}]}]})",
         "the name \"p.x\" is used twice"},
        {"an action on a text", R"({"name": "root", "children": [{"type": "text", "name": "t", "action": "OK"}]})",
         "only buttons have an action"},
        {"an unknown key", R"({"name": "root", "children": [{"name": "a", "colour": "#fff"}]})",
         "unknown key \"colour\""},
        {"an unknown type", R"({"name": "root", "children": [{"type": "sprite", "name": "a"}]})",
         "unknown type \"sprite\""},
        {"a clip louder than full", R"({"name": "root"})", R"("audio"."clips"[1]: "volume" must be a number from 0 to 1)",
         R"({"clips": ["a", {"clip": "b", "volume": 1.5}]})"},
        {"a volume as a text", R"({"name": "root"})", R"("audio"."clips"[0]: "volume" must be a number from 0 to 1)",
         R"({"clips": [{"clip": "b", "volume": "0.3"}]})"},
        {"a negative channel volume", R"({"name": "root"})",
         R"("audio"."channels"[0]: "volume" must be a number from 0 to 1)", R"({"channels": [{"volume": -0.1}]})"},
        {"a clip entry without its clip", R"({"name": "root"})", R"("audio"."clips"[0]: names no clip)",
         R"({"clips": [{"volume": 0.3}]})"},
        {"a misspelt volume key", R"({"name": "root"})", R"("audio"."clips"[0]: unknown key "vol")",
         R"({"clips": [{"clip": "b", "vol": 0.3}]})"},
        {"a number too large to hold", R"({"name": "root", "pos": [555555555e5555555555, 0]})", "not valid JSON"},
    };
    TempDir dir;
    SceneLoadOptions options;
    // The loader does not know the actions by itself; it asks this function. That makes "OK" the
    // one valid action in these files and "NOPE" an unknown one.
    options.acceptsAction = [](const std::string& a) { return a == "OK"; };
    for (const Case& c : cases) {
        const auto file = dir.path / "bad.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is loaded. Opening it again for the next case replaces the old content.
        std::ofstream(file) << R"({"root": )" << c.root << (c.audio ? std::string(R"(, "audio": )") + c.audio : "")
                            << "}";
        expectSceneError(file, options, c.why, c.message);
    }
    std::ofstream(dir.path / "good.json")
        << R"({"audio": {"channels": [{"clip": "a", "volume": 0.8}, {}], "clips": ["b", {"clip": "c", "volume": 0}]},)"
        << R"( "root": {"name": "root", "children": [{"type": "button", "name": "b", "action": "OK"}]}})";
    std::unique_ptr<Scene> good;
    // The load has to succeed before anything is read through the pointer, so a failure stops the
    // test here.
    ASSERT_NO_THROW(good = loadScene("Good", dir.path / "good.json", options));
    ASSERT_EQ(good->audio.clips.size(), 2u);
    EXPECT_FALSE(good->audio.clips[0].volume.has_value()) << "a bare name keeps the channel's volume";
    // A volume of 0 is a value of its own and must not be taken for "not given", which is what the
    // clip before it has.
    EXPECT_EQ(good->audio.clips[1].volume, 0.0f);
    // The second channel is an empty object and gets full volume by default.
    EXPECT_EQ(good->audio.channels[1].volume, 1.0f);
}

// A folder where a file belongs, and a tree too deep to be ours, are scene errors naming the file,
// never an abort or a stack overflow; a tree as deep as the limit still loads.
TEST(ToolkitSceneFile, FoldersAndTreesTooDeepAreSceneErrors) {
    // Wraps an empty node in the given number of parents: nested(2) gives {"children":
    // [{"children": [{}]}]}. The innermost node thus lies exactly depth levels below the root,
    // which is how the limit of 64 counts.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += R"({"children": [)";
        s += "{}";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s;
    };
    TempDir dir;
    // The folder has a name that looks like a picture's, so checking the name or whether the path
    // exists is not enough to turn it down.
    std::filesystem::create_directories(dir.path / "pictures.svg");
    SceneLoadOptions options;
    options.imagesDir = dir.path;
    struct Case {
        const char* why;
        std::string file;
        const char* message;
    } cases[] = {
        {"an include naming a folder", R"({"root": {"include": "."}})", "is a folder"},
        {"a settings include naming a folder", R"({"root": {}, "settingsIncludes": ["."]})", "is a folder"},
        {"a picture naming a folder", R"({"root": {"type": "image", "picture": "pictures.svg"}})", "not found"},
        {"nodes 10,000 deep", R"({"root": )" + nested(10000) + "}", "nest more than 64 deep"},
        {"nodes 65 deep", R"({"root": )" + nested(65) + "}", "nest more than 64 deep"},
    };
    const auto file = dir.path / "bad.json";
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::trunc) << c.file;
        expectSceneError(file, options, c.why, c.message);
    }
    expectSceneError(dir.path, options, "a folder as the scene", "is a folder");
    // 64 levels below the root is the deepest tree allowed. With the case of 65 above, this fixes
    // the limit from both sides.
    std::ofstream(file, std::ios::trunc) << R"({"root": )" << nested(64) << "}";
    EXPECT_NO_THROW(loadScene("Deep", file, options));
}

// --- Routines ------------------------------------------------------------------------------------

TEST(ToolkitRoutine, AChildsExceptionReachesItsParentsCatch) {
    // 0 s lets the child throw before it is ever suspended; the other two let it throw after a
    // wait, when it is the frame loop that resumes it.
    for (double seconds : {0.0, 0.1, 0.5}) {
        Clock c;
        std::vector<std::string> log;
        c.routines.start(catchChild(seconds, log));
        // The parent has dealt with the exception, so nothing may come out of the run.
        EXPECT_NO_THROW(c.run(1)) << seconds;
        EXPECT_EQ(log, (std::vector<std::string>{"caught: child failed", "finished"})) << seconds;
        // A routine that caught its child's exception and ran to its end must be taken off the
        // list like any other.
        EXPECT_EQ(c.routines.count(), 0u);
    }
}

TEST(ToolkitRoutine, AnUncaughtChildExceptionStopsTheParentAndSurfaces) {
    Clock c;
    std::vector<std::string> log;
    c.routines.start(passChildOn(log));
    // The exception passes through the parent, which has no catch, and comes out of the call that
    // runs the frames.
    EXPECT_THROW(c.run(1), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

// --- Action tables -------------------------------------------------------------------------------

TEST(ToolkitActions, TheTableAcceptsExactlyWhatItRuns) {
    struct Log {
        std::vector<std::string> ran;
    };
    using Table = ActionTable<Log>;
    // numberWords(3) stands for the words 0, 1 and 2, and numberWords(2, 1) for two words counted
    // from 1, so HINT1 and HINT2 exist but HINT0 does not. The table is made of two groups of
    // rows, which behave as one.
    const Table table{{Table::on("OPEN", [](Log& l) { l.ran.push_back("open"); }),
                       Table::onEach("dial:", numberWords(3),
                                     [](Log& l, const std::string& w) { l.ran.push_back("dial " + w); })},
                      {Table::onEach("HINT", numberWords(2, 1),
                                     [](Log& l, const std::string& w) { l.ran.push_back("hint " + w); })}};
    struct Case {
        const char* action;
        const char* ran;  // nullptr: not accepted
    } cases[] = {
        {"OPEN", "open"}, {"dial:0", "dial 0"}, {"dial:2", "dial 2"}, {"HINT1", "hint 1"}, {"HINT2", "hint 2"},
        {"dial:3", nullptr}, {"dial:", nullptr}, {"dial:00", nullptr}, {"HINT0", nullptr}, {"OPEN ", nullptr},
        {"open", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets a new log, so what an earlier action wrote cannot hide a row that did not
        // run.
        Log log;
        EXPECT_EQ(table.accepts(c.action), c.ran != nullptr) << c.action;
        // accepts and run must give the same answer for each action, or a scene file could pass
        // its check with a button that then does nothing. "dial:00" is refused because the words
        // are compared as text, not as numbers.
        EXPECT_EQ(table.run(log, c.action), c.ran != nullptr) << c.action;
        // An action that is refused must also leave the log empty: no row may have run.
        EXPECT_EQ(log.ran, c.ran ? std::vector<std::string>{c.ran} : std::vector<std::string>{}) << c.action;
    }
    // The actions are listed in the order of the rows, with a row for several words spelled out
    // into its full names.
    EXPECT_EQ(table.actions(), (std::vector<std::string>{"OPEN", "dial:0", "dial:1", "dial:2", "HINT1", "HINT2"}));
}

TEST(ToolkitActions, TwoRowsForOneActionAreAnError) {
    using Table = ActionTable<int>;
    auto none = [](int&) {};
    // The two equal rows are in different groups, so the check has to cover the whole table. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_THROW((Table{{Table::on("A", none)}, {Table::on("A", none)}}), std::logic_error);
    // The clash is hidden here: numberWords(2) gives 0 and 1, so the second row also stands for
    // "p:1", which the first row names outright.
    EXPECT_THROW((Table{{Table::on("p:1", none), Table::onEach("p:", numberWords(2), [](int&, const std::string&) {})}}),
                 std::logic_error);
}
