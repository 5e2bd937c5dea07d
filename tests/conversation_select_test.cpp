/*
 * Checks which script retConversation picks for a person from the story flags, the items, the held
 * item, the day and the time of day. A table of fixed story states covers single answers, and
 * longer tests play whole threads in order, changing the state between talks. Expected texts are
 * built by script() from message keys, so apart from the child's date lines the tests pin the
 * choice of keys, not the wording. In the quarrel tests a talk is tap(), which fixes the route,
 * then finishQuarrel(), which may move a stage.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/message_const.h"
#include "data/records.h"
#include "data/run_state.h"
#include "data/save_keys.h"
#include "engine/save_store.h"
#include "scenes/game/conversation_select.h"

namespace {

// The keys' texts, in order, joined as one conversation.
std::string script(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) {
        // The separator goes only between texts: two keys give first###second, with nothing at
        // either end.
        if (!out.empty()) out += "###";
        out += MessageConst::retMessage(key);
    }
    return out;
}

// One run of the story per test, on a store in memory. RunState is built on the store, so store
// must stay declared above run. What run saves can then be read back from store.
class ConversationSelect : public ::testing::Test {
protected:
    MemorySaveStore store;
    RunState run{store};
    ConversationContext ctx;

    // Sets only the town and the person, so dayCount and isHiru keep what the test last put in
    // ctx. The call can change run: the suitor at 4, 0 may set DATA_PROPOSE_FAIL, so asking twice
    // can give two different scripts.
    std::string select(int town, int person) {
        ctx.currentPlaceIndex = town;
        ctx.selHumanIndex = person;
        return retConversation(ctx, run);
    }

    // A tap as the conversation start makes it: the quarrel remembers who was met first.
    std::string tap(int town, int person) {
        // Once DATA_ANGRY is 6 or 3, a later tap on the other friend leaves it alone. The write
        // comes before select() because the very first talk already depends on the route: it ends
        // in A1 when 6, 0 is met first and in A2 when 3, 1 is.
        if (run.flg("DATA_ANGRY") == 0) {
            if (town == 6 && person == 0) run.updateFlg("DATA_ANGRY", Flags::ANGRY_6);
            if (town == 3 && person == 1) run.updateFlg("DATA_ANGRY", Flags::ANGRY_3);
        }
        return select(town, person);
    }

    // The quarrel's end-of-conversation update: at most one stage moves, and only once the
    // other friend has answered.
    void finishQuarrel(int town, int person) {
        // The friend met first leads. With ANGRY_3 the stages fall in the order B_1, A_1, B_2,
        // A_2, B_3, A_3; with ANGRY_6 it is A_1, B_1, A_2, B_2, A_3, B_3. Each check on the other
        // friend below asks for the stage just before in that order.
        const bool bFirst = run.flg("DATA_ANGRY") == Flags::ANGRY_3;
        auto f = [&](const char* k) { return run.flg(FlagName::named(k)); };
        if (town == 3 && person == 1) {
            if (f("DATA_ANG_B_1") == 0)
                run.updateFlg("DATA_ANG_B_1", 1);
            else if (f("DATA_ANG_B_2") == 0 && (bFirst ? f("DATA_ANG_A_1") : f("DATA_ANG_A_2")) == 1)
                run.updateFlg("DATA_ANG_B_2", 1);
            else if (f("DATA_ANG_B_3") == 0 && (bFirst ? f("DATA_ANG_A_2") : f("DATA_ANG_A_3")) == 1)
                run.updateFlg("DATA_ANG_B_3", 1);
        } else if (town == 6 && person == 0) {
            // On the ANGRY_6 route with only A_1 set, a second talk here finds B_1 and B_2 still
            // 0, so neither A_2 nor A_3 moves.
            if (f("DATA_ANG_A_1") == 0)
                run.updateFlg("DATA_ANG_A_1", 1);
            else if (f("DATA_ANG_A_2") == 0 && (bFirst ? f("DATA_ANG_B_2") : f("DATA_ANG_B_1")) == 1)
                run.updateFlg("DATA_ANG_A_2", 1);
            else if (f("DATA_ANG_A_3") == 0 && (bFirst ? f("DATA_ANG_B_3") : f("DATA_ANG_B_2")) == 1)
                run.updateFlg("DATA_ANG_A_3", 1);
        }
    }

    int storedFlag(size_t index) {
        // Reads the record back from the store rather than from run, so it shows what was really
        // saved. The index is the flag's place in the saved list, where DATA_PROPOSE_FAIL is 9.
        return Records::read(store, Records::flags())[index];
    }
};

struct Row {
    const char* what;
    int town, person;
    std::map<std::string, int> flags;
    // As the rows use it, 1 is an item in hand, 2 one handed over or spent, and 3 one given up. A
    // locked phone that has since been unlocked also stands at 3, with ITEM_PHONE_UNLOCK carrying
    // on from there.
    std::map<std::string, int> items;
    // Nothing derives this from items, so a row has to keep the two in step itself.
    const char* holding;
    bool hiru;
    std::vector<std::string> expected;
};

// One row a line, as the story reads.
// clang-format off
const std::vector<Row> kRows{
    // fishmonger
    {"fishmonger at first", 0, 0, {}, {}, "ITEM_NONE", true, {"MESS_0_0_N"}},
    {"fishmonger after his request", 0, 0, {{"DATA_CONV_FISH", 1}}, {}, "ITEM_NONE", true, {"MESS_0_0_A"}},
    // the phone's owner
    {"owner sees the locked phone", 1, 0, {}, {{"ITEM_PHONE_LOCK", 1}}, "ITEM_PHONE_LOCK", true,
     {"MESS_1_0_N", "MESS_1_0_A"}},
    {"owner sees the unlocked phone", 1, 0, {}, {{"ITEM_PHONE_LOCK", 3}, {"ITEM_PHONE_UNLOCK", 1}},
     "ITEM_PHONE_UNLOCK", false, {"MESS_1_0_N", "MESS_1_0_A"}},
    {"owner, reward refused", 1, 0, {{"DATA_PHONE_TRUE", 1}}, {{"ITEM_PHONE_LOCK", 2}}, "ITEM_NONE", true,
     {"MESS_1_0_B"}},
    {"owner, reward taken", 1, 0, {{"DATA_PHONE_TRUE", 1}}, {{"ITEM_PHONE_LOCK", 3}, {"ITEM_PHONE_UNLOCK", 2},
     {"ITEM_MONEY", 1}}, "ITEM_MONEY", true, {"MESS_1_0_C"}},
    {"owner, reward spent", 1, 0, {{"DATA_PHONE_TRUE", 1}}, {{"ITEM_PHONE_LOCK", 2}, {"ITEM_MONEY", 2}},
     "ITEM_WEAPON", true, {"MESS_1_0_C"}},
    {"owner, reward given up", 1, 0, {{"DATA_PHONE_TRUE", 1}}, {{"ITEM_PHONE_LOCK", 2}, {"ITEM_MONEY", 3}},
     "ITEM_FISH", true, {"MESS_1_0_C"}},
    {"owner after the liar got the phone", 1, 0, {}, {{"ITEM_PHONE_LOCK", 2}}, "ITEM_NONE", true, {"MESS_1_0_N"}},
    {"owner, nothing yet", 1, 0, {}, {}, "ITEM_NONE", true, {"MESS_1_0_N"}},
    // the liar
    {"liar sees the locked phone", 1, 2, {}, {{"ITEM_PHONE_LOCK", 1}}, "ITEM_PHONE_LOCK", true,
     {"MESS_1_2_N", "MESS_1_2_A"}},
    {"liar sees the unlocked phone", 1, 2, {}, {{"ITEM_PHONE_LOCK", 3}, {"ITEM_PHONE_UNLOCK", 1}},
     "ITEM_PHONE_UNLOCK", true, {"MESS_1_2_N", "MESS_1_2_A"}},
    {"liar got the locked phone", 1, 2, {}, {{"ITEM_PHONE_LOCK", 2}}, "ITEM_NONE", true, {"MESS_1_2_B"}},
    {"liar got the unlocked phone", 1, 2, {}, {{"ITEM_PHONE_LOCK", 3}, {"ITEM_PHONE_UNLOCK", 2}}, "ITEM_NONE",
     true, {"MESS_1_2_B"}},
    {"liar after the owner got it", 1, 2, {{"DATA_PHONE_TRUE", 1}}, {{"ITEM_PHONE_LOCK", 2}}, "ITEM_NONE", true,
     {"MESS_1_2_N"}},
    {"liar, nothing yet", 1, 2, {}, {}, "ITEM_NONE", true, {"MESS_1_2_N"}},
    // the detective
    {"detective, box still shut", 2, 1, {}, {}, "ITEM_NONE", true, {"MESS_2_1_N"}},
    {"detective, mirror refused", 2, 1, {{"DATA_MIRROR", 1}}, {}, "ITEM_NONE", true, {"MESS_2_1_B"}},
    {"detective, mirror taken", 2, 1, {{"DATA_MIRROR", 1}}, {{"ITEM_MIRROR", 1}}, "ITEM_MIRROR", true,
     {"MESS_2_1_A"}},
    {"detective, mirror given up", 2, 1, {{"DATA_MIRROR", 1}}, {{"ITEM_MIRROR", 3}}, "ITEM_FISH", true,
     {"MESS_2_1_A"}},
    // the finder of the phone
    {"finder at first", 2, 2, {}, {}, "ITEM_NONE", true, {"MESS_2_2_N"}},
    {"finder, phone still held", 2, 2, {}, {{"ITEM_PHONE_LOCK", 1}}, "ITEM_PHONE_LOCK", true, {"MESS_2_2_B"}},
    {"finder, phone given up", 2, 2, {}, {{"ITEM_PHONE_LOCK", 3}}, "ITEM_FISH", true, {"MESS_2_2_B"}},
    {"finder, phone unlocked", 2, 2, {}, {{"ITEM_PHONE_LOCK", 3}, {"ITEM_PHONE_UNLOCK", 1}}, "ITEM_PHONE_UNLOCK",
     true, {"MESS_2_2_B"}},
    {"finder, locked phone handed over", 2, 2, {}, {{"ITEM_PHONE_LOCK", 2}}, "ITEM_NONE", true, {"MESS_2_2_A"}},
    {"finder, unlocked phone handed over", 2, 2, {}, {{"ITEM_PHONE_LOCK", 3}, {"ITEM_PHONE_UNLOCK", 2}},
     "ITEM_NONE", true, {"MESS_2_2_A"}},
    // the suitor (the row that gives up is played in its own test: it writes a flag)
    {"suitor rehearses", 4, 0, {}, {}, "ITEM_NONE", true, {"MESS_4_0_N"}},
    {"suitor rehearses, whatever the boyfriend did", 4, 0, {{"DATA_DISP_GIRL", 1}}, {}, "ITEM_NONE", true,
     {"MESS_4_0_N"}},
    {"suitor keeps rehearsing", 4, 0, {{"DATA_PROPOSE", 1}}, {}, "ITEM_NONE", true, {"MESS_4_0_N"}},
    {"suitor hears of her errand", 4, 0, {{"DATA_PROPOSE", 1}, {"DATA_DATE_GIRL", 1}}, {}, "ITEM_NONE", true,
     {"MESS_4_0_N", "MESS_4_0_B"}},
    {"suitor offers the bouquet again", 4, 0,
     {{"DATA_PROPOSE", 1}, {"DATA_DATE_GIRL", 1}, {"DATA_DISP_GIRL", 1}, {"DATA_PROPOSE_FAIL", 1}}, {}, "ITEM_NONE",
     true, {"MESS_4_0_D"}},
    {"suitor once the bouquet was taken", 4, 0,
     {{"DATA_PROPOSE", 1}, {"DATA_DISP_GIRL", 1}, {"DATA_PROPOSE_FAIL", 1}}, {{"ITEM_FLOWER", 1}}, "ITEM_FLOWER",
     true, {"MESS_4_0_C"}},
    {"suitor once the bouquet was given up", 4, 0, {{"DATA_PROPOSE", 1}, {"DATA_DISP_GIRL", 1}},
     {{"ITEM_FLOWER", 3}}, "ITEM_FISH", true, {"MESS_4_0_C"}},
    // the arms dealer
    {"dealer, no money", 4, 2, {}, {}, "ITEM_NONE", true, {"MESS_4_2_N"}},
    {"dealer sees the money", 4, 2, {}, {{"ITEM_MONEY", 1}}, "ITEM_MONEY", true, {"MESS_4_2_N", "MESS_4_2_A"}},
    {"dealer after the sale", 4, 2, {}, {{"ITEM_MONEY", 2}, {"ITEM_WEAPON", 1}}, "ITEM_WEAPON", true,
     {"MESS_4_2_N", "MESS_4_2_B"}},
    {"dealer, money given up", 4, 2, {}, {{"ITEM_MONEY", 3}}, "ITEM_FISH", true, {"MESS_4_2_N"}},
    // the suitor's crush
    {"crush at first", 5, 0, {}, {}, "ITEM_NONE", false, {"MESS_5_0_N"}},
    {"crush hears of the suitor", 5, 0, {{"DATA_PROPOSE", 1}}, {}, "ITEM_NONE", false, {"MESS_5_0_N", "MESS_5_0_A"}},
    // the fisherman
    {"fisherman by day, no errand", 6, 2, {}, {}, "ITEM_NONE", true, {"MESS_6_2_N"}},
    {"fisherman by night, no errand", 6, 2, {}, {}, "ITEM_NONE", false, {"MESS_6_2_N"}},
    {"fisherman by day", 6, 2, {{"DATA_CONV_FISH", 1}}, {}, "ITEM_NONE", true, {"MESS_6_2_N", "MESS_6_2_A"}},
    {"fisherman by night", 6, 2, {{"DATA_CONV_FISH", 1}}, {}, "ITEM_NONE", false, {"MESS_6_2_N", "MESS_6_2_B"}},
    {"fisherman, fish refused, night", 6, 2, {{"DATA_CONV_FISH", 1}, {"DATA_TURI", 1}}, {}, "ITEM_NONE", false,
     {"MESS_6_2_C"}},
    {"fisherman, fish refused, next day", 6, 2, {{"DATA_CONV_FISH", 1}, {"DATA_TURI", 1}}, {}, "ITEM_NONE", true,
     {"MESS_6_2_N", "MESS_6_2_A"}},
    {"fisherman, fish held", 6, 2, {{"DATA_CONV_FISH", 1}, {"DATA_TURI", 1}}, {{"ITEM_FISH", 1}}, "ITEM_FISH",
     false, {"MESS_6_2_D"}},
    {"fisherman, fish handed over", 6, 2, {{"DATA_CONV_FISH", 1}, {"DATA_TURI", 1}}, {{"ITEM_FISH", 2}},
     "ITEM_NONE", true, {"MESS_6_2_D"}},
    {"fisherman, fish given up", 6, 2, {{"DATA_CONV_FISH", 1}, {"DATA_TURI", 1}}, {{"ITEM_FISH", 3}}, "ITEM_MIRROR",
     false, {"MESS_6_2_D"}},
    // the boyfriend
    {"boyfriend waiting", 8, 1, {}, {}, "ITEM_NONE", false, {"MESS_8_1_N"}},
    {"boyfriend meets her", 8, 1, {{"DATA_PROPOSE", 1}, {"DATA_DATE_GIRL", 1}}, {}, "ITEM_NONE", false,
     {"MESS_8_1_N", "MESS_8_1_B"}},
    {"boyfriend with her", 8, 1, {{"DATA_PROPOSE", 1}, {"DATA_DATE_GIRL", 1}, {"DATA_DISP_GIRL", 1}}, {},
     "ITEM_NONE", false, {"MESS_8_1_C"}},
    // quarrel states no ordinary play reaches: the rows still hold
    {"firm-yolk man, route B, soft-yolk man ahead", 3, 1,
     {{"DATA_ANGRY", 3}, {"DATA_ANG_B_1", 1}, {"DATA_ANG_B_2", 1}, {"DATA_ANG_A_1", 1}, {"DATA_ANG_A_2", 1},
      {"DATA_ANG_A_3", 1}},
     {}, "ITEM_NONE", true, {"MESS_3_1_N"}},
    {"firm-yolk man, route B, odd last stage", 3, 1,
     {{"DATA_ANGRY", 3}, {"DATA_ANG_B_1", 1}, {"DATA_ANG_B_2", 1}, {"DATA_ANG_B_3", 2}}, {}, "ITEM_NONE", true,
     {"MESS_3_1_N"}},
    {"firm-yolk man, route A, odd last stage", 3, 1,
     {{"DATA_ANGRY", 6}, {"DATA_ANG_B_1", 1}, {"DATA_ANG_B_2", 1}, {"DATA_ANG_B_3", 2}}, {}, "ITEM_NONE", true,
     {"MESS_3_1_N"}},
    {"soft-yolk man, route A, odd reply", 6, 0,
     {{"DATA_ANGRY", 6}, {"DATA_ANG_A_1", 1}, {"DATA_ANG_A_2", 1}, {"DATA_ANG_A_3", 1}, {"DATA_ANG_B_3", 2}}, {},
     "ITEM_NONE", true, {"MESS_6_0_N"}},
};
// clang-format on

}  // namespace

TEST_F(ConversationSelect, EveryRowOfTheStoryTables) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        // A store and state per row, instead of the fixture's run, keep a flag written by one row
        // from leaking into the next.
        MemorySaveStore rowStore;
        RunState state(rowStore);
        // Values go straight into the dictionaries, past updateFlg and updateValue, so a row can
        // set up states that play would not reach.
        for (const auto& [k, v] : row.flags) state.flgDic[k] = v;
        for (const auto& [k, v] : row.items) state.itemDic[k] = v;
        state.havingItemName = row.holding;
        ConversationContext c{row.town, row.person, 3, row.hiru};
        EXPECT_EQ(retConversation(c, state), script(row.expected));
        // Choosing a script must leave DATA_PROPOSE_FAIL as the row set it. Rows that name the
        // flag all give it 1, so its presence is enough to know the value. A row for the suitor's
        // give-up would fail here, since that choice writes the flag.
        EXPECT_EQ(state.flg("DATA_PROPOSE_FAIL"), row.flags.count("DATA_PROPOSE_FAIL") ? 1 : 0);
    }
}

TEST_F(ConversationSelect, EveryoneElseAlwaysSaysTheirOwnScript) {
    // Whatever the story has reached, these people never change their lines.
    for (const char* name : Flags::ORDER) run.flgDic[name] = 1;
    // DATA_ANGRY holds which friend was met first, not a plain 0 or 1, so it gets a real route
    // value after the blanket loop.
    run.flgDic["DATA_ANGRY"] = Flags::ANGRY_6;
    run.itemDic["ITEM_MONEY"] = 1;
    run.havingItemName = "ITEM_MONEY";
    // These fourteen pairs, the twelve people of kRows and the rules child at 7, 1 make up persons
    // 0 to 2 of towns 0 to 8, 27 in all. Someone given a line that depends on the story has to
    // move from here to the table.
    const int others[][2]{{0, 1}, {0, 2}, {1, 1}, {2, 0}, {3, 0}, {3, 2}, {4, 1}, {5, 1},
                          {5, 2}, {6, 1}, {7, 0}, {7, 2}, {8, 0}, {8, 2}};
    for (const auto& [town, person] : others) {
        const std::string key = "MESS_" + std::to_string(town) + "_" + std::to_string(person) + "_N";
        for (bool hiru : {true, false}) {
            ctx.isHiru = hiru;
            const std::string got = select(town, person);
            // Without this, an unknown key could pass the comparison below with two empty texts.
            EXPECT_FALSE(got.empty()) << key;
            EXPECT_EQ(got, MessageConst::retMessage(key)) << key;
        }
    }
}

TEST_F(ConversationSelect, RulesChildStartsWithTodaysDate) {
    // Indexed by dayCount, which starts at 0: 0 gives 24 October, a Monday, and 6 gives 30
    // October, a Sunday.
    const char* lines[]{"今日は10月24日の月曜日だよ！", "今日は10月25日の火曜日だよ！", "今日は10月26日の水曜日だよ！",
                        "今日は10月27日の木曜日だよ！", "今日は10月28日の金曜日だよ！", "今日は10月29日の土曜日だよ！",
                        "今日は10月30日の日曜日だよ！"};
    const std::string rules = MessageConst::retMessage("MESS_7_1_N");
    for (int day = 0; day < 7; ++day) {
        ctx.dayCount = day;
        EXPECT_EQ(select(7, 1), std::string(lines[day]) + "###" + rules) << day;
    }
    // The days just outside the week, on either side, must give the bare rules, with no date and
    // no leading separator.
    for (int day : {-1, 7}) {
        ctx.dayCount = day;
        EXPECT_EQ(select(7, 1), rules) << day;
    }
}

TEST_F(ConversationSelect, SuitorGivesUpOnceAndRemembersItAtOnce) {
    run.updateFlg("DATA_PROPOSE", 1);
    run.updateFlg("DATA_DATE_GIRL", 1);
    run.updateFlg("DATA_DISP_GIRL", 1);
    // Shows that the 1 found in the store further down comes from select() and not from the
    // set-up.
    ASSERT_EQ(storedFlag(9), 0);

    // This call returns the give-up script and sets the flag as well, so the same call further
    // down answers with D instead.
    EXPECT_EQ(select(4, 0), script({"MESS_4_0_N", "MESS_4_0_A"}));
    EXPECT_EQ(run.flg("DATA_PROPOSE_FAIL"), 1);
    EXPECT_EQ(storedFlag(9), 1) << "written before the script is even played";
    // A second RunState on the same store knows only what was saved, as after a restart of the
    // game.
    RunState reloaded(store);
    reloaded.load();
    EXPECT_EQ(reloaded.flg("DATA_PROPOSE_FAIL"), 1);

    // The bouquet was refused: he offers it again, and keeps offering it.
    EXPECT_EQ(select(4, 0), script({"MESS_4_0_D"}));
    EXPECT_EQ(select(4, 0), script({"MESS_4_0_D"}));
    // With the bouquet taken he says C, although DATA_PROPOSE_FAIL is still 1: the item outranks
    // the flag.
    run.updateValue("ITEM_FLOWER", RunState::UPDATE_GET);
    EXPECT_EQ(select(4, 0), script({"MESS_4_0_C"}));
}

TEST_F(ConversationSelect, ProposalThreadFromRehearsalToBouquet) {
    // select() does not mark a talk as heard, so the flags between the calls are set by hand, in
    // story order.
    ctx.isHiru = false;
    EXPECT_EQ(select(4, 0), script({"MESS_4_0_N"}));
    run.updateFlg("DATA_PROPOSE", 1);  // his first rehearsal heard to the end
    EXPECT_EQ(select(8, 1), script({"MESS_8_1_N"}));
    EXPECT_EQ(select(5, 0), script({"MESS_5_0_N", "MESS_5_0_A"}));
    run.updateFlg("DATA_DATE_GIRL", 1);  // she leaves for her date
    EXPECT_EQ(select(4, 0), script({"MESS_4_0_N", "MESS_4_0_B"}));
    EXPECT_EQ(select(8, 1), script({"MESS_8_1_N", "MESS_8_1_B"}));
    run.updateFlg("DATA_DISP_GIRL", 1);  // the "DISP_GIRL" page
    EXPECT_EQ(select(8, 1), script({"MESS_8_1_C"}));
    EXPECT_EQ(run.flg("DATA_PROPOSE_FAIL"), 0) << "nothing but the suitor's give-up writes it";
    EXPECT_EQ(select(4, 0), script({"MESS_4_0_N", "MESS_4_0_A"}));
    run.updateValue("ITEM_FLOWER", RunState::UPDATE_GET);
    EXPECT_EQ(select(4, 0), script({"MESS_4_0_C"}));
}

TEST_F(ConversationSelect, QuarrelSoftYolkManFirstEndsWithTheLetter) {
    // Plays one talk to its end. tap() has to come first, because it fixes DATA_ANGRY, which
    // finishQuarrel() reads to decide which stage may move.
    auto talk = [&](int town, int person, std::vector<std::string> keys) {
        EXPECT_EQ(tap(town, person), script(keys)) << keys.back();
        finishQuarrel(town, person);
    };
    talk(6, 0, {"MESS_6_0_N", "MESS_6_0_A1"});
    EXPECT_EQ(run.flg("DATA_ANGRY"), Flags::ANGRY_6);
    // B_1 is still 0, so he only has his waiting line Z, and the end of the talk moves nothing.
    talk(6, 0, {"MESS_6_0_Z"});
    talk(3, 1, {"MESS_3_1_N", "MESS_3_1_A1"});
    EXPECT_EQ(run.flg("DATA_ANGRY"), Flags::ANGRY_6) << "the first contact is kept";
    talk(3, 1, {"MESS_3_1_Z"});
    talk(6, 0, {"MESS_6_0_B1"});
    talk(6, 0, {"MESS_6_0_Z"});
    talk(3, 1, {"MESS_3_1_B1"});
    talk(3, 1, {"MESS_3_1_Z"});

    // The letter: refusing it ends the talk early, so no stage moves and he asks again.
    EXPECT_EQ(tap(6, 0), script({"MESS_6_0_C1"}));
    EXPECT_EQ(tap(6, 0), script({"MESS_6_0_C1"}));
    // This time the letter is accepted and the talk runs to its end; B_2 is already 1, so
    // finishQuarrel() moves A_3.
    run.updateValue("ITEM_LETTER", RunState::UPDATE_GET);
    finishQuarrel(6, 0);
    EXPECT_EQ(run.flg("DATA_ANG_A_3"), 1);

    talk(6, 0, {"MESS_6_0_N"});  // the letter is on its way
    EXPECT_EQ(tap(3, 1), script({"MESS_3_1_C1"}));
    // Uses whatever is in hand; the check on ITEM_LETTER below then proves that taking the letter
    // made it the held item.
    run.updateValue(run.havingItemName, RunState::UPDATE_USE);
    finishQuarrel(3, 1);
    EXPECT_EQ(run.item("ITEM_LETTER"), RunState::UPDATE_USE);

    talk(3, 1, {"MESS_3_1_Y"});
    talk(6, 0, {"MESS_6_0_Y"});
    talk(3, 1, {"MESS_3_1_Y"});
    // Counting from 0, places 1 to 6 are the six quarrel stages and place 13 is DATA_ANGRY, 6 on
    // this route. The zeros show that the quarrel touched no other flag.
    EXPECT_EQ(store.getString(SaveKeys::DATA_FLG, ""), "0,1,1,1,1,1,1,0,0,0,0,0,0,6,0");
}

TEST_F(ConversationSelect, QuarrelFirmYolkManFirstEndsInAFallingOut) {
    // Collects the texts of the whole route, so that the absence of the letter can be checked once
    // at the end.
    std::string heard;
    auto talk = [&](int town, int person, std::vector<std::string> keys) {
        const std::string got = tap(town, person);
        EXPECT_EQ(got, script(keys)) << keys.back();
        heard += got;
        finishQuarrel(town, person);
    };
    talk(3, 1, {"MESS_3_1_N", "MESS_3_1_A2"});
    EXPECT_EQ(run.flg("DATA_ANGRY"), Flags::ANGRY_3);
    talk(3, 1, {"MESS_3_1_Z"});
    talk(6, 0, {"MESS_6_0_N", "MESS_6_0_A2"});
    EXPECT_EQ(run.flg("DATA_ANGRY"), Flags::ANGRY_3);
    talk(6, 0, {"MESS_6_0_Z"});
    // A_1 is 1 by now, so B_2 moves at the end of this talk; on this route he leads and the man at
    // 6, 0 follows.
    talk(3, 1, {"MESS_3_1_B2"});
    talk(3, 1, {"MESS_3_1_Z"});
    talk(6, 0, {"MESS_6_0_B2"});
    talk(3, 1, {"MESS_3_1_C2"});
    talk(3, 1, {"MESS_3_1_X"});
    // When he is tapped, B_3 is 1 but A_3 is still 0, so he says Z. The end of this same talk
    // moves A_3, and from then on he says N.
    talk(6, 0, {"MESS_6_0_Z"});  // once, before he hears it is over
    talk(6, 0, {"MESS_6_0_N"});
    talk(6, 0, {"MESS_6_0_N"});
    talk(3, 1, {"MESS_3_1_X"});
    EXPECT_EQ(heard.find("GET:ITEM_LETTER"), std::string::npos) << "no letter on this route";
    // The six stages end as on the other route; in the saved flags only DATA_ANGRY, 3 instead of
    // 6, tells the two endings apart.
    EXPECT_EQ(store.getString(SaveKeys::DATA_FLG, ""), "0,1,1,1,1,1,1,0,0,0,0,0,0,3,0");
}
