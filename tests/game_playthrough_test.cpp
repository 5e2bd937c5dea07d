// Whole runs played only by tapping, as a player would: travel by the map, talk by tapping people and
// the next button, accept what is offered. The records are checked after each story step.
#include <string>

#include "data/save_keys.h"
#include "game_harness.h"

namespace {

class Playthrough : public ::testing::Test {
protected:
    GameHarness h;

    void SetUp() override { h.start(); }

    std::string rec(const char* key) { return h.store().getString(key, "(missing)"); }

    // Moves to (or rests in) a town through the map and waits out the fade and the day change.
    void travel(int town) {
        h.confirmMove(town);
        h.wait(5.1);
        ASSERT_EQ(h.game().currentPlaceIndex, town);
        ASSERT_FALSE(h.node("fadeImg").visible()) << "the town is revealed again";
    }

    // Taps a townsperson and plays the talk to its end, saying yes to every offer and hand-over.
    void talk(int person) {
        h.press("HUMAN" + std::to_string(person + 1));
        h.wait(1.6);
        for (int step = 0; step < 80 && h.node("vWinMessageBackImg").visible(); ++step) {
            if (h.node("winItemGetObj").visible()) h.press("ITEMGET_YES");
            else if (h.node("winConfirmObj").visible()) h.press("CONFIRM_OK");
            else if (h.node("fadeImg").visible() || !h.node("vWinMessageObj").visible()) h.wait(0.5);
            else h.press("MESS_NEXT");
            h.wait(0.05);
        }
        h.wait(1.1);
        ASSERT_FALSE(h.node("vWinMessageBackImg").visible()) << "the talk with person " << person << " ended";
    }

    // The last night begins in the landing town: the ending of the held item plays and is recorded.
    void expectEnding(const char* clearRecord) {
        h.wait(5.1);
        EXPECT_EQ(h.app.sceneName(), "EndingScene");
        EXPECT_EQ(rec(SaveKeys::DATA_CLEAR_INFO), clearRecord);
    }
};

}  // namespace

TEST_F(Playthrough, FishErrandThenTheLandingTownAtNight) {
    travel(6);  // 2nd day
    travel(3);
    travel(0);  // 4th day, the fishmonger's market
    talk(0);
    EXPECT_EQ(rec(SaveKeys::DATA_FLG), "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    travel(3);
    travel(6);  // 6th day, daytime: the fisherman only fishes at night
    talk(2);
    EXPECT_EQ(rec(SaveKeys::DATA_HAVING_ITEM), "(missing)") << "no fish by day";
    travel(6);  // a rest: the night of the 6th day
    talk(2);
    EXPECT_EQ(rec(SaveKeys::DATA_FLG), "1,0,0,0,0,0,0,0,0,0,0,1,0,0,0");
    EXPECT_EQ(rec(SaveKeys::DATA_ITEM), "3,1,0,0,0,0,0,0,0");
    EXPECT_EQ(rec(SaveKeys::DATA_HAVING_ITEM), "ITEM_FISH");
    EXPECT_TRUE(h.node("itemIconImg").visible());
    EXPECT_EQ(rec(SaveKeys::DATA_PLACE_INDEX), "1,0,0,1,0,0,1,1,0");
    EXPECT_EQ(h.game().dayCount, 5);
    EXPECT_FALSE(h.game().isHiru);
    // A night move keeps the night: the last night begins in the landing town.
    h.confirmMove(3);
    h.wait(1.0);
    expectEnding("0,1,0,0,0,0,0,0,0");
}

TEST_F(Playthrough, PhoneToItsOwnerMoneyForTheRayGunAndTheLanding) {
    travel(4);  // 2nd day
    travel(1);
    travel(2);  // 4th day: the woman who found a phone
    talk(2);
    EXPECT_EQ(rec(SaveKeys::DATA_HAVING_ITEM), "ITEM_PHONE_LOCK");
    EXPECT_EQ(rec(SaveKeys::DATA_ITEM), "3,0,1,0,0,0,0,0,0");
    travel(1);  // 5th day: its owner
    talk(0);
    EXPECT_EQ(rec(SaveKeys::DATA_ITEM), "3,0,2,0,1,0,0,0,0");
    EXPECT_EQ(rec(SaveKeys::DATA_HAVING_ITEM), "ITEM_MONEY");
    EXPECT_EQ(rec(SaveKeys::DATA_FLG), "0,0,0,0,0,0,0,0,0,0,0,0,1,0,0");
    travel(4);  // 6th day: the arms dealer
    talk(2);
    EXPECT_EQ(rec(SaveKeys::DATA_ITEM), "3,0,2,0,2,1,0,0,0") << "the money pays for the gun";
    EXPECT_EQ(rec(SaveKeys::DATA_HAVING_ITEM), "ITEM_WEAPON");
    travel(3);  // 7th day, daytime: the last playable half, in the landing town
    EXPECT_EQ(h.node("fDayRemainText").text, "当日");
    h.confirmMove(3);
    h.wait(1.0);
    expectEnding("0,0,0,0,0,1,0,0,0");
}
