// The talk with the alien, played by tapping: every ending's script to its end with the sounds of its
// command pages at their times and volumes, one click per tap, and the page display (typing, fading,
// skipping, speaker labels) on scripts of our own.
#include <set>
#include <string>
#include <vector>

#include "data/message_const.h"
#include "ending_harness.h"
#include "engine/node.h"

namespace {

// A negative number cannot be a real volume, so the exact == test against this marker further down
// cannot mistake a wanted volume for it.
constexpr double kConfigured = -1;  // the channel's volume from the scene file

// The page is an index into the ending's page list. It counts as reached by the tap that moves
// from before it to it or past it, which is also the tap that the delay is measured from.
struct CommandSound {
    int page;
    int sound;
    double delay;   // after the tap that reached the page
    double volume;  // kConfigured: whatever the scene file gives the channel
};

// The endPage field decides two expectations at once: the index on which the talk stops, and
// whether the alien is simply hidden or has flown back up to its starting height.
struct ScriptCase {
    const char* item;
    std::vector<CommandSound> sounds;  // every effect sound of the talk, in order
    bool endPage;                      // ends on "END" (else the pages run out)
    int shipSounds;                    // the arrival's one, and two for a departure
};

// The sounds must stand in playing order, because the log is compared with them position by
// position. The two endings with END_ATTACK expect a single ship sound, since no departure
// follows; the others expect three.
const std::vector<ScriptCase> kScripts{
    {"ITEM_NONE", {}, false, 3},
    {"ITEM_FISH", {{12, SoundMgr::END_FISH_ENGINE, 0, kConfigured}}, true, 3},
    {"ITEM_PHONE_LOCK",
     {{18, SoundMgr::END_PHONE_FAIL, 0.7, kConfigured},
      {21, SoundMgr::END_PHONE_FAIL, 0.7, kConfigured},
      {24, SoundMgr::END_PHONE_FAIL, 0.7, kConfigured}},
     true, 3},
    {"ITEM_PHONE_UNLOCK",
     {{4, SoundMgr::END_PHONE_CAMERA, 1.0, 0.4}, {6, SoundMgr::END_PHONE_CAMERA, 1.0, 0.4},
      {8, SoundMgr::END_PHONE_CAMERA, 1.0, 0.4}},
     true, 3},
    {"ITEM_MONEY", {{1, SoundMgr::END_MONEY, 0.7, kConfigured}, {3, SoundMgr::END_ATTACK, 1.0, kConfigured}}, true, 1},
    {"ITEM_WEAPON", {{4, SoundMgr::END_WEAPON, 0, kConfigured}, {21, SoundMgr::END_ATTACK, 1.0, kConfigured}}, true, 1},
    {"ITEM_FLOWER", {{7, SoundMgr::END_FLOWER, 0, 0.3}}, true, 3},
    {"ITEM_LETTER", {{12, SoundMgr::END_LETTER, 0, kConfigured}}, true, 3},
    {"ITEM_MIRROR",
     {{6, SoundMgr::END_MIRROR_OPEN, 0, kConfigured}, {24, SoundMgr::END_MIRROR_PEN, 0, 0.3}}, false, 3},
};

// Below index 10 just END_FISH_ENGINE counts, and from 10 up everything except END_FISH_HANE. The
// log is filtered with this before its size is compared with the expected list, so a sound let
// through by mistake fails the case.
bool isEffectSound(int index) { return index == SoundMgr::END_FISH_ENGINE || (index >= 10 && index != SoundMgr::END_FISH_HANE); }

// The text after the speaker mark: "1$$$はい" has the separator at 1, so the cut is at 4 and leaves
// "はい". The page must contain "$$$"; without it npos + 3 wraps round to 2 and the cut falls there.
std::string bodyOf(const std::string& page) { return page.substr(page.find("$$$") + 3); }

// Each ending runs in a fresh harness, so no sound or volume carries over from the one before. The
// talk is played through first, and the recorded presses and sounds are then matched against each
// other by time.
TEST(EndingScript, EveryEndingPlaysToItsResultWithItsCommandSounds) {
    for (const ScriptCase& c : kScripts) {
        SCOPED_TRACE(c.item);
        EndingHarness h;
        EndingMgr& m = h.start(c.item);
        const std::vector<std::string> pages = MessageConst::retEndingMessage(c.item);
        const int count = static_cast<int>(pages.size());
        ASSERT_TRUE(h.waitUntil([&] { return m.speech.messageIndex == 0; }, 8));
        EXPECT_TRUE(h.soundsOf(SoundMgr::END_MESSAGE).empty()) << "the first page comes up without a click";

        // A press records its time and the page index before and after it. When a command page is
        // passed in the same tap, the two indices lie more than one apart.
        std::vector<EndingHarness::Press> presses = h.playToResult();
        ASSERT_FALSE(presses.empty());
        // The talk stays on an "END" page, the last index, count - 1. Without one, the last tap
        // moves the index past the final page, to count.
        EXPECT_EQ(presses.back().to, c.endPage ? count - 1 : count) << "every page was passed";

        // One click for each tap that brought up a text page, at the tap, also across command pages.
        std::vector<double> clickTimes;
        // The range test has to come first: in an ending without "END" the last press has to ==
        // count, which is no valid page index. Landing on "END" brings up no text, so no click is
        // expected for it either.
        for (const auto& p : presses)
            if (p.to < count && bodyOf(pages[static_cast<size_t>(p.to)]) != "END") clickTimes.push_back(p.t);
        std::vector<SoundAt> clicks = h.soundsOf(SoundMgr::END_MESSAGE);
        ASSERT_EQ(clicks.size(), clickTimes.size());
        for (size_t i = 0; i < clicks.size(); ++i) EXPECT_DOUBLE_EQ(clicks[i].t, clickTimes[i]);

        // The effect sounds: which, when and how loud.
        const float shared = h.app.scene()->audio.channels.back().volume;
        // Filtering keeps the order of the log, so effects[i] and c.sounds[i] describe the same
        // sound.
        std::vector<SoundAt> effects;
        for (const SoundAt& s : h.sounds())
            if (isEffectSound(s.index)) effects.push_back(s);
        // This must be an ASSERT, since the loop below uses the index of one list to read the
        // other.
        ASSERT_EQ(effects.size(), c.sounds.size());
        for (size_t i = 0; i < effects.size(); ++i) {
            const CommandSound& want = c.sounds[i];
            SCOPED_TRACE("page " + std::to_string(want.page));
            const EndingHarness::Press* reached = nullptr;
            // Finds the tap that stepped onto or over the command page. With a command on page 12,
            // a press from 11 to 13 matches, as 11 < 12 <= 13, although the talk never rested on
            // 12.
            for (const auto& p : presses)
                if (p.from < want.page && want.page <= p.to) reached = &p;
            ASSERT_NE(reached, nullptr);
            EXPECT_EQ(effects[i].index, want.sound);
            // A delayed sound can start only when a frame runs, hence the tolerance of one frame.
            EXPECT_NEAR(effects[i].t, reached->t + want.delay, kFrame);
            double volume = want.volume;
            // Sounds with an index below 10 have a channel of their own at that index; the higher
            // ones play on the last channel in the list. The marker is replaced by the matching
            // channel's volume from the scene.
            if (volume == kConfigured)
                volume = want.sound < 10 ? h.app.scene()->audio.channels[static_cast<size_t>(want.sound)].volume : shared;
            EXPECT_NEAR(effects[i].volume, volume, 1e-6);
        }

        EXPECT_EQ(static_cast<int>(h.soundsOf(SoundMgr::END_GRAY_SHIP).size()), c.shipSounds);
        EXPECT_EQ(h.soundsOf(SoundMgr::END_BGM).size(), 1u);
        EXPECT_FALSE(h.node("serifBgImg").shown);
        EXPECT_FALSE(h.node("serifNextBtnObj").shown);
        EXPECT_FALSE(h.node("itemFrameImg").shown);
        // An "END" page takes the alien away at once; without one, it has flown back up.
        EXPECT_EQ(h.node("grayMainObj").shown, !c.endPage);
        // The height is checked only in the case where the alien flies off; on an "END" page it is
        // hidden at once and its position is not part of the expectation.
        if (!c.endPage) {
            EXPECT_FLOAT_EQ(h.node("grayImg").pos.y, m.stage.grayHeight);
        }
        EXPECT_TRUE(h.shown("lastObj"));
    }
}

// Plays the flower ending because its effect sets a fixed volume of 0.3, then calls the sound
// manager directly to see which volume the following effects get.
TEST(EndingScript, FixedVolumesStayOnTheSharedChannel) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_FLOWER");
    h.playToResult();
    h.clearLog();
    // Nothing puts the shared channel back: the next effect keeps the bouquet's 0.3.
    m.soundMgr.playSE(SoundMgr::END_LETTER);
    // The camera sound sets its own 0.4, and the money sound after it, which sets none, inherits
    // that value. The expected run is therefore 0.3, 0.4, 0.4.
    m.soundMgr.playSE(SoundMgr::END_PHONE_CAMERA);
    m.soundMgr.playSE(SoundMgr::END_MONEY);
    // These sounds came from direct calls, not from a tap or a frame of the harness, so they are
    // gathered before the log is read.
    h.collect();
    std::vector<SoundAt> s = h.sounds();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(s[0].volume, 0.3, 1e-6);
    EXPECT_NEAR(s[1].volume, 0.4, 1e-6);
    EXPECT_NEAR(s[2].volume, 0.4, 1e-6);
}

// --- The page display, on scripts of our own ------------------------------------------------------

// Starts an ending, swaps in `pages` before the first advance and waits for page 0; returns its start.
double startWith(EndingHarness& h, const char* item, std::vector<std::string> pages) {
    EndingMgr& m = h.start(item);
    m.speech.messageArray = std::move(pages);
    // An EXPECT, because the ASSERT macros need a function that returns void and this one returns
    // a time.
    EXPECT_TRUE(h.waitUntil([&] { return m.speech.messageIndex == 0; }, 8));
    return h.now();
}

// Steps whole frames up to an absolute time, so rounding does not add up over several calls. The
// 1e-9 keeps a clock that is a hair short of t from costing one more frame. A time already past
// runs no frame.
void waitTill(EndingHarness& h, double t) {
    while (h.now() + 1e-9 < t) h.frame();
}

// At normal speed the line pauses for 1.0 s and then adds a character each 0.1 s: あ at 1.0, い at
// 1.1, う at 1.2, the line break at 1.3, え at 1.6 and the next button at 1.7.
TEST(EndingScript, AlienLinesTypeOneUtf16UnitAtATime) {
    EndingHarness h;
    const double t0 = startWith(h, "ITEM_NONE", {"0$$$あいう\nえ", "0$$$a😀b"});
    EXPECT_EQ(h.node("serifNameText").text, "【 宇宙人 】") << "the label comes first";
    EXPECT_EQ(h.node("serifMessageText").text, "");
    // The samples at 0.98 and 1.58 catch the last frame before a change: at 60 frames a second
    // 0.98 s is reached on frame 59, and the change at 1.0 s comes on frame 60.
    const struct {
        double at;
        const char* shown;
    } steps[] = {{0.98, ""}, {1.0, "あ"}, {1.1, "あい"}, {1.2, "あいう"}, {1.3, "あいう\n"},
                 {1.58, "あいう\n"}, {1.6, "あいう\nえ"}};  // a line break holds for 0.3 s
    for (const auto& s : steps) {
        waitTill(h, t0 + s.at);
        EXPECT_EQ(h.node("serifMessageText").text, s.shown) << "at +" << s.at;
        EXPECT_EQ(h.node("serifMessageText").wholeText, s.at >= 1.0 ? "あいう\nえ" : "")
            << "laid out whole from the first character, so none moves";
        EXPECT_EQ(h.node("serifSkipBtnObj").shown, s.at >= 1.0) << "skippable once typing starts";
        EXPECT_FALSE(h.node("serifNextBtnObj").shown);
    }
    // One more character time passes after the last character before the skip button gives way to
    // the next button.
    waitTill(h, t0 + 1.7);
    EXPECT_FALSE(h.node("serifSkipBtnObj").shown);
    EXPECT_TRUE(h.node("serifNextBtnObj").shown);

    // A character outside the basic plane is two units: it appears whole, one step late.
    EXPECT_TRUE(h.press("NEXT"));
    // Times for the second page count from this tap. Its four units fall at 1.0, 1.1, 1.2 and 1.3;
    // at 1.1 half of the pair is due, so the text still reads "a".
    const double t1 = h.now();
    const struct {
        double at;
        const char* shown;
    } wide[] = {{1.0, "a"}, {1.1, "a"}, {1.2, "a😀"}, {1.3, "a😀b"}};
    for (const auto& s : wide) {
        waitTill(h, t1 + s.at);
        EXPECT_EQ(h.node("serifMessageText").text, s.shown) << "at +" << s.at;
    }
    waitTill(h, t1 + 1.4);
    EXPECT_TRUE(h.node("serifNextBtnObj").shown);
}

// The player's text speed scales each character's time and a line break's hold; at 「一瞬」 the line is
// whole, with its next button, on the first frame after the pause. The pause itself never changes.
TEST(EndingScript, TheTextSpeedSetsHowFastAlienLinesType) {
    // Speed 1 is the normal pace, 0 takes one and a half times as long and 2 takes half. The speed
    // without a typing step, 3, has its own block below the loop.
    const struct {
        int speed;
        double step;  // seconds a character
        double hold;  // after a line break
    } cases[] = {{0, 0.15, 0.45}, {1, 0.1, 0.3}, {2, 0.05, 0.15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        EndingHarness h;
        // The speed is stored before the ending starts, so it already applies to the first page.
        h.store().setInt(SaveKeys::TEXT_SPEED, c.speed);
        const double t0 = startWith(h, "ITEM_NONE", {"0$$$あいう\nえ", "0$$$お"});
        waitTill(h, t0 + 0.98);
        EXPECT_EQ(h.node("serifMessageText").text, "");
        waitTill(h, t0 + 1.0);
        EXPECT_EQ(h.node("serifMessageText").text, "あ");
        waitTill(h, t0 + 1.0 + c.step - 0.02);
        EXPECT_EQ(h.node("serifMessageText").text, "あ");
        waitTill(h, t0 + 1.0 + c.step);
        EXPECT_EQ(h.node("serifMessageText").text, "あい");
        // The hold takes the place of the step after a line break and is not added to it. For
        // speed 0 that gives 1.0 + 0.45 + 0.45 = 1.9, for speed 2 1.0 + 0.15 + 0.15 = 1.3.
        const double lastAt = 1.0 + 3 * c.step + c.hold;  // え, after the line break's hold
        waitTill(h, t0 + lastAt - 0.02);
        EXPECT_EQ(h.node("serifMessageText").text, "あいう\n");
        waitTill(h, t0 + lastAt);
        EXPECT_EQ(h.node("serifMessageText").text, "あいう\nえ");
        EXPECT_FALSE(h.node("serifNextBtnObj").shown);
        waitTill(h, t0 + lastAt + c.step);
        EXPECT_TRUE(h.node("serifNextBtnObj").shown);
    }

    EndingHarness h;
    h.store().setInt(SaveKeys::TEXT_SPEED, 3);
    const double t0 = startWith(h, "ITEM_NONE", {"0$$$あいう\nえ", "0$$$お"});
    waitTill(h, t0 + 0.98);
    EXPECT_EQ(h.node("serifMessageText").text, "");
    EXPECT_FALSE(h.node("serifNextBtnObj").shown);
    waitTill(h, t0 + 1.0);
    EXPECT_EQ(h.node("serifMessageText").text, "あいう\nえ");
    EXPECT_TRUE(h.node("serifNextBtnObj").shown);
    EXPECT_FALSE(h.node("serifSkipBtnObj").shown) << "nothing left to skip";
}

// The mark before "$$$" picks the label: 1 is the player, 2 clears it, and the unknown marks 7 and
// x leave the previous label standing. None of these pages is typed.
TEST(EndingScript, SpeakersGetTheirLabelAndOthersFadeIn) {
    const struct {
        const char* page;
        const char* label;  // before: "【 宇宙人 】" from page 0
    } cases[] = {{"1$$$はい", "【 あなた 】"}, {"2$$$その夜", ""}, {"7$$$だれ", "【 宇宙人 】"}, {"x$$$だれ", "【 宇宙人 】"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EndingHarness h;
        EndingMgr& m = h.start("ITEM_NONE");
        // Page 0 is an empty alien line: it sets the alien's label, which the unknown marks must
        // keep, and offers the next button as soon as its pause is over.
        m.speech.messageArray = {"0$$$", c.page};
        ASSERT_TRUE(h.waitUntil([&] { return h.node("serifNextBtnObj").shown; }, 10));
        EXPECT_TRUE(h.press("NEXT"));
        const double t0 = h.now();
        EXPECT_EQ(h.node("serifNameText").text, c.label);
        EXPECT_EQ(h.node("serifMessageText").text, "");
        waitTill(h, t0 + 0.98);
        EXPECT_EQ(h.node("serifMessageText").text, "");
        waitTill(h, t0 + 1.0);
        const std::string body = bodyOf(c.page);
        EXPECT_EQ(h.node("serifMessageText").text, body) << "shown whole, fading in";
        EXPECT_EQ(h.node("serifMessageText").wholeText, "");
        // The text is already complete at +1.0 but almost transparent. The fade takes half a
        // second, and the next button waits for its end at +1.5.
        EXPECT_LT(h.node("serifMessageText").color.a, 0.1f);
        EXPECT_FALSE(h.node("serifSkipBtnObj").shown) << "nothing to skip";
        waitTill(h, t0 + 1.48);
        EXPECT_FALSE(h.node("serifNextBtnObj").shown);
        waitTill(h, t0 + 1.5);
        EXPECT_TRUE(h.node("serifNextBtnObj").shown);
        EXPECT_EQ(h.node("serifMessageText").color, (Color{1, 1, 1, 1}));
    }
}

// With no character to type, there is neither a typing phase to skip nor a last character time to
// wait out, so the button comes at 1.0 itself.
TEST(EndingScript, AnEmptyAlienLineOffersNextRightAfterThePause) {
    EndingHarness h;
    const double t0 = startWith(h, "ITEM_NONE", {"0$$$", "0$$$あ"});
    waitTill(h, t0 + 0.98);
    EXPECT_FALSE(h.node("serifNextBtnObj").shown);
    waitTill(h, t0 + 1.0);
    EXPECT_TRUE(h.node("serifNextBtnObj").shown);
    EXPECT_FALSE(h.node("serifSkipBtnObj").shown);
}

TEST(EndingScript, SkipShowsTheWholeLineAndNoMoreIsTyped) {
    EndingHarness h;
    const double t0 = startWith(h, "ITEM_NONE", {"0$$$あいうえおかきくけこ", "0$$$さしす"});
    // Halfway between う at 1.2 and え at 1.3, so a typing step is still pending when the skip is
    // pressed.
    waitTill(h, t0 + 1.25);
    EXPECT_EQ(h.node("serifMessageText").text, "あいう");
    h.clearLog();
    EXPECT_TRUE(h.press("SKIP"));
    EXPECT_TRUE(h.sounds().empty()) << "skipping makes no sound";
    EXPECT_EQ(h.node("serifMessageText").text, "あいうえおかきくけこ");
    EXPECT_FALSE(h.node("serifSkipBtnObj").shown);
    EXPECT_TRUE(h.node("serifNextBtnObj").shown);
    // The player moves on within the same 0.1 s: the old page's routine must not touch the new one.
    h.frame();
    EXPECT_TRUE(h.press("NEXT"));
    const double t1 = h.now();
    // The old page's next step was due at 1.3, about 0.03 s after this tap, so a routine still
    // running would already show at +0.05. The later samples check that the new page keeps its
    // full pause.
    for (double at : {0.05, 0.1, 0.5, 0.98}) {
        waitTill(h, t1 + at);
        EXPECT_EQ(h.node("serifMessageText").text, "") << "at +" << at;
        EXPECT_FALSE(h.node("serifNextBtnObj").shown) << "at +" << at;
    }
    waitTill(h, t1 + 1.0);
    EXPECT_EQ(h.node("serifMessageText").text, "さ");
}

// The same kind of word acts as a command in one ending and is plain text in another. A command is
// passed in the same tap, leaving index 2; otherwise the word itself is displayed at index 1.
TEST(EndingScript, PhotosAndThePenBelongToTheirOwnEndings) {
    const struct {
        const char* item;
        const char* word;
        bool command;
    } cases[] = {{"ITEM_PHONE_UNLOCK", "MIRROR", false}, {"ITEM_FISH", "PHOTO2", false},
                 {"ITEM_FLOWER", "PHOTO1", false}, {"ITEM_FLOWER", "MIRROR", true},
                 {"ITEM_PHONE_UNLOCK", "PHOTO3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.word);
        EndingHarness h;
        startWith(h, c.item, {"1$$$ね", std::string("1$$$") + c.word, "1$$$つぎ"});
        EndingMgr& m = h.mgr();
        ASSERT_TRUE(h.waitUntil([&] { return h.node("serifNextBtnObj").shown; }, 5));
        EXPECT_TRUE(h.press("NEXT"));
        EXPECT_EQ(m.speech.messageIndex, c.command ? 2 : 1);
        // Covers the pause of 1.0 s and the fade of 0.5 s, so the text that came up is in place.
        h.wait(1.5);
        EXPECT_EQ(h.node("serifMessageText").text, c.command ? "つぎ" : c.word);
        if (c.command && std::string(c.word) == "MIRROR") {
            EXPECT_EQ(h.node("grayImg").picture, m.stage.gHeadSp);
        }
    }
}

TEST(EndingScript, ABackPageSendsTheAlienOffAndTheTalkGoesOn) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_FISH");
    // Pins the command to page 19 first, so a change in the script shows up here and not as a
    // puzzling index later.
    ASSERT_EQ(bodyOf(m.speech.messageArray[19]), "BACK");
    ASSERT_TRUE(h.playTo(18));
    h.clearLog();
    EXPECT_TRUE(h.press("NEXT"));
    EXPECT_EQ(m.speech.messageIndex, 20) << "the page after BACK comes up in the same tap";
    ASSERT_EQ(h.soundsOf(SoundMgr::END_MESSAGE).size(), 1u);
    h.wait(0.5);
    // The log was cleared after the arrival, so the one sound counted here belongs to the
    // departure.
    EXPECT_EQ(h.soundsOf(SoundMgr::END_GRAY_SHIP).size(), 1u) << "the departure sets off 0.5 s later";
    EXPECT_TRUE(h.node("serifBgImg").shown) << "the talk goes on while the alien rises";
}

TEST(EndingScript, ANextAfterTheTalkHasEndedDoesNothing) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_NONE");
    h.playToResult();
    const int index = m.speech.messageIndex;
    h.clearLog();
    // Sent straight to the manager, because the next button is hidden once the talk is over and
    // could not be tapped.
    m.pushBtn("NEXT");
    m.pushBtn("NEXT_NB");
    // Leaves time for anything a stray advance might have started with a delay.
    h.wait(3);
    EXPECT_EQ(m.speech.messageIndex, index);
    EXPECT_TRUE(h.sounds().empty());
    EXPECT_EQ(h.soundsOf(SoundMgr::END_BGM).size(), 0u) << "the result panel opens once";
}

}  // namespace
