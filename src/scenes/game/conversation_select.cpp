// Which script a townsperson says now. Each person with a story has an ordered list of rules,
// first match wins; everyone else always says their default script ("N").

#include "scenes/game/conversation_select.h"

#include <array>
#include <map>
#include <string>

#include "data/message_const.h"
#include "data/run_state.h"

namespace {

// The child of the start town opens with the date, so the player can work out the phone code.
constexpr std::array<const char*, 7> kDateLines{
    "今日は10月24日の月曜日だよ！###", "今日は10月25日の火曜日だよ！###", "今日は10月26日の水曜日だよ！###",
    "今日は10月27日の木曜日だよ！###", "今日は10月28日の金曜日だよ！###", "今日は10月29日の土曜日だよ！###",
    "今日は10月30日の日曜日だよ！###",
};

std::string msg(const std::string& key) { return MessageConst::retMessage(key); }

// A follow-up script played straight after the default one, in the same conversation.
std::string then(const std::string& first, const std::string& key) { return first + "###" + msg(key); }

bool holdingPhone(const RunState& run) {
    return run.havingItemName == "ITEM_PHONE_LOCK" || run.havingItemName == "ITEM_PHONE_UNLOCK";
}

bool phoneHandedOver(const RunState& run) {
    return run.item("ITEM_PHONE_LOCK") == RunState::UPDATE_USE ||
           run.item("ITEM_PHONE_UNLOCK") == RunState::UPDATE_USE;
}

// The quarrel's stages; the friend met first ("DATA_ANGRY" 3: the firm-yolk man of town 3) leads.
struct Quarrel {
    int a1, a2, a3, b1, b2, b3;
    bool bFirst;
};

Quarrel readQuarrel(const RunState& run) {
    return {run.flg("DATA_ANG_A_1"), run.flg("DATA_ANG_A_2"), run.flg("DATA_ANG_A_3"),
            run.flg("DATA_ANG_B_1"), run.flg("DATA_ANG_B_2"), run.flg("DATA_ANG_B_3"),
            run.flg("DATA_ANGRY") == Flags::ANGRY_3};
}

// Each rule below is one person's: the script they say now, given their default script `n`.

// Town 0 person 0, the fishmonger.
std::string fishmonger(const ConversationContext&, RunState& run, const std::string& n) {
    return run.flg("DATA_CONV_FISH") == 1 ? msg("MESS_0_0_A") : n;
}

// Town 1 person 0, the phone's true owner.
std::string phoneOwner(const ConversationContext&, RunState& run, const std::string& n) {
    if (holdingPhone(run)) return then(n, "MESS_1_0_A");
    if (phoneHandedOver(run) && run.flg("DATA_PHONE_TRUE") == 1)
        return msg(run.item("ITEM_MONEY") == RunState::UPDATE_NO ? "MESS_1_0_B" : "MESS_1_0_C");
    return n;
}

// Town 1 person 2, the liar.
std::string liar(const ConversationContext&, RunState& run, const std::string& n) {
    if (holdingPhone(run)) return then(n, "MESS_1_2_A");
    if (phoneHandedOver(run) && run.flg("DATA_PHONE_TRUE") == 0) return msg("MESS_1_2_B");
    return n;
}

// Town 2 person 1, the detective.
std::string detective(const ConversationContext&, RunState& run, const std::string& n) {
    if (run.flg("DATA_MIRROR") == 1 && run.item("ITEM_MIRROR") == RunState::UPDATE_NO) return msg("MESS_2_1_B");
    if (run.item("ITEM_MIRROR") != RunState::UPDATE_NO) return msg("MESS_2_1_A");
    return n;
}

// Town 2 person 2, the woman who found the phone.
std::string phoneFinder(const ConversationContext&, RunState& run, const std::string& n) {
    if (phoneHandedOver(run)) return msg("MESS_2_2_A");
    if (run.item("ITEM_PHONE_LOCK") != RunState::UPDATE_NO) return msg("MESS_2_2_B");
    return n;
}

// Town 3 person 1, the firm-yolk man.
std::string partyB(const ConversationContext&, RunState& run, const std::string& n) {
    const Quarrel q = readQuarrel(run);
    if (q.b1 == 0) return then(n, q.bFirst ? "MESS_3_1_A2" : "MESS_3_1_A1");
    if (q.b2 == 0) {
        if (q.bFirst) return msg(q.a1 == 1 ? "MESS_3_1_B2" : "MESS_3_1_Z");
        return msg(q.a2 == 1 ? "MESS_3_1_B1" : "MESS_3_1_Z");
    }
    if (q.b3 == 0) {
        if (q.bFirst) {
            if (q.a2 == 0) return msg("MESS_3_1_Z");
            return q.a3 != 0 ? n : msg("MESS_3_1_C2");
        }
        return msg(q.a3 != 0 ? "MESS_3_1_C1" : "MESS_3_1_Z");
    }
    if (q.b3 != 1) return n;
    return msg(q.bFirst ? "MESS_3_1_X" : "MESS_3_1_Y");
}

// Town 6 person 0, the soft-yolk man.
std::string partyA(const ConversationContext&, RunState& run, const std::string& n) {
    const Quarrel q = readQuarrel(run);
    if (q.a1 == 0) return then(n, q.bFirst ? "MESS_6_0_A2" : "MESS_6_0_A1");
    if (q.a2 == 0) {
        if (q.bFirst) return msg(q.b2 == 1 ? "MESS_6_0_B2" : "MESS_6_0_Z");
        return msg(q.b1 == 1 ? "MESS_6_0_B1" : "MESS_6_0_Z");
    }
    if (q.bFirst) return q.a3 != 0 ? n : msg("MESS_6_0_Z");
    // He keeps to his usual grumbling while his letter is on its way.
    if (q.a3 != 0) return q.b3 == 1 ? msg("MESS_6_0_Y") : n;
    return msg(q.b2 == 0 ? "MESS_6_0_Z" : "MESS_6_0_C1");
}

// Town 4 person 0, the suitor.
std::string suitor(const ConversationContext&, RunState& run, const std::string& n) {
    if (run.flg("DATA_PROPOSE") != 1) return n;
    if (run.item("ITEM_FLOWER") != RunState::UPDATE_NO) return msg("MESS_4_0_C");
    if (run.flg("DATA_DISP_GIRL") == 1) {
        if (run.flg("DATA_PROPOSE_FAIL") == 0) {
            // Stored before he speaks: refusing the bouquet still leaves him a broken man.
            run.updateFlg("DATA_PROPOSE_FAIL", 1);
            return then(n, "MESS_4_0_A");
        }
        if (run.flg("DATA_PROPOSE_FAIL") == 1) return msg("MESS_4_0_D");
    }
    if (run.flg("DATA_DATE_GIRL") == 1) return then(n, "MESS_4_0_B");
    return n;
}

// Town 6 person 2, the fisherman.
std::string fisherman(const ConversationContext& ctx, RunState& run, const std::string& n) {
    if (run.flg("DATA_CONV_FISH") != 1) return n;
    if (run.item("ITEM_FISH") != RunState::UPDATE_NO) return msg("MESS_6_2_D");
    if (ctx.isHiru) return then(n, "MESS_6_2_A");
    return run.flg("DATA_TURI") == 0 ? then(n, "MESS_6_2_B") : msg("MESS_6_2_C");
}

// Town 4 person 2, the arms dealer.
std::string armsDealer(const ConversationContext&, RunState& run, const std::string& n) {
    if (run.havingItemName == "ITEM_MONEY") return then(n, "MESS_4_2_A");
    if (run.item("ITEM_MONEY") == RunState::UPDATE_USE) return then(n, "MESS_4_2_B");
    return n;
}

// Town 5 person 0, the suitor's crush.
std::string suitorsCrush(const ConversationContext&, RunState& run, const std::string& n) {
    return run.flg("DATA_PROPOSE") == 1 ? then(n, "MESS_5_0_A") : n;
}

// Town 7 person 1, the rules child.
std::string rulesChild(const ConversationContext& ctx, RunState&, const std::string& n) {
    if (ctx.dayCount < 0 || ctx.dayCount >= static_cast<int>(kDateLines.size())) return n;
    return kDateLines[static_cast<size_t>(ctx.dayCount)] + n;
}

// Town 8 person 1, the suitor's rival.
std::string suitorsRival(const ConversationContext&, RunState& run, const std::string& n) {
    if (run.flg("DATA_DISP_GIRL") == 1) return msg("MESS_8_1_C");
    if (run.flg("DATA_DATE_GIRL") == 1) return then(n, "MESS_8_1_B");
    return n;
}

using Rule = std::string (*)(const ConversationContext&, RunState&, const std::string& n);

// The people with a story, by town and person.
Rule ruleOf(int town, int person) {
    static const std::map<std::pair<int, int>, Rule> rules{
        {{0, 0}, fishmonger}, {{1, 0}, phoneOwner}, {{1, 2}, liar},         {{2, 1}, detective},
        {{2, 2}, phoneFinder}, {{3, 1}, partyB},    {{4, 0}, suitor},       {{4, 2}, armsDealer},
        {{5, 0}, suitorsCrush}, {{6, 0}, partyA},   {{6, 2}, fisherman},    {{7, 1}, rulesChild},
        {{8, 1}, suitorsRival},
    };
    auto it = rules.find({town, person});
    return it != rules.end() ? it->second : nullptr;
}

std::string defaultScript(const ConversationContext& ctx) {
    return msg("MESS_" + std::to_string(ctx.currentPlaceIndex) + "_" + std::to_string(ctx.selHumanIndex) + "_N");
}

}  // namespace

std::string retConversation(const ConversationContext& ctx, RunState& run) {
    const std::string n = defaultScript(ctx);
    const Rule rule = ruleOf(ctx.currentPlaceIndex, ctx.selHumanIndex);
    return rule ? rule(ctx, run, n) : n;
}
