// The two clue chains of the game, read from the texts themselves. The red clues, read on their
// own, must leave exactly one town: the one the alien lands in. The phone's code is what the
// searching friend, the rules child and the child's date line give together.
//
// Each clue is pinned to its exact red words and to the reading a careful player takes from them.
// When a clue is reworded, this table has to be read again, which is the point: a clue that reads
// differently can send a player to the wrong town or make an honest person look like the liar.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/const.h"
#include "data/message_const.h"
#include "data/run_state.h"
#include "engine/save_store.h"
#include "game_harness.h"
#include "scenes/game/conversation_select.h"

namespace {

// What a clue says about the landing town, seen from the speaker's own town.
enum class Reading {
    Here,      // "in this town"
    NotHere,   // "not this town"
    North,     // any row above the speaker's ("north of here, somewhere")
    South,     // any row below
    West,      // any column to the left ("to the west", whether north-west, due west or south-west)
};

struct Clue {
    const char* key;
    const char* redWords;
    Reading reading;
};

const std::vector<Clue> kClues{
    {"MESS_0_1_N", "宇宙人がこのキプイマロに来ることはない", Reading::NotHere},
    {"MESS_1_1_N", "ここより南のどこかに来る", Reading::South},
    {"MESS_2_1_N", "宇宙船はこの街より西のどこかに降りる", Reading::West},
    {"MESS_3_0_N", "このシェリルフーロの夜空に、妙な光が浮かぶ", Reading::Here},
    {"MESS_4_1_N", "この街から見て西の方に来る", Reading::West},
    {"MESS_5_1_N", "このアスパオには来ない", Reading::NotHere},
    {"MESS_6_1_N", "この街より北の方に何かが降りてくる", Reading::North},
    {"MESS_8_0_N", "ここより北のどこかに現れる", Reading::North},
};

int speakerTown(const std::string& key) { return key[5] - '0'; }

bool fits(const Clue& clue, int town) {
    const int here = speakerTown(clue.key);
    const int row = town / Const::MAP_WIDTH, col = town % Const::MAP_WIDTH;
    const int hereRow = here / Const::MAP_WIDTH, hereCol = here % Const::MAP_WIDTH;
    switch (clue.reading) {
        case Reading::Here: return town == here;
        case Reading::NotHere: return town != here;
        case Reading::North: return row < hereRow;
        case Reading::South: return row > hereRow;
        case Reading::West: return col < hereCol;
    }
    return false;
}

std::set<int> townsFitting(const std::vector<Clue>& clues) {
    std::set<int> towns;
    for (int town = 0; town < Const::PLACE_COUNT; ++town) {
        bool all = true;
        for (const Clue& c : clues) all = all && fits(c, town);
        if (all) towns.insert(town);
    }
    return towns;
}

std::string redSpan(const std::string& script) {
    const std::string open = "<color=red>", close = "</color>";
    const size_t from = script.find(open);
    if (from == std::string::npos) return "";
    const size_t to = script.find(close, from);
    if (to == std::string::npos) return "";
    return script.substr(from + open.size(), to - from - open.size());
}

}  // namespace

TEST(LandingClues, EveryTownButTheStartSpeaksOneClueInTheseWords) {
    std::set<int> towns;
    for (const Clue& c : kClues) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(redSpan(MessageConst::retMessage(c.key)), c.redWords);
        towns.insert(speakerTown(c.key));
    }
    EXPECT_EQ(towns.size(), kClues.size()) << "one clue per town";
    EXPECT_FALSE(towns.count(Const::START_PLACE)) << "the start town explains the rules instead";
}

TEST(LandingClues, TogetherTheyLeaveOnlyTheLandingTown) {
    EXPECT_EQ(townsFitting(kClues), std::set<int>{Const::LANDING_PLACE});
}

TEST(LandingClues, NoClueContradictsTheLandingTown) {
    // A clue that rules out the true town makes its honest speaker look like the liar.
    for (const Clue& c : kClues) EXPECT_TRUE(fits(c, Const::LANDING_PLACE)) << c.key;
}

TEST(LandingClues, TheSevenOtherTownsFindItWithoutVisitingIt) {
    // The landing town names itself; the other seven clues must already single it out.
    std::vector<Clue> elsewhere;
    for (const Clue& c : kClues)
        if (speakerTown(c.key) != Const::LANDING_PLACE) elsewhere.push_back(c);
    EXPECT_EQ(townsFitting(elsewhere), std::set<int>{Const::LANDING_PLACE});
}

TEST(PhoneCodeClues, TheFriendTheChildAndTheDateLineOpenThePhone) {
    // The friend: the code is the month and the day the alien comes, as four digits.
    const std::string friendTalk = MessageConst::retMessage("MESS_5_2_N");
    ASSERT_NE(friendTalk.find("「宇宙人がやって来る日」の、月と日。それを4桁の数字にした"), std::string::npos);

    // The child: it comes on the night of day N.
    const std::string rules = MessageConst::retMessage("MESS_7_1_N");
    const size_t at = rules.find("日目の夜");
    ASSERT_NE(at, std::string::npos);
    const int day = rules[at - 1] - '0';
    ASSERT_TRUE(day >= 1 && day <= 7);

    // The child's date line on that day gives the month and the day.
    MemorySaveStore store;
    RunState run{store};
    ConversationContext ctx;
    ctx.currentPlaceIndex = Const::START_PLACE;
    ctx.selHumanIndex = 1;
    ctx.dayCount = day - 1;
    const std::string dateLine = retConversation(ctx, run);
    const size_t month = dateLine.find("月"), date = dateLine.find("日の");
    ASSERT_NE(date, std::string::npos);
    const std::string code = dateLine.substr(month - 2, 2) + dateLine.substr(date - 2, 2);

    // Those four digits open the lock screen.
    GameHarness h;
    h.store().setString("DATA_ITEM", "3,0,1,0,0,0,0,0,0");
    h.store().setString("DATA_HAVING_ITEM", "ITEM_PHONE_LOCK");
    h.start();
    h.press("ITEM");
    h.press("ITEM_DETAIL");
    h.press("unlock:DEFAULT");
    for (int dial = 0; dial < 4; ++dial)
        for (int tap = 0; tap < code[static_cast<size_t>(dial)] - '0'; ++tap) h.press("unlock:" + std::to_string(dial));
    h.wait(1.1);
    EXPECT_EQ(h.game().havingItemName(), "ITEM_PHONE_UNLOCK") << "code " << code;
}
