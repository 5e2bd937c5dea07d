/*
 * Feeds script lines to a Driver attached to a real app and checks what each leaves behind: the
 * result's exit code and message, the printed text, the frame count and the platform's event log.
 * Headless wires the app, its platform, audio and renderer together, and most tests load the
 * showcase scene before the first command. The tests and the events command empty the same log, so
 * a test clears it before the step it measures. The layout tests borrow only the renderer's fonts.
 */
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app.h"
#include "engine/driver.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/text_layout.h"
#include "temp_dir.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets";
// A full path, which loadScene and the load command accept in place of a scene's name, and which
// the scene command prints back.
const std::string kShowcase = std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json";

// Members are built in the order written, and later ones take references to earlier ones: the
// platform needs the directory's path, the audio the platform's events, the app both, and the
// driver the app and the output. Reordering them would hand out members not yet built.
struct Headless {
    TempDir dataDir{"hoshifuru_driver"};
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir.path, true};
    RecorderAudio audio{platform.events, nullptr};
    App app{kAssets, platform, audio, ScreenFit::forSafeArea(720, 1280)};
    SdlRenderer renderer{kAssets / "images", 720, 1280};
    std::ostringstream out;
    Driver driver{app, out};
    Headless() { app.setRenderer(&renderer); }
    // Runs the script line by line and stops at the first that fails, so the result is that
    // line's, or the last line's if all pass. The driver keeps its line count between calls, and
    // the output adds up until a test clears it.
    DriverResult run(const std::string& script) {
        std::istringstream in(script);
        std::string line;
        DriverResult r;
        while (std::getline(in, line)) {
            r = driver.run(line);
            if (r.exitCode) break;
        }
        return r;
    }
};

}  // namespace

TEST(Driver, PressReachesOnlyUncoveredUnclippedButtons) {
    Headless h;
    h.app.loadScene(kShowcase);
    EXPECT_EQ(h.run("press OK\nevents").exitCode, 0);
    EXPECT_NE(h.out.str().find(R"({"action":"OK","type":"action"})"), std::string::npos) << h.out.str();
    // Code 3 covers a button that exists but cannot be reached as well as one that does not exist;
    // the message has to name the action asked for.
    for (const char* covered : {"COVERED", "CLIPPED", "NOSUCH"}) {
        DriverResult r = h.run(std::string("press ") + covered);
        EXPECT_EQ(r.exitCode, 3) << covered;
        EXPECT_NE(r.message.find(covered), std::string::npos) << r.message;
    }
    // A tap on the blocker does nothing; a tap on the button's label reaches the button.
    Vec2 okLabel = h.app.fit().toPixels(worldXform(h.app.scene()->node("okText")).centre);
    // Node centres are in canvas units while tap takes frame pixels, hence the conversion through
    // the app's fit.
    Vec2 blocker = h.app.fit().toPixels(worldXform(h.app.scene()->node("blockerImg")).centre);
    h.platform.events.take();
    h.run("tap " + std::to_string(blocker.x) + " " + std::to_string(blocker.y));
    EXPECT_TRUE(h.platform.events.take().empty());
    h.run("tap " + std::to_string(okLabel.x) + " " + std::to_string(okLabel.y));
    EXPECT_EQ(h.platform.events.take().size(), 1u);
    // With the blocker hidden the same press succeeds, which shows that the blocker alone caused
    // the refusal above.
    h.app.scene()->node("blockerImg").shown = false;
    EXPECT_EQ(h.run("press COVERED").exitCode, 0);
}

TEST(Driver, WherePrintsThePixelThatPressTaps) {
    Headless h;
    h.app.loadScene(kShowcase);
    ASSERT_EQ(h.run("where OK").exitCode, 0);
    std::istringstream xy(h.out.str());
    int x = -1, y = -1;
    xy >> x >> y;
    Vec2 centre = h.app.fit().toPixels(worldXform(h.app.scene()->node("okBtn")).centre);
    // where prints whole pixels with the fraction cut off, not rounded: a centre at 412.7 has to
    // print as 412.
    EXPECT_EQ(x, static_cast<int>(centre.x));
    EXPECT_EQ(y, static_cast<int>(centre.y));
    h.platform.events.take();
    h.run("tap " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(h.platform.events.take().size(), 1u) << "a tap at that pixel reaches the button";
    // The same reachability rule as press: covered, clipped and missing buttons have no place.
    for (const char* unreachable : {"COVERED", "CLIPPED", "NOSUCH"}) {
        // Clears what earlier commands printed, so the check below shows that a refused where
        // prints nothing.
        h.out.str("");
        DriverResult r = h.run(std::string("where ") + unreachable);
        EXPECT_EQ(r.exitCode, 3) << unreachable;
        EXPECT_NE(r.message.find(unreachable), std::string::npos) << r.message;
        EXPECT_EQ(h.out.str(), "") << unreachable;
    }
    // A missing argument is a malformed line, code 2, and not an unreachable button, code 3.
    EXPECT_EQ(h.run("where").exitCode, 2);
    EXPECT_TRUE(h.platform.events.take().empty()) << "where taps nothing";
}

TEST(Driver, CommandsAndTheirErrors) {
    Headless h;
    h.app.loadScene(kShowcase);
    // Code 2 is a line that cannot be understood and 4 a node that is not found. One driver runs
    // the rows in order, so their effects add up: "net off" must still hold after the refused "net
    // maybe", and the frame total at the end also proves that refused waits and the tap run no
    // frames.
    struct Case {
        const char* line;
        int code;
    } cases[] = {
        {"", 0},           {"# a comment", 0}, {"wait 0.5", 0},   {"wait", 2},      {"wait -1", 2},
        {"wait abc", 2},   {"tap 1", 2},       {"tap 10 10", 0},  {"key A", 0},     {"key", 2},
        {"net off", 0},    {"net maybe", 2},   {"node nope", 4},  {"node okBtn", 0}, {"frobnicate", 2},
        {"scene extra", 2}, {"events", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(h.driver.run(c.line).exitCode, c.code) << c.line;
    EXPECT_FALSE(h.platform.reachable());
    h.out.str("");
    h.run("node okText\nscene");
    // The output holds the answers of two commands, so only its first line is parsed as JSON.
    auto j = nlohmann::json::parse(h.out.str().substr(0, h.out.str().find('\n')));
    EXPECT_EQ(j["text"], "はい");
    EXPECT_EQ(j["visible"], true);
    EXPECT_EQ(j["image"], nullptr);
    EXPECT_NE(h.out.str().find(kShowcase), std::string::npos);
    EXPECT_EQ(h.app.frameIndex(), 31) << "wait 0.5 is 30 frames, key one more";
}

TEST(Driver, ASceneThatWillNotLoadNamesTheLineAndTheFile) {
    Headless h;
    DriverResult r = h.run("wait 0.1\n# the next line names no scene file\nload NoSuchScene");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.message.rfind("line 3: ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("NoSuchScene.json"), std::string::npos) << r.message;
}

TEST(Driver, MissingSceneFileIsNamed) {
    Headless h;
    // Points a scene's name at an absent file. The app is called without the driver here, so the
    // error arrives as an exception and not as an exit code.
    h.app.registerScene("TitleScene", {"no_such_title.json", nullptr, nullptr});
    try {
        h.app.loadScene("TitleScene");
        FAIL() << "expected an error";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_title.json"), std::string::npos) << e.what();
    }
}

TEST(Driver, ScreenshotShowsJapaneseTextRedSpanAndTint) {
    Headless h;
    h.app.loadScene(kShowcase);
    std::filesystem::path png = h.dataDir.path / "showcase.png";
    ASSERT_EQ(h.run("shot " + png.string()).exitCode, 0);
    ASSERT_TRUE(std::filesystem::exists(png));
    // Count red text pixels inside the message box, and blue pixels of the tinted picture.
    SDL_Surface* frame = IMG_Load(png.c_str());
    ASSERT_NE(frame, nullptr);
    // The PNG may load in another pixel layout; after this conversion the shifts in count find
    // red, green and blue where they expect them.
    SDL_Surface* f = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_ARGB8888, 0);
    // Counts matching pixels from x0, y0 up to but not including x1, y1. It does not check bounds,
    // so the rectangle must lie inside the frame. Rows are found by pitch, in bytes, as they can
    // be longer than the width.
    auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Uint32 p = static_cast<Uint32*>(f->pixels)[y * f->pitch / 4 + x];
                Uint8 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                if (pred(r, g, b)) ++n;
            }
        return n;
    };
    Vec2 box = h.app.fit().toPixels({0, 250});
    // All three channels are tested, so a pixel blended at a glyph's edge, such as 200, 90, 90, is
    // not counted as red.
    int red = count(40, static_cast<int>(box.y) - 120, 680, static_cast<int>(box.y) + 120,
                    [](int r, int g, int b) { return r > 180 && g < 80 && b < 80; });
    int dark = count(40, static_cast<int>(box.y) - 120, 680, static_cast<int>(box.y) + 120,
                     [](int r, int g, int b) { return r < 80 && g < 80 && b < 80; });
    EXPECT_GT(red, 500);
    EXPECT_GT(dark, 2000);
    Vec2 tint = h.app.fit().toPixels({160, -40});
    // Blue must exceed red by more than 40: 100 against 150 counts, and grey never does. The
    // square holds 120 x 120 = 14400 pixels.
    int blue = count(static_cast<int>(tint.x) - 60, static_cast<int>(tint.y) - 60, static_cast<int>(tint.x) + 60,
                     static_cast<int>(tint.y) + 60, [](int r, int, int b) { return b > r + 40; });
    // The untinted copy is the control: if the picture itself were blue, the count above would
    // prove nothing.
    Vec2 plain = h.app.fit().toPixels({-160, -40});
    int plainBlue = count(static_cast<int>(plain.x) - 60, static_cast<int>(plain.y) - 60, static_cast<int>(plain.x) + 60,
                          static_cast<int>(plain.y) + 60, [](int r, int, int b) { return b > r + 40; });
    EXPECT_GT(blue, 500);
    EXPECT_LT(plainBlue, 50) << "only the tinted copy of the picture turns blue";
    SDL_FreeSurface(f);
    SDL_FreeSurface(frame);
}

TEST(TextLayout, JapaneseFontHasEveryGlyph) {
    Headless h;
    TTF_Font* font = h.renderer.fonts().font(28, false);
    ASSERT_NE(font, nullptr) << "Noto Sans CJK JP must be installed";
    // Checked by code point, because text with a missing glyph still draws, with a placeholder in
    // its place.
    for (char32_t cp : decodeUtf8("宇宙人が来るのは七日目だよ。「ほんとう？」ッー…１０月")) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) << static_cast<uint32_t>(cp);
    }
}

TEST(TextLayout, LinesNeverStartWithClosingMarks) {
    Headless h;
    FontMetrics m(h.renderer.fonts(), 28, false);
    const std::string texts[] = {
        "宇宙人が来るのは七日目だよ。北じゃない、南でもない、真ん中の列の西の端、そこで待っていればきっと会えるさ。",
        "ちょっと待って、ちょっと待って。ちゃんと聞いてよ！ねえったら。ほら、ショッピングモールでバッタリ会ったんだってば。",
        "「そうですか」「ほんとうに？」「はい」。。。。。。。。。。。。。。。。。。。。。。。。",
        "ーーーーーーーーーーーーーーーーーーーーーーーーーーーーーーーーーーーー",
    };
    for (const auto& t : texts) {
        for (float width : {140.0f, 200.0f, 252.0f, 300.0f, 420.0f, 560.0f}) {
            auto lines = layoutText(t, width, m);
            size_t total = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                total += lines[i].chars.size();
                // The first line starts where the text does, which no break decides, and an empty
                // line has no front character to read.
                if (i == 0 || lines[i].chars.empty()) continue;
                char32_t first = lines[i].chars.front().cp;
                EXPECT_FALSE(first == U'。' || first == U'、' || first == U'」' || first == U'ッ' || first == U'っ' ||
                             first == U'ゃ' || first == U'？' || first == U'！')
                    << t << " width " << width << " line " << i;
            }
            // These texts hold no tags or line breaks, so the decoded length is exactly the number
            // of characters to lay out.
            EXPECT_EQ(total, decodeUtf8(t).size()) << "no character is lost";
        }
    }
    // A width of 1000 leaves the line break as the only reason to split. Characters 0 and 1 come
    // before the tag, 2 and 3 are red and 4 follows it, so the checks sit on both sides of each
    // tag.
    auto marked = layoutText("あい<color=red>うえ</color>お\nか", 1000, m);
    ASSERT_EQ(marked.size(), 2u) << "a line break in the text is kept";
    ASSERT_EQ(marked[0].chars.size(), 5u);
    EXPECT_FALSE(marked[0].chars[1].color.has_value());
    EXPECT_TRUE(marked[0].chars[2].color.has_value());
    EXPECT_FALSE(marked[0].chars[4].color.has_value());
    // The text is ASCII, so its 21 bytes are 21 characters, and the closing tag must stay as well
    // as the opening one.
    EXPECT_EQ(parseMarkup("<color=nope>x</color>").size(), std::string("<color=nope>x</color>").size())
        << "a tag that is not a colour stays as text";
}

// A wait is bounded as `frames` is, at ten million frames (46 hours): past that a script has a typing
// mistake, which would otherwise run for days.
TEST(Driver, WaitsAreBoundedLikeFrames) {
    Headless h;
    h.app.loadScene(kShowcase);
    std::vector<int64_t> asked;
    // The hook takes the place of running the frames, so the longest wait is recorded at no cost.
    h.driver.advanceFrames = [&](int64_t frames) { asked.push_back(frames); };
    for (const char* line : {"wait 166666", "wait 0.5", "wait 0"}) EXPECT_EQ(h.driver.run(line).exitCode, 0) << line;
    // 166666 seconds at 60 frames each are 9,999,960 frames; one second more gives 10,000,020,
    // past the bound.
    EXPECT_EQ(asked, (std::vector<int64_t>{9'999'960, 30, 0}));
    // Some of these slip past a simple check: 1e30 does not fit in 64 bits, nan compares false
    // with both bounds, and "1,5" must not be read as 1.
    for (const char* line : {"wait 166667", "wait 1e9", "wait 1e17", "wait -1", "wait 1e30", "wait inf", "wait nan", "wait 1,5"}) {
        DriverResult r = h.driver.run(line);
        EXPECT_EQ(r.exitCode, 2) << line;
        EXPECT_NE(r.message.find("from 0 to 166666"), std::string::npos) << r.message;
    }
    EXPECT_EQ(asked.size(), 3u);
}

// Key names are SDL's, in any case; others are refused. A byte-order mark opens only a script's first
// line, and a bad line is echoed short, with its control bytes escaped.
TEST(Driver, KeyNamesByteOrderMarksAndEchoedLines) {
    Headless h;
    h.app.loadScene(kShowcase);
    // Knows only lower-case names, so "SPACE" passes below only if the driver lowers the case
    // before asking. "spacebar" begins with a known name and must still be refused.
    h.driver.knowsKey = [](const std::string& k) { return k == "space" || k == "a"; };
    EXPECT_EQ(h.driver.run("\xEF\xBB\xBFkey SPACE").exitCode, 0) << "line 1, after a byte-order mark";
    for (const char* line : {"key thisisnotakey", "key \x01\x02", "key spacebar"}) {
        DriverResult r = h.driver.run(line);
        EXPECT_EQ(r.exitCode, 2) << line;
        EXPECT_NE(r.message.find("unknown key"), std::string::npos) << r.message;
    }
    // The driver has already run other lines, so this one is not its first.
    EXPECT_EQ(h.driver.run("\xEF\xBB\xBFscene").exitCode, 2) << "a mark inside a script is a bad line";
    DriverResult r = h.driver.run("bogus\x1b[31m" + std::string(60000, 'x'));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_LT(r.message.size(), 300u) << r.message.substr(0, 400);
    EXPECT_EQ(r.message.find('\x1b'), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("\\x1b"), std::string::npos) << r.message;
    // Cut before a character, never inside one.
    r = h.driver.run("bogus " + std::string(73, 'x') + "星" + std::string(10, 'y'));
    // The first 79 bytes are ASCII and the star takes the next three, so a cut after 80 or 81
    // bytes would split it. The echo has to stop at the last x.
    EXPECT_NE(r.message.find("x..."), std::string::npos) << r.message;
}

// A script line is capped: a stream with no line break ends with an error, not an endless buffer.
TEST(Driver, OverlongScriptLinesAreRefused) {
    Headless h;
    h.app.loadScene(kShowcase);
    // A blank line just under the cap is accepted, and the script goes on to the next command.
    std::istringstream ok(std::string(Driver::MAX_LINE_BYTES - 10, ' ') + "\nscene\n");
    std::ostringstream err;
    EXPECT_EQ(h.driver.runAll(ok, err), 0) << err.str();
    // One byte over the cap and with no line break at all, so the refusal cannot depend on finding
    // the line's end.
    std::istringstream tooLong(std::string(Driver::MAX_LINE_BYTES + 1, 'x'));
    EXPECT_EQ(h.driver.runAll(tooLong, err), 2);
    EXPECT_NE(err.str().find("longer than"), std::string::npos) << err.str();
}

// A wait runs the nearest whole number of 60 Hz frames, so short waits of scripts are not lost.
TEST(Driver, AWaitRunsTheNearestWholeNumberOfFrames) {
    Headless h;
    h.app.loadScene(kShowcase);
    // 0.01 s is 0.6 of a frame and runs 1; 0.08 s is 4.8 frames and runs 5. Cutting the fraction
    // off would give 0 and 4.
    for (auto [line, frames] : {std::pair{"wait 0.01", 1}, {"wait 0.08", 5}, {"wait 1.5", 90}}) {
        // The index keeps growing from wait to wait, so each is measured from its own start.
        const int64_t from = h.app.frameIndex();
        EXPECT_EQ(h.driver.run(line).exitCode, 0) << line;
        EXPECT_EQ(h.app.frameIndex() - from, frames) << line;
    }
}

// The event log holds the newest events, a bounded number of them, and nothing while no one reads it.
TEST(Driver, TheEventLogIsBoundedAndKeptOnlyForAReader) {
    Headless h;
    h.app.loadScene(kShowcase);
    // Drops what loading the scene logged, so that only presses fill the log.
    h.platform.events.take();
    const size_t presses = EventLog::MAX_KEPT + 100;
    for (size_t i = 0; i < presses; ++i) ASSERT_EQ(h.driver.run("press OK").exitCode, 0);
    EXPECT_EQ(h.run("events").exitCode, 0);
    std::string printed = h.out.str();
    // events prints one event to a line, so the line breaks count the events kept: of MAX_KEPT +
    // 100 presses, 100 are gone.
    EXPECT_EQ(static_cast<size_t>(std::count(printed.begin(), printed.end(), '\n')), EventLog::MAX_KEPT)
        << "the oldest went first";
    EXPECT_TRUE(h.platform.events.take().empty()) << "events forgets what it printed";
    h.platform.events.keep(false);
    h.run("press OK\nload " + kShowcase);
    h.platform.events.keep(true);
    EXPECT_TRUE(h.platform.events.take().empty()) << "kept while nothing read them";
    // Logging resumes once keep is on again, which shows that the empty log above came from
    // keep(false) and not from a button that had stopped working.
    h.run("press OK");
    EXPECT_EQ(h.platform.events.take().size(), 1u);
}
