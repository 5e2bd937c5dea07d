// The map window: town buttons, the detail page, and travel (moves and rests) on the virtual clock.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "data/const.h"
#include "game_harness.h"

namespace {

// Travels to (or rests in) `town` and waits until the town is revealed: 1 s of fade, 4 s of day change.
void travel(GameHarness& h, int town) {
    h.confirmMove(town);
    h.wait(5.1);
}

std::array<int, 9> moveKbns(GameMgr& g) {
    std::array<int, 9> out{};
    for (size_t i = 0; i < 9; ++i) out[i] = g.mapWin.mapPlaceMgrArray[i].moveKbn;
    return out;
}

bool near(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f &&
           std::fabs(a.a - b.a) < 1e-3f;
}

std::string placeRecord(GameHarness& h) { return h.store().getString("DATA_PLACE_INDEX", "(none)"); }

}  // namespace

TEST(GameMap, MoveFromStartTownToTheCentre) {
    GameHarness h;
    GameMgr& g = h.start();
    // The start town is known in memory from the first moment, but written only with the first move.
    EXPECT_EQ(g.placeIndexArray[7], 1);
    EXPECT_EQ(placeRecord(h), "(none)");
    EXPECT_EQ(moveKbns(g), (std::array<int, 9>{0, 0, 0, 0, 2, 0, 2, 1, 2}));

    h.openDetail(4);
    h.press("MAP_MOVE");
    h.press("CONFIRM_OK");
    h.wait(0.9);
    EXPECT_EQ(g.dayCount, 0) << "the clock moves only once the screen is black";
    EXPECT_TRUE(h.node("winMapObj").shown);
    h.wait(0.2);
    EXPECT_EQ(g.dayCount, 1);
    EXPECT_TRUE(g.isHiru);
    EXPECT_EQ(g.currentPlaceIndex, 4);
    EXPECT_EQ(placeRecord(h), "0,0,0,0,1,0,0,1,0");
    EXPECT_FALSE(h.node("winMapObj").shown);
    EXPECT_FALSE(h.node("winConfirmObj").shown);
    EXPECT_TRUE(h.node("fDayObj").shown);
    EXPECT_EQ(moveKbns(g), (std::array<int, 9>{0, 2, 0, 2, 1, 2, 0, 2, 0}));
    // The town just reached shows its icon from now on.
    EXPECT_TRUE(h.node("mapPlaceMgrArray[4].placeIconImg").shown);
    EXPECT_FALSE(h.node("mapPlaceMgrArray[4].placeNfText").shown);

    h.wait(4.0);
    EXPECT_EQ(h.node("hDayText").text, "2日目 火曜日 (昼)");
    EXPECT_EQ(h.node("hPlaceText").text, "ミネドエリ");
    EXPECT_EQ(h.node("hRemainText").text, "5日");
    EXPECT_FALSE(h.node("fadeImg").shown);
}

TEST(GameMap, RestsSpendHalfADay) {
    struct Case {
        int day;
        bool hiru;
        int wantDay;
        bool wantHiru;
        const char* dayLine;
        const char* remain;
        int sound;
    };
    const Case cases[] = {
        {0, true, 0, false, "1日目 月曜日 (夜)", "6日", SoundMgr::GAME_YORU},
        {2, false, 3, true, "4日目 木曜日 (昼)", "3日", SoundMgr::GAME_HIRU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayLine);
        GameHarness h;
        GameMgr& g = h.start();
        g.dayCount = c.day;
        g.isHiru = c.hiru;
        h.openDetail(7);
        EXPECT_EQ(h.node("winMapDetailMoveBtnText").text, "休憩する");
        h.press("MAP_MOVE");
        EXPECT_EQ(h.node("winConfirmBodyText").text, "休憩しますか？\n（半日消費）");
        h.press("CONFIRM_OK");
        h.sounds();
        h.wait(1.0);
        EXPECT_EQ(g.dayCount, c.wantDay);
        EXPECT_EQ(g.isHiru, c.wantHiru);
        EXPECT_EQ(g.currentPlaceIndex, 7);
        EXPECT_EQ(placeRecord(h), "0,0,0,0,0,0,0,1,0") << "a rest records the town as known too";
        EXPECT_EQ(h.sounds(), std::vector<int>{c.sound});
        EXPECT_EQ(h.node("fDayDayText").text, c.dayLine);
        EXPECT_EQ(h.node("hRemainText").text, c.remain);
        h.wait(4.1);
        EXPECT_FALSE(h.node("fadeImg").shown);
        EXPECT_TRUE(h.canPress("MAP"));
    }
}

TEST(GameMap, DetailPages) {
    struct Case {
        const char* what;
        const char* known;  // "DATA_PLACE_INDEX" before the run
        int town;
        bool moveButton;
        const char* confirm;  // empty: no move offered
    };
    const Case cases[] = {
        {"unknown neighbour", nullptr, 4, true, "？？？へ移動しますか？\n（1日消費）"},
        {"neighbour known from an earlier run", "0,0,0,0,1,0,0,0,0", 4, true, "ミネドエリへ移動しますか？\n（1日消費）"},
        {"unknown town two steps away", nullptr, 1, false, ""},
        {"known town two steps away", "0,1,0,0,0,0,0,0,0", 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        if (c.known) h.store().setString("DATA_PLACE_INDEX", c.known);
        GameMgr& g = h.start();
        const bool known = c.known != nullptr;
        EXPECT_EQ(h.node("mapPlaceMgrArray[" + std::to_string(c.town) + "].placeIconImg").shown, known);
        EXPECT_EQ(h.node("mapPlaceMgrArray[" + std::to_string(c.town) + "].placeNfText").shown, !known);

        h.sounds();
        h.openDetail(c.town);
        EXPECT_EQ(h.sounds(), (std::vector<int>{SoundMgr::GAME_MAP, SoundMgr::GAME_CLICK}));
        EXPECT_EQ(g.selPlaceIndex, c.town);
        EXPECT_FLOAT_EQ(h.node("winMapBookImg").pos.x, -280);
        EXPECT_EQ(h.node("winMapDetailNameText").text,
                  known ? "街名：" + Const::retPlaceName(c.town) : std::string("街名：？？？？？"));
        for (int k = 0; k < 3; ++k) {
            const std::string n = std::to_string(k + 1);
            EXPECT_EQ(h.node("winMapDetailHuman" + n + "NameText").text,
                      known ? "・" + Const::retHumanName(c.town, k) : std::string("・？？？？？"));
            EXPECT_EQ(h.node("winMapDetailHuman" + n + "InfoText").text,
                      known ? Const::retHumanInfo(c.town, k) : std::string());
        }
        EXPECT_EQ(h.node("winMapDetailMoveBtn").shown, c.moveButton);
        if (c.moveButton) {
            EXPECT_EQ(h.node("winMapDetailMoveBtnText").text, "移動する");
            h.press("MAP_MOVE");
            EXPECT_EQ(h.node("winConfirmTitleText").text, "移動確認");
            EXPECT_EQ(h.node("winConfirmBodyText").text, c.confirm);
            h.press("CONFIRM_CANCEL");
        } else {
            EXPECT_FALSE(h.canPress("MAP_MOVE"));
        }
        h.press("MAP_BACK");
        h.wait(0.3);
        EXPECT_FLOAT_EQ(h.node("winMapBookImg").pos.x, 280);
    }
}

TEST(GameMap, LookingAtAFarTownAfterANeighbourHidesTheMoveButton) {
    // The move button belongs to the last town tapped: a neighbour's must not stay for a far town.
    GameHarness h;
    h.start();
    h.openDetail(8);
    EXPECT_TRUE(h.node("winMapDetailMoveBtn").shown);
    h.press("MAP_BACK");
    h.wait(0.3);
    h.press("place:2");
    h.wait(0.3);
    EXPECT_FALSE(h.node("winMapDetailMoveBtn").shown);
}

TEST(GameMap, ButtonsPulseByState) {
    GameHarness h;
    GameMgr& g = h.start();
    // The loops began with the map at scene start and take 2 s a round: at 5 s the pulse is at its peak.
    // They sleep while the map is closed and are in phase the frame it opens.
    h.wait(0.9 - 1.0 / 60);
    h.node("winMapObj").shown = true;
    h.app.frame();
    const Color normal = g.mapWin.CL_MAP_PLACE_NORMAL;
    EXPECT_TRUE(near(h.node("mapPlaceMgrArray[7].placeIconImg").color, g.mapWin.CL_MAP_PLACE_CURRENT));
    EXPECT_TRUE(near(h.node("mapPlaceMgrArray[7].placeNameText").color, g.mapWin.CL_MAP_PLACE_CURRENT));
    EXPECT_TRUE(near(h.node("mapPlaceMgrArray[4].placeNfText").color, g.mapWin.CL_MAP_PLACE_MOVE));
    EXPECT_TRUE(near(h.node("mapPlaceMgrArray[4].placeNameText").color, g.mapWin.CL_MAP_PLACE_MOVE));
    EXPECT_TRUE(near(h.node("mapPlaceMgrArray[1].placeNfText").color, normal));
    EXPECT_TRUE(near(h.node("mapPlaceMgrArray[1].placeNameText").color, normal));
    h.wait(1.0);
    EXPECT_TRUE(near(h.node("mapPlaceMgrArray[7].placeIconImg").color, normal));
    EXPECT_TRUE(near(h.node("mapPlaceMgrArray[4].placeNfText").color, normal));

    h.node("winMapObj").shown = false;
    // After a move the old town stops pulsing as the current one and pulses as a neighbour.
    travel(h, 8);
    EXPECT_EQ(moveKbns(g), (std::array<int, 9>{0, 0, 0, 0, 0, 2, 0, 2, 1}));
}

TEST(GameMap, TravelToAnUnknownTownReadsItsNameAfterwards) {
    GameHarness h;
    GameMgr& g = h.start();
    travel(h, 6);
    EXPECT_EQ(g.currentPlaceIndex, 6);
    EXPECT_EQ(placeRecord(h), "0,0,0,0,0,0,1,1,0");
    h.openDetail(6);
    EXPECT_EQ(h.node("winMapDetailNameText").text, "街名：アンダマオ");
    EXPECT_EQ(h.node("winMapDetailMoveBtnText").text, "休憩する");
    // The neighbour up the map is still unknown.
    h.press("MAP_BACK");
    h.wait(0.3);
    h.press("place:3");
    h.wait(0.3);
    h.press("MAP_MOVE");
    EXPECT_EQ(h.node("winConfirmBodyText").text, "？？？へ移動しますか？\n（1日消費）");
}
