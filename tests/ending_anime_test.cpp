// What moves in the ending: the alien's arrival and departure on screens of several heights, the
// result panel, and the command-page effects (the fish and crying loops, the photos, the attack).
#include <string>
#include <vector>

#include "contrast.h"
#include "ending_harness.h"
#include "engine/node.h"

namespace {

// Two frames are about 0.033 s, still less than the 0.05 s between two light pictures, so a
// picture that comes a whole step early or late fails.
constexpr double kSlack = 2 * kFrame;  // waits resume on the first frame at or after their time

// Runs frames until `cond` holds and returns the time it first did.
double when(EndingHarness& h, const std::function<bool()>& cond, double limit = 30) {
    EXPECT_TRUE(h.waitUntil(cond, limit));
    return h.now();
}

// One screen size in pixels with the drop it must lead to: the height the alien starts at, in
// canvas units, and the seconds it takes to come down.
struct ScreenCase {
    int w, h;
    float grayHeight;
    // Derived from grayHeight at 0.3 s per 100 units, so 586 gives 1.758 and 850 gives 2.55.
    // Change the two together.
    double descent;
};

// The start height is the canvas height less 550: 1136 gives 586 and 1280 gives 730. The third
// screen would have a canvas about 1422 high, but the value stays at that of 1400, which is 850.
const std::vector<ScreenCase> kScreens{
    {640, 1136, 586, 1.758},   // the reference canvas
    {1080, 2160, 730, 2.19},   // canvas 1280 high
    {720, 1600, 850, 2.55},    // taller than 1400: the stage height stops at 850
    {1536, 2048, 586, 1.758},  // wider than the reference: canvas 1136 with side bars
};

// Each wait goes on from the moment the one before it ended, so the checks must stay in the order
// of the events. On the reference canvas the beam is open at 1.25 s, the alien lands at 3.008 s,
// the light goes out at 3.758 s and the first page starts at 5.258 s.
TEST(EndingAnime, TheAlienLandsOnItsBeamAtTheSameSpeedOnEveryScreen) {
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EndingHarness h(c.w, c.h);
        EndingMgr& m = h.start("ITEM_NONE");
        EXPECT_FLOAT_EQ(m.stage.grayHeight, c.grayHeight);
        Node& gray = h.node("grayImg");
        Node& light = h.node("lightImg");

        EXPECT_NEAR(when(h, [&] { return !h.soundsOf(SoundMgr::END_GRAY_SHIP).empty(); }), 0.5, kSlack);
        EXPECT_NEAR(when(h, [&] { return light.shown; }), 1.0, kSlack);
        EXPECT_EQ(light.picture, m.stage.lightSps[0]);
        // Pictures 1 to 5 open the beam, one every 0.05 s after picture 0 at 1.0 s, so the fifth
        // comes at 1.25 s, when the descent starts.
        for (size_t f = 1; f <= 5; ++f)
            EXPECT_NEAR(when(h, [&] { return light.picture == m.stage.lightSps[f]; }), 1.0 + 0.05 * static_cast<double>(f),
                        kSlack);
        // Straight down, at an even pace, from the frame the beam is fully open.
        const double landed = 1.25 + c.descent;
        h.wait(c.descent / 2);
        // The tolerance is the way covered in two frames. At 586 units in 1.758 s the alien moves
        // about 333 units a second, so it may be some 11 units off the middle.
        EXPECT_NEAR(gray.pos.y, c.grayHeight / 2, c.grayHeight * 2 * kFrame / c.descent);
        // The comparison is exact on purpose: the movement has to end on 0 itself, not merely
        // close to it.
        EXPECT_NEAR(when(h, [&] { return gray.pos.y == 0; }), landed, kSlack);
        // Pictures 6 to 9 close the beam. The first comes 0.55 s after the landing and the last at
        // 0.7 s, and the light goes out one step later, at 0.75 s.
        for (size_t f = 6; f <= 9; ++f)
            EXPECT_NEAR(when(h, [&] { return light.picture == m.stage.lightSps[f]; }),
                        landed + 0.5 + 0.05 * static_cast<double>(f - 5), kSlack);
        const double lightOff = when(h, [&] { return !light.shown; });
        EXPECT_NEAR(lightOff, landed + 0.75, kSlack);
        // Half a second later the speech box fades in over a second, then the first page.
        h.wait(0.5 + 0.5);
        // The wait above covers the half-second pause and half of the one-second fade, so the
        // alpha should be near 0.5; the wide bounds only prove that the fade is under way.
        EXPECT_GT(h.node("serifBgImg").color.a, 0.3f);
        EXPECT_LT(h.node("serifBgImg").color.a, 1.0f);
        // The sum of all the steps: 1.25 for the beam, the descent, 0.75 until the light is out, a
        // 0.5 pause and a 1.0 fade make the descent plus 3.5.
        EXPECT_NEAR(when(h, [&] { return m.speech.messageIndex == 0; }), c.descent + 3.5, kSlack);
        EXPECT_EQ(h.node("serifBgImg").color, (Color{1, 1, 1, 1}));
        EXPECT_EQ(h.soundsOf(SoundMgr::END_GRAY_SHIP).size(), 1u) << "one hum for the arrival";
    }
}

// In play the ending is never the first scene: its times count from its own start, not from 0.
TEST(EndingAnime, AnEndingLoadedLateKeepsItsTimes) {
    const ScreenCase& c = kScreens[0];
    // With 0.0 no frame runs between the two scene loads; 0.4 and 7.25 let the clock run on for 24
    // and 435 frames first.
    for (double before : {0.0, 0.4, 7.25}) {
        SCOPED_TRACE(before);
        EndingHarness h(c.w, c.h);
        h.app.loadScene("TitleScene");
        h.wait(before);
        EndingMgr& m = h.start("ITEM_NONE");
        // Taken right after the load, before any frame of the ending has run, so the differences
        // below count from the scene's own start.
        const double t0 = h.now();
        EXPECT_NEAR(when(h, [&] { return !h.soundsOf(SoundMgr::END_GRAY_SHIP).empty(); }) - t0, 0.5, kSlack);
        EXPECT_NEAR(when(h, [&] { return h.node("lightImg").shown; }) - t0, 1.0, kSlack);
        EXPECT_NEAR(when(h, [&] { return m.speech.messageIndex == 0; }) - t0, c.descent + 3.5, kSlack);
    }
}

TEST(EndingAnime, AfterTheLastPageTheAlienLeavesThenTheResultPanelOpens) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_MIRROR");
    // The last entry of this talk is a text page, so the press that leaves it starts the
    // departure. playTo returns false when the talk steps past the wanted page, which stops the
    // test here if the script no longer has a stop there.
    ASSERT_TRUE(h.playTo(static_cast<int>(m.speech.messageArray.size()) - 1));
    // Drops the sounds of the arrival and the talk, so that the log holds only what the departure
    // causes.
    h.clearLog();
    EXPECT_TRUE(h.press("NEXT"));
    const double t0 = h.now();
    EXPECT_FALSE(h.node("serifBgImg").shown);
    EXPECT_FALSE(h.node("serifNextBtnObj").shown);
    EXPECT_FALSE(h.node("itemFrameImg").shown);
    EXPECT_TRUE(h.shown("grayImg"));
    EXPECT_TRUE(h.sounds().empty()) << "passing the last page makes no click";

    Node& light = h.node("lightImg");
    EXPECT_NEAR(when(h, [&] { return light.shown; }), t0 + 0.5, kSlack);
    EXPECT_EQ(light.picture, m.stage.lightSps[9]) << "the light comes on with the frame it last had";
    // The same 0.3 s per 100 units as on the way down, so the ascent takes as long as the descent
    // did.
    const double ascent = m.stage.grayHeight / 100.0 * 0.3;
    const double rise = when(h, [&] { return h.node("grayImg").pos.y > 0; });
    // The alien is still at 0 on the frame the movement starts; the first height above 0 can only
    // be seen one frame later, hence the extra kFrame.
    EXPECT_NEAR(rise, t0 + 0.75 + kFrame, kSlack);
    std::vector<SoundAt> hum = h.soundsOf(SoundMgr::END_GRAY_SHIP);
    // This must be an ASSERT, because the next lines read both entries.
    ASSERT_EQ(hum.size(), 2u) << "once when the light comes on, again as the alien rises";
    EXPECT_NEAR(hum[0].t, t0 + 0.5, kSlack);
    EXPECT_NEAR(hum[1].t, t0 + 0.75, kSlack);
    EXPECT_NEAR(when(h, [&] { return h.node("grayImg").pos.y == m.stage.grayHeight; }), t0 + 0.75 + ascent, kSlack);
    // The status stays 0 while the alien rises and while the light closes above it; it turns 1
    // only when the light is out, 0.75 s after the top is reached.
    EXPECT_EQ(m.stage.itemAnimeStatus, 0);
    const double out = when(h, [&] { return !light.shown; });
    EXPECT_NEAR(out, t0 + 0.75 + ascent + 0.75, kSlack);
    EXPECT_EQ(m.stage.itemAnimeStatus, 1);

    const double panel = when(h, [&] { return h.shown("lastObj"); });
    EXPECT_NEAR(panel, out + 1.0, kSlack);
    ASSERT_EQ(h.soundsOf(SoundMgr::END_BGM).size(), 1u);
    // Events are stamped with the time of the frame that collected them, so exact equality means
    // that the music starts on the very frame the panel opens.
    EXPECT_DOUBLE_EQ(h.soundsOf(SoundMgr::END_BGM)[0].t, panel);
    // The texts fade in after a second, over a second; the buttons come half a second after that.
    h.wait(1.0 - kFrame);
    // This is 59 frames after the panel opened, the last moment at which the texts must still be
    // fully transparent. Half a second later they are about halfway through their fade.
    EXPECT_EQ(h.node("lClearText").color.a, 0.0f);
    h.wait(0.5);
    for (const char* t : {"lClearTitleText", "lClearText", "lClearRemainText"}) {
        EXPECT_GT(h.node(t).color.a, 0.2f) << t;
        EXPECT_LT(h.node(t).color.a, 1.0f) << t;
    }
    // One second of waiting, one of fading and the half second after it make 2.5 s from the
    // opening of the panel.
    EXPECT_NEAR(when(h, [&] { return h.node("lBtnObj").shown; }), panel + 2.5, kSlack);
    EXPECT_EQ(h.node("lClearTitleText").color, (Color{1, 1, 1, 1}));
    // Red, and readable on the panel's cream card.
    const Color cream{0xfb / 255.0f, 0xf1 / 255.0f, 0xdc / 255.0f, 1};
    for (const char* t : {"lClearText", "lClearRemainText"}) {
        EXPECT_TRUE(sameColour(h.node(t).color, Colors::DeepRed)) << t;
        EXPECT_TRUE(isRed(h.node(t).color)) << t;
        EXPECT_GE(contrastRatio(h.node(t).color, cream), 4.5) << t;
    }

    // The melody plays once; its quiet theme follows as it ends and comes again every 15 s.
    h.wait(panel + 61 - h.now());
    EXPECT_EQ(h.soundsOf(SoundMgr::END_BGM).size(), 1u);
    std::vector<SoundAt> theme = h.soundsOf(SoundMgr::END_BGM_THEME);
    // The themes are due 30, 45 and 60 s after the panel opens; stopping at 61 s catches the third
    // and stays well clear of the fourth at 75 s.
    ASSERT_EQ(theme.size(), 3u);
    for (size_t i = 0; i < theme.size(); ++i) EXPECT_NEAR(theme[i].t, panel + 30 + 15 * static_cast<double>(i), kSlack);
    EXPECT_TRUE(h.soundsOf(SoundMgr::END_FISH_HANE).empty() || h.soundsOf(SoundMgr::END_FISH_HANE).back().t < panel);
}

TEST(EndingAnime, AnEndPageTakesTheAlienAwayAtOnceAndOpensTheResult) {
    for (const char* item : {"ITEM_MONEY", "ITEM_WEAPON"}) {
        SCOPED_TRACE(item);
        EndingHarness h;
        EndingMgr& m = h.start(item);
        // The last entry of these two talks is a command, not text, so the last page with a next
        // button is the one before it.
        ASSERT_TRUE(h.playTo(static_cast<int>(m.speech.messageArray.size()) - 2));
        h.clearLog();
        EXPECT_TRUE(h.press("NEXT"));
        EXPECT_FALSE(h.node("grayMainObj").shown) << "no departure: the alien simply vanishes";
        EXPECT_FALSE(h.node("serifBgImg").shown);
        EXPECT_FALSE(h.node("itemFrameImg").shown);
        EXPECT_TRUE(h.shown("lastObj"));
        ASSERT_EQ(h.soundsOf(SoundMgr::END_BGM).size(), 1u);
        // A departure would sound its hum 0.5 s after the press, so ten seconds without one show
        // that none was started.
        h.wait(10);
        EXPECT_TRUE(h.soundsOf(SoundMgr::END_GRAY_SHIP).empty());
    }
}

TEST(EndingAnime, ADepartureOnABackPageNeverOpensTheResult) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_FLOWER");
    ASSERT_TRUE(h.playTo(20));
    EXPECT_TRUE(h.press("NEXT"));  // over the BACK page
    // The whole departure (0.75 s until the rise, the rise, 0.75 s until the light is out), then
    // the 1.0 s after which a final departure opens the panel, and 5 s more to catch a late one.
    h.wait(0.75 + m.stage.grayHeight / 100.0 * 0.3 + 0.75 + 1.0 + 5);
    EXPECT_EQ(m.stage.itemAnimeStatus, 1) << "the alien has gone";
    EXPECT_FALSE(h.shown("lastObj"));
    EXPECT_TRUE(h.node("serifNextBtnObj").shown) << "the talk waits for the player";
}

TEST(EndingAnime, TheFishFlapsUntilTheAlienHasGone) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_FISH");
    ASSERT_TRUE(h.playTo(11));
    h.clearLog();
    EXPECT_TRUE(h.press("NEXT"));  // over the FISH page
    const double f0 = h.now();
    EXPECT_EQ(h.node("grayImg").picture, m.stage.gFish1Sp);
    // One round of the loop: the second picture at 1.5 s, the first at 1.7, the second at 1.8 and
    // the first again at 1.9, where the next round begins. Each wait looks for the picture that is
    // not showing, so none of them returns early.
    EXPECT_NEAR(when(h, [&] { return h.node("grayImg").picture == m.stage.gFish2Sp; }), f0 + 1.5, kSlack);
    EXPECT_NEAR(when(h, [&] { return h.node("grayImg").picture == m.stage.gFish1Sp; }), f0 + 1.7, kSlack);
    EXPECT_NEAR(when(h, [&] { return h.node("grayImg").picture == m.stage.gFish2Sp; }), f0 + 1.8, kSlack);
    EXPECT_NEAR(when(h, [&] { return h.node("grayImg").picture == m.stage.gFish1Sp; }), f0 + 1.9, kSlack);
    // Play on over the departure; it keeps flapping every 1.9 s while the alien rises.
    ASSERT_TRUE(h.playTo(20));
    EXPECT_TRUE(h.press("NEXT"));  // over the BACK page: the departure starts
    const double back = h.now();
    ASSERT_TRUE(h.waitUntil([&] { return m.stage.itemAnimeStatus == 1; }, 10));
    const double gone = h.now();
    std::vector<SoundAt> flaps = h.soundsOf(SoundMgr::END_FISH_HANE);
    ASSERT_GE(flaps.size(), 3u);
    // The flap sounds at 1.7 s of each 1.9 s round: 1.7, 3.6, 5.5 and so on after f0. Every round
    // may resume a little late and pass its delay on, so the tolerance grows with the round, to
    // 0.1 s at the third flap.
    for (size_t i = 0; i < flaps.size(); ++i)
        EXPECT_NEAR(flaps[i].t, f0 + 1.7 + 1.9 * static_cast<double>(i), kSlack * static_cast<double>(i + 1));
    bool flapWhileRising = false;
    // The bounds run from the start of the rise to the light going out, so a flap heard earlier in
    // the talk does not count.
    for (const SoundAt& s : flaps) flapWhileRising |= s.t > back + 0.75 && s.t < gone;
    EXPECT_TRUE(flapWhileRising);
    // Four seconds hold two full rounds of 1.9 s, enough for a loop that failed to stop to be
    // heard again.
    h.wait(4);
    for (const SoundAt& s : h.soundsOf(SoundMgr::END_FISH_HANE))
        EXPECT_LT(s.t, gone + 1.9) << "at most the flap under way when the light went out";
}

TEST(EndingAnime, TheLetterTearsNeverStop) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_LETTER");
    ASSERT_TRUE(h.playTo(11));
    EXPECT_TRUE(h.press("NEXT"));  // over the LETTER page
    EXPECT_EQ(h.node("grayImg").picture, m.stage.gLetterSp);
    ASSERT_TRUE(h.playTo(17));
    EXPECT_TRUE(h.press("NEXT"));  // over the TEAR page
    const double t0 = h.now();
    EXPECT_EQ(h.node("grayImg").picture, m.stage.gTear1Sp);
    EXPECT_NEAR(when(h, [&] { return h.node("grayImg").picture == m.stage.gTear2Sp; }), t0 + 0.5, kSlack);
    EXPECT_NEAR(when(h, [&] { return h.node("grayImg").picture == m.stage.gTear1Sp; }), t0 + 1.0, kSlack);
    h.playToResult();
    // Shows that the departure is really over; without it the alternating pictures below could
    // still belong to the alien's stay.
    EXPECT_EQ(m.stage.itemAnimeStatus, 1);
    // Long after the departure and the result panel, the pictures still alternate.
    h.wait(3.0);
    // Copied as a string, since the node's picture changes during the wait that follows.
    const std::string a = h.node("grayImg").picture;
    // Each tear picture stays for half a second, so two looks this far apart must find different
    // ones.
    h.wait(0.5);
    const std::string b = h.node("grayImg").picture;
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == m.stage.gTear1Sp && b == m.stage.gTear2Sp) || (a == m.stage.gTear2Sp && b == m.stage.gTear1Sp));
}

TEST(EndingAnime, PhotosPopUpASecondAfterTheirPageAndGoWhenThePageAfterIsLeft) {
    // The photo pages are entries 4, 6 and 8. A press on page 3 passes over 4 and lands on 5, and
    // the first photo comes up there, then goes when page 5 is left.
    const struct {
        int before;  // the text page just before the photo page
        int photo;
        float angle;
    } photos[] = {{3, 0, 20}, {5, 1, -25}, {7, 2, 0}};
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_PHONE_UNLOCK");
    Node& p = h.node("grayPhotoImg");
    for (const auto& c : photos) {
        SCOPED_TRACE("photo " + std::to_string(c.photo + 1));
        ASSERT_TRUE(h.playTo(c.before));
        // No photo comes before page 3. On pages 5 and 7 the one from the previous row is still
        // up, which lets the press below prove that it is taken away.
        EXPECT_EQ(p.shown, c.photo > 0) << "the last photo is still up";
        h.clearLog();
        EXPECT_TRUE(h.press("NEXT"));
        const double t0 = h.now();
        EXPECT_FALSE(p.shown) << "leaving the page after a photo takes it away";
        // Picture, angle and starting scale are already set while the photo is hidden, a second
        // before it shows, so it never appears with the values of the one before.
        EXPECT_EQ(p.picture, m.stage.grayPhotoSps[static_cast<size_t>(c.photo)]);
        EXPECT_FLOAT_EQ(p.rotation, c.angle);
        EXPECT_EQ(p.scale, (Vec2{0.2f, 0.2f}));
        const double up = when(h, [&] { return p.shown; });
        EXPECT_NEAR(up, t0 + 1.0, kSlack);
        ASSERT_EQ(h.soundsOf(SoundMgr::END_PHONE_CAMERA).size(), 1u);
        EXPECT_DOUBLE_EQ(h.soundsOf(SoundMgr::END_PHONE_CAMERA)[0].t, up);
        EXPECT_LT(p.scale.x, 0.25f);
        // The photo grows from 0.2 to 0.4 in 0.3 s, counted from the moment it shows, 1.0 s after
        // the press.
        EXPECT_NEAR(when(h, [&] { return p.scale.x >= 0.4f; }), t0 + 1.3, kSlack);
    }
    ASSERT_TRUE(h.playTo(9));
    EXPECT_TRUE(p.shown);
    EXPECT_TRUE(h.press("NEXT"));
    EXPECT_FALSE(p.shown);
}

TEST(EndingAnime, TheAttackShowsEveryFlashFrameThenTheAlienKeepsItsPose) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_MONEY");
    ASSERT_TRUE(h.playTo(2));
    h.clearLog();
    EXPECT_TRUE(h.press("NEXT"));  // over the ATTACK page
    const double t0 = h.now();
    Node& flash = h.node("grayAttackImg");
    EXPECT_NEAR(when(h, [&] { return flash.shown; }), t0 + 1.0, kSlack);
    EXPECT_EQ(h.node("grayImg").picture, m.stage.gAttackSp);
    ASSERT_EQ(h.soundsOf(SoundMgr::END_ATTACK).size(), 1u);
    for (size_t f = 0; f < m.stage.grayAttackSps.size(); ++f) {
        EXPECT_EQ(flash.picture, m.stage.grayAttackSps[f]) << "frame " << f;
        EXPECT_TRUE(flash.shown);
        // Three frames of the clock, the time one flash picture stays. After the last picture the
        // same wait lands on the frame that hides the flash.
        h.wait(0.05);
    }
    EXPECT_FALSE(flash.shown);
    EXPECT_EQ(h.node("grayImg").picture, m.stage.gAttackSp);
}

TEST(EndingAnime, PicturesOfTheCommandPages) {
    const struct {
        const char* item;
        int before;
        // A pointer to member lets the table name a field of the stage before any scene exists; it
        // is applied to each case's own stage below.
        const std::string EndingStage::*picture;
    } cases[] = {{"ITEM_FLOWER", 6, &EndingStage::gFlowerSp},
                 {"ITEM_WEAPON", 5, &EndingStage::gAngrySp},
                 {"ITEM_MIRROR", 23, &EndingStage::gHeadSp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EndingHarness h;
        EndingMgr& m = h.start(c.item);
        ASSERT_TRUE(h.playTo(c.before));
        // Without this the check after the press would also pass if the picture had been there all
        // along.
        EXPECT_NE(h.node("grayImg").picture, m.stage.*c.picture);
        EXPECT_TRUE(h.press("NEXT"));
        EXPECT_EQ(h.node("grayImg").picture, m.stage.*c.picture);
        // The entry between the two text pages is the command. It takes effect without a stop, so
        // one press moves the index by two.
        EXPECT_EQ(m.speech.messageIndex, c.before + 2);
    }
}

}  // namespace

// The ray gun's ending: angry from "ANGRY" through the outburst, calm again from the apology on,
// through the friendly lines, until the attack.
TEST(EndingAnime, TheWeaponEndingsAlienCalmsDownWithItsApology) {
    EndingHarness h;
    EndingMgr& m = h.start("ITEM_WEAPON");
    // Finds a page by its words instead of a fixed number, so lines added before it in the script
    // do not break the test. The first match counts, and -1 means that there is none.
    const auto pageOf = [&](const std::string& words) {
        for (size_t i = 0; i < m.speech.messageArray.size(); ++i)
            if (m.speech.messageArray[i].find(words) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    const int apology = pageOf("少し取り乱しマシタ"), friendly = pageOf("わかってくれれば");
    // Page 0 would not do either, because the test first stops on the page before the apology.
    ASSERT_GT(apology, 0);
    // Checking two neighbouring pages pins the change to this single step: still angry on the page
    // before, standing on the apology itself.
    ASSERT_TRUE(h.playTo(apology - 1));
    EXPECT_EQ(h.node("grayImg").picture, m.stage.gAngrySp);
    ASSERT_TRUE(h.playTo(apology));
    EXPECT_EQ(h.node("grayImg").picture, m.stage.gStandSp);
    ASSERT_TRUE(h.playTo(friendly));
    EXPECT_EQ(h.node("grayImg").picture, m.stage.gStandSp);
}
