// The day change on the virtual clock: its texts, its timings, and how the last night ends a run.
#include <gtest/gtest.h>

#include <string>

#include "contrast.h"
#include "game_harness.h"

namespace {

// Confirms a move to (or a rest in) `town` and waits out the 1 s fade: the day change starts then.
void confirmMove(GameHarness& h, int town) {
    h.confirmMove(town);
    h.wait(1.0);
}

// Runs frames for `seconds`; true once "EndingScene" was asked for. Without an ending scene file the
// load stops with an error naming it, which counts as reaching it too.
bool reachesEnding(GameHarness& h, double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    try {
        for (int i = 0; i < frames && h.app.sceneName() == "GameScene"; ++i) h.app.frame();
    } catch (const SceneError& e) {
        return std::string(e.what()).find("ending.json") != std::string::npos;
    }
    return h.app.sceneName() == "EndingScene";
}

}  // namespace

TEST(GameDayCycle, FirstDayOfARun) {
    GameHarness h;
    h.start(false);
    EXPECT_EQ(h.node("fDayDayText").text, "1日目 月曜日 (昼)");
    EXPECT_EQ(h.node("hDayText").text, "1日目 月曜日 (昼)");
    EXPECT_EQ(h.node("fDayPlaceText").text, "アジェイドゥンカ");
    EXPECT_EQ(h.node("hPlaceText").text, "アジェイドゥンカ");
    EXPECT_EQ(h.node("fDayRemainText").text, "6日");
    EXPECT_EQ(h.node("hRemainText").text, "6日");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_HIRU});

    // The black screen covers the town until the day change is over.
    h.wait(3.95);
    EXPECT_TRUE(h.node("fadeImg").shown);
    EXPECT_FALSE(h.canPress("MAP"));
    EXPECT_FALSE(h.canPress("HUMAN1"));
    h.wait(0.1);
    EXPECT_FALSE(h.node("fadeImg").shown);
    EXPECT_FALSE(h.node("fDayObj").shown);
    EXPECT_FALSE(h.node("fDayTitleBtn").shown);
    EXPECT_TRUE(h.canPress("MAP"));
}

TEST(GameDayCycle, TextsFadeInThenOut) {
    GameHarness h;
    h.start(false);
    h.wait(1.0);
    // The day, the town and the label are in; the number turns red next.
    EXPECT_EQ(h.node("fDayDayText").color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(h.node("fDayPlaceText").color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(h.node("fDayRemainLabelText").color, (Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(h.node("fDayRemainText").color.a, 0);
    // Over the half day's sky, come in with them: a dawn by day.
    for (const char* ground : {"fDayGroundImg", "fDayIconImg"}) EXPECT_EQ(h.node(ground).color, (Color{1, 1, 1, 1})) << ground;
    EXPECT_EQ(h.node("fDayGroundImg").picture, "ui/day_change_day.svg");
    EXPECT_EQ(h.node("fDayIconImg").picture, "ui/day_sun.svg");
    h.wait(1.0);
    EXPECT_TRUE(sameColour(h.node("fDayRemainText").color, Colors::AlertRed));
    h.wait(2.0);
    for (const char* ground : {"fDayGroundImg", "fDayIconImg"}) EXPECT_FLOAT_EQ(h.node(ground).color.a, 0) << ground;
    EXPECT_FLOAT_EQ(h.node("fDayDayText").color.a, 0);
    EXPECT_FLOAT_EQ(h.node("fDayRemainText").color.a, 0);
    EXPECT_FLOAT_EQ(h.node("fDayOtherText").color.a, 0);
}

TEST(GameDayCycle, LastDayInTheLandingTownEndsTheRun) {
    // Two ways into the last night in town 3: resting there on the last day, or arriving at night.
    for (bool byRest : {true, false}) {
        SCOPED_TRACE(byRest ? "rest on the last day" : "night move on the day before");
        GameHarness h;
        GameMgr& g = h.start();
        confirmMove(h, 6);
        h.wait(4.1);
        if (byRest) {
            g.dayCount = 5;
            confirmMove(h, 3);
            // Day 6 in the daytime: the last playable half, with the landing-day label.
            EXPECT_EQ(h.node("fDayDayText").text, "7日目 日曜日 (昼)");
            EXPECT_EQ(h.node("fDayRemainLabelText").text, "宇宙人襲来");
            EXPECT_EQ(h.node("fDayRemainText").text, "当日");
            // The pair fits its pill, centred on the screen (the label right-aligned, the days
            // left-aligned, every character a full em of its size).
            const Node& label = h.node("fDayRemainLabelText");
            const Node& days = h.node("fDayRemainText");
            const Node& pill = h.node("fDayRemainPill");
            const float inkLeft = label.pos.x + label.size.x / 2 - 5 * label.fontSize;
            const float inkRight = days.pos.x - days.size.x / 2 + 2 * days.fontSize;
            EXPECT_GE(inkLeft, pill.pos.x - pill.size.x / 2 + 24);
            EXPECT_LE(inkRight, pill.pos.x + pill.size.x / 2 - 24);
            EXPECT_NEAR((inkLeft + inkRight) / 2, 0, 6);
            EXPECT_EQ(h.node("hRemainText").text, "0日");
            h.wait(4.1);
            EXPECT_FALSE(h.node("fadeImg").shown);
            confirmMove(h, 3);
        } else {
            g.dayCount = 5;
            g.isHiru = false;
            confirmMove(h, 3);
        }
        EXPECT_EQ(g.dayCount, 6);
        EXPECT_FALSE(g.isHiru);
        EXPECT_EQ(g.currentPlaceIndex, 3);
        EXPECT_EQ(h.node("fDayRemainText").text, "当日");
        h.wait(1.0);
        EXPECT_EQ(h.node("fDayRemainLabelText").color, (Color{1, 1, 1, 1}));
        h.wait(2.0);
        EXPECT_TRUE(sameColour(h.node("fDayRemainText").color, Colors::AlertRed));
        h.wait(1.9);
        EXPECT_EQ(h.app.sceneName(), "GameScene");
        EXPECT_TRUE(h.node("fadeImg").shown) << "the town is never revealed on the last night";
        EXPECT_TRUE(reachesEnding(h, 0.2));
    }
}

TEST(GameDayCycle, FailedRuns) {
    struct Case {
        const char* what;
        bool hiru;
        int town;  // 7 rests in the start town
        const char* dayLine;
        const char* message;
    };
    const Case cases[] = {
        {"rest elsewhere on the last day", true, 7, "7日目 日曜日 (夜)", "宇宙人が別の場所に現れたようだ。。。"},
        {"move on the last day", true, 4, "8日目  (昼)", "宇宙人を発見することができなかった。。。"},
        {"move on the last night", false, 8, "8日目  (夜)", "宇宙人を発見することができなかった。。。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        GameMgr& g = h.start();
        g.dayCount = 6;
        g.isHiru = c.hiru;
        confirmMove(h, c.town);
        EXPECT_EQ(h.node("fDayDayText").text, c.dayLine);
        EXPECT_EQ(h.node("hDayText").text, c.dayLine);
        EXPECT_EQ(h.node("fDayOtherText").text, c.message);
        h.wait(2.45);
        EXPECT_FALSE(h.node("fDayTitleBtn").shown);
        h.wait(0.1);
        EXPECT_TRUE(h.node("fDayTitleBtn").shown);
        EXPECT_TRUE(sameColour(h.node("fDayOtherText").color, Colors::AlertRed));
        EXPECT_FALSE(h.node("fDayRemainPill").shown) << "no empty days-left pill on a failed run";
        EXPECT_TRUE(isRed(h.node("fDayOtherText").color));
        // Under the night sky, whatever the half: the sky's colour behind the message line.
        EXPECT_EQ(h.node("fDayGroundImg").picture, "ui/day_change_night.svg");
        EXPECT_EQ(h.node("fDayGroundImg").color, (Color{1, 1, 1, 1}));
        EXPECT_GE(contrastRatio(h.node("fDayOtherText").color, Color{0x12 / 255.0f, 0x1a / 255.0f, 0x44 / 255.0f, 1}), 4.5);
        // The day, the town and the message stay on the night sky; the label and number never come in.
        EXPECT_EQ(h.node("fDayDayText").color, (Color{1, 1, 1, 1}));
        EXPECT_FLOAT_EQ(h.node("fDayRemainLabelText").color.a, 0);
        EXPECT_FLOAT_EQ(h.node("fDayRemainText").color.a, 0);
        h.wait(10);
        EXPECT_EQ(h.app.sceneName(), "GameScene");
        EXPECT_TRUE(h.node("fadeImg").shown);
        EXPECT_TRUE(h.node("fDayObj").shown);
        EXPECT_FALSE(h.canPress("MAP"));
    }
}

TEST(GameDayCycle, TownViewByHalfAndDateFlag) {
    // -1: the figure is left as it was.
    struct Case {
        int town;
        bool hiru;  // the half the rest arrives in
        int dateGirl;
        int girl;
        int boy;
    };
    const Case cases[] = {
        {5, true, 0, 0, -1},  {5, true, 1, 0, -1},  {5, false, 0, 1, -1}, {5, false, 1, 0, -1},
        {7, false, 1, 1, -1}, {8, true, 0, -1, 0},  {8, false, 0, 1, 1},  {7, true, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("town " + std::to_string(c.town) + (c.hiru ? " day" : " night") + " flag " +
                     std::to_string(c.dateGirl));
        GameHarness h;
        GameMgr& g = h.start();
        if (c.dateGirl) g.updateFlg("DATA_DATE_GIRL", 1);
        // Rest in the town from the other half, so that the day change rebuilds the view for `hiru`.
        g.currentPlaceIndex = c.town;
        g.selPlaceIndex = c.town;
        g.isHiru = !c.hiru;
        g.dayCount = 1;
        Node& girl = h.node("vHumanDateGirlObj");
        Node& boy = h.node("vHumanDateBoyObj");
        girl.shown = c.girl != 1;
        boy.shown = c.boy != 1;
        g.confirm.confKbn = GameMgr::CONFIRM_KBN::MOVE;
        g.pushBtn("CONFIRM_OK");
        h.wait(1.0 + 3.05);

        if (c.girl != -1) EXPECT_EQ(girl.shown, c.girl == 1) << "date girl";
        else EXPECT_TRUE(girl.shown) << "date girl left alone";
        if (c.boy != -1) EXPECT_EQ(boy.shown, c.boy == 1) << "date boy";
        else EXPECT_TRUE(boy.shown) << "date boy left alone";

        for (int i = 0; i < 9; ++i) EXPECT_EQ(g.townView.vPlaceHumanObjs[static_cast<size_t>(i)]->shown, i == c.town);
        EXPECT_EQ(h.node("vPlaceImg").picture, (c.hiru ? g.townView.bgHiruSps : g.townView.bgYoruSps)[static_cast<size_t>(c.town)]);
        const Color chara = c.hiru ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
        EXPECT_EQ(g.townView.charaColor, chara);
        EXPECT_EQ(g.townView.charaColorA, c.hiru ? g.townView.CL_BLACK_A : g.townView.CL_WHITE_A);
        ASSERT_EQ(g.townView.vCurrentHumanImgs.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(g.townView.vCurrentHumanImgs[k], g.townView.vHumanImgs[3 * static_cast<size_t>(c.town) + k]);
            EXPECT_EQ(g.townView.vCurrentHumanImgs[k]->color, chara);
        }
    }
}
