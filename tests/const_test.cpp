/*
 * Pins the game's fixed tables by spot checks: item names to indexes and back, town, weekday and
 * person names, and the neighbour map. Lookups outside a table are expected to give empty strings,
 * or -1 for an index, instead of failing.
 */
#include <gtest/gtest.h>

#include "data/const.h"

TEST(Const, ItemTableRoundTripsAndRejectsUnknown) {
    for (int i = 0; i < Const::ITEM_COUNT; ++i) EXPECT_EQ(Const::retItemIndex(Const::retItemName(i)), i);
    EXPECT_EQ(Const::retItemIndex("ITEM_MIRROR"), 8);
    EXPECT_EQ(Const::retItemName(8), "ITEM_MIRROR");
    EXPECT_EQ(Const::retItemName(9), "");
    EXPECT_EQ(Const::retItemName(-1), "");
    EXPECT_EQ(Const::retItemIndex("LIER"), -1);
    EXPECT_EQ(Const::retItemIndex("item_fish"), -1);
    EXPECT_EQ(Const::retItemInfo("ITEM_NONE"), (std::vector<std::string>{"なし", "", "丸腰"}));
    // An unknown name still gives three strings, so reading entries 0 to 2 of the result stays in
    // range.
    EXPECT_EQ(Const::retItemInfo("nope"), (std::vector<std::string>{"", "", ""}));
    auto lock = Const::retItemInfo("ITEM_PHONE_LOCK"), unlock = Const::retItemInfo("ITEM_PHONE_UNLOCK");
    EXPECT_EQ(lock[0], unlock[0]);
    EXPECT_NE(lock[1], unlock[1]);
    EXPECT_NE(lock[2], unlock[2]);
    EXPECT_NE(lock[1].find("。\u3000※"), std::string::npos);
}

TEST(Const, TownsCalendarAndPeople) {
    EXPECT_EQ(Const::retPlaceName(3), "シェリルフーロ");
    EXPECT_EQ(Const::retPlaceName(9), "");
    EXPECT_EQ(Const::retPlaceName(-1), "");
    EXPECT_EQ(Const::retYoubi(0), "月曜日");
    EXPECT_EQ(Const::retYoubi(6), "日曜日");
    EXPECT_EQ(Const::retYoubi(7), "");
    EXPECT_EQ(Const::retHiruYoru(true), "昼");
    EXPECT_EQ(Const::retHiruYoru(false), "夜");
    // The towns form a 3 by 3 grid counted row by row, without diagonals: town 4 in the middle
    // touches 1, 3, 5 and 7, while 2 and 3 lie at opposite ends of two rows and don't touch.
    const std::vector<std::vector<int>> neighbours{{1, 3}, {0, 2, 4}, {1, 5}, {0, 4, 6}, {1, 3, 5, 7},
                                                   {2, 4, 8}, {3, 7}, {4, 6, 8}, {5, 7}};
    for (int i = 0; i < 9; ++i) {
        auto got = Const::retNeighbours(i);
        // Sorted first, so the order in which retNeighbours returns the towns is left open.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, neighbours[static_cast<size_t>(i)]) << "town " << i;
    }
    EXPECT_EQ(Const::retHumanName(0, 0), "カテッテ・ヤスイヨン");
    EXPECT_EQ(Const::retHumanName(8, 2), "ノム・コウジュン");
    EXPECT_EQ(Const::retHumanInfo(8, 2), "お散歩中のおばあちゃん");
    EXPECT_EQ(Const::retHumanName(9, 0), "");
    EXPECT_EQ(Const::retHumanName(8, 3), "");
    EXPECT_EQ(Const::retHumanInfo(8, 3), "");
}
