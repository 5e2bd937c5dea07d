#include "tools/monkey_story.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "data/const.h"
#include "scenes/game/game_mgr.h"

namespace {

constexpr double WANT = 4.0;    // the button the goal needs next
constexpr double AVOID = 0.25;  // a button that would spoil the goal
constexpr double SHY = 0.5;     // a button that only wastes time toward the goal
constexpr double ACCUSE = 0.1;  // accusing someone else than the liar: now and then
constexpr int HOME = 3;         // the landing town
constexpr int LAST_DAY = 6;

enum Item : int { NONE, FISH, PHONE_LOCK, PHONE_UNLOCK, MONEY, WEAPON, FLOWER, LETTER, MIRROR };

// The townsperson whose talk moves the goal on; town -1 when the goal needs nobody now.
struct Errand {
    int town = -1, person = -1;
    bool atNight = false;
};

int dist(int a, int b) { return std::abs(a / 3 - b / 3) + std::abs(a % 3 - b % 3); }

struct Run {
    const GameMgr& g;
    int state(Item i) const { return g.run.item(Const::retItemName(i)); }
    int held() const { return Const::retItemIndex(g.havingItemName()); }
    bool holdsPhone() const { return held() == PHONE_LOCK || held() == PHONE_UNLOCK; }
    bool phoneHandedOver() const { return state(PHONE_LOCK) == 2 || state(PHONE_UNLOCK) == 2; }
};

// The items a goal takes on its way (the money is bought with, the phone traded for).
std::set<int> itemsOnTheWay(int goal) {
    switch (goal) {
        case PHONE_UNLOCK: return {PHONE_LOCK, PHONE_UNLOCK};
        case MONEY: return {PHONE_LOCK, PHONE_UNLOCK, MONEY};
        case WEAPON: return {PHONE_LOCK, PHONE_UNLOCK, MONEY, WEAPON};
        default: return {goal};
    }
}

Errand phoneErrand(const Run& r) { return r.state(PHONE_LOCK) == 0 ? Errand{2, 2} : Errand{}; }

Errand moneyErrand(const Run& r) {
    if (r.state(MONEY) != 0) return {};
    if (r.holdsPhone() || (r.phoneHandedOver() && r.g.run.flg("DATA_PHONE_TRUE") == 1)) return {1, 0};
    return r.phoneHandedOver() ? Errand{} : phoneErrand(r);
}

Errand nextErrand(const Run& r, int goal) {
    switch (goal) {
        case FISH:
            if (r.state(FISH) != 0) return {};
            return r.g.run.flg("DATA_CONV_FISH") != 1 ? Errand{0, 0} : Errand{6, 2, true};
        case PHONE_LOCK: return phoneErrand(r);
        case PHONE_UNLOCK:
            // Once the locked phone is in hand the dials do the rest, anywhere.
            return r.state(PHONE_UNLOCK) != 0 || r.held() == PHONE_LOCK ? Errand{} : phoneErrand(r);
        case MONEY: return moneyErrand(r);
        case WEAPON:
            if (r.state(WEAPON) != 0) return {};
            return r.held() == MONEY ? Errand{4, 2} : moneyErrand(r);
        case FLOWER:
            if (r.state(FLOWER) != 0) return {};
            if (r.g.run.flg("DATA_PROPOSE") != 1) return {4, 0};
            // The woman and her boyfriend are out only at night.
            if (r.g.run.flg("DATA_DATE_GIRL") != 1) return {5, 0, true};
            if (r.g.run.flg("DATA_DISP_GIRL") != 1) return {8, 1, true};
            return {4, 0};
        case LETTER: {
            // Only the quarrel that began with the man of town 6 ends in a letter; the two take turns.
            const auto& f = r.g.run;
            if (r.state(LETTER) != 0 || f.flg("DATA_ANGRY") == Flags::ANGRY_3) return {};
            if (f.flg("DATA_ANG_A_1") == 0) return {6, 0};
            if (f.flg("DATA_ANG_B_1") == 0) return {3, 1};
            if (f.flg("DATA_ANG_A_2") == 0) return {6, 0};
            if (f.flg("DATA_ANG_B_2") == 0) return {3, 1};
            return f.flg("DATA_ANG_A_3") == 0 ? Errand{6, 0} : Errand{};
        }
        case MIRROR: return r.state(MIRROR) != 0 ? Errand{} : Errand{2, 1};
        case StoryBias::LIAR_GOAL: return r.g.lierKbn == 0 ? Errand{1, 2} : Errand{};
        default: return {};
    }
}

// Where the run wants to be: a town to travel to, the current town to rest in, or nowhere in
// particular. The landing town wins whenever the days left would not allow anything else.
struct Wish {
    int town = -1;
    bool rest = false;
};

Wish wish(const Run& r, int goal, const Errand& e) {
    const GameMgr& g = r.g;
    const int here = g.currentPlaceIndex, daysLeft = LAST_DAY - g.dayCount;
    const bool haveGoal = goal >= NONE && goal <= MIRROR && r.held() == goal;
    if (e.town >= 0 && dist(here, e.town) + dist(e.town, HOME) <= daysLeft) {
        if (e.town != here) return {e.town};
        // Here already: talk now, or rest until the night when the person is out only then.
        const bool waitForNight = e.atNight && g.isHiru;
        return {waitForNight ? here : -1, waitForNight};
    }
    if (haveGoal || daysLeft <= dist(here, HOME)) return {HOME, here == HOME};
    return {};
}

// Whether the run can still reach the landing town after moving to `to` (or resting when it is
// the current town).
bool leavesTime(const GameMgr& g, int to) {
    int day = g.dayCount + (to != g.currentPlaceIndex || !g.isHiru ? 1 : 0);
    return dist(to, HOME) <= LAST_DAY - day;
}

// For a destination `to` of the map: is it a step the wish asks for?
bool wanted(const GameMgr& g, const Wish& w, int to) {
    if (w.town < 0) return false;
    if (w.rest) return to == g.currentPlaceIndex;
    return dist(g.currentPlaceIndex, to) == 1 && dist(to, w.town) < dist(g.currentPlaceIndex, w.town);
}

double travelWeight(const GameMgr& g, const Wish& w, int to) {
    if (wanted(g, w, to)) return WANT;
    if (!leavesTime(g, to) && g.dayCount < LAST_DAY) return AVOID;
    return w.town >= 0 ? AVOID : 1.0;
}

int digitAfter(const std::string& action, const std::string& prefix) {
    if (action.size() != prefix.size() + 1 || action.compare(0, prefix.size(), prefix) != 0) return -1;
    char c = action.back();
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

}  // namespace

double StoryBias::weight(const GameMgr& g, const std::string& action) const {
    if (goal_ == NO_GOAL) return 1.0;
    const Run r{g};
    const Errand e = nextErrand(r, goal_);
    const Wish w = wish(r, goal_, e);
    const bool travel = w.town >= 0;
    const std::set<int> onTheWay = itemsOnTheWay(goal_);
    const bool guarding = onTheWay.count(r.held()) > 0 && r.held() != NONE;

    if (int person = digitAfter(action, "HUMAN"); person >= 1 && person <= 3) {
        if (e.town == g.currentPlaceIndex && e.person == person - 1 && !(e.atNight && g.isHiru)) return WANT;
        return travel ? SHY : 1.0;
    }
    const bool talkHere = e.town == g.currentPlaceIndex && !travel;
    if (action == "MAP") return travel ? WANT : talkHere ? SHY : 1.0;
    if (action == "MAP_CLOSE") return travel ? AVOID : talkHere ? WANT : 1.0;
    if (int to = digitAfter(action, "place:"); to >= 0) return wanted(g, w, to) ? WANT : 1.0;
    if (action == "MAP_MOVE") return travelWeight(g, w, g.selPlaceIndex);
    if (action == "MAP_BACK") return wanted(g, w, g.selPlaceIndex) ? AVOID : WANT;

    if (action == "ITEMGET_YES" || action == "ITEMGET_NO") {
        bool take = onTheWay.count(Const::retItemIndex(g.itemOffer.kariGetItemName)) > 0 && goal_ != NONE;
        return (action == "ITEMGET_YES") == take ? WANT : AVOID;
    }
    if (action == "CONFIRM_OK" || action == "CONFIRM_CANCEL") {
        bool ok = action == "CONFIRM_OK";
        switch (g.confirm.confKbn) {
            case CONFIRM_KBN::MOVE: {
                double toward = travelWeight(g, w, g.selPlaceIndex);
                return ok ? toward : 1.0 / toward;
            }
            case CONFIRM_KBN::ITEM_USE: {
                // The phone goes to its owner on the way to the money; nothing the goal needs goes elsewhere.
                bool toOwner = (goal_ == MONEY || goal_ == WEAPON) && r.holdsPhone() && g.currentPlaceIndex == 1 &&
                               g.selHumanIndex == 0;
                if (toOwner) return ok ? WANT : AVOID;
                if (guarding) return ok ? AVOID : WANT;
                return 1.0;
            }
            case CONFIRM_KBN::LIER: {
                // A wrong accusation costs the run its one chance: now and then, but not on the liar's run.
                if (g.currentPlaceIndex == 1 && g.selHumanIndex == 2) return ok ? WANT : AVOID;
                if (goal_ == LIAR_GOAL) return ok ? AVOID : WANT;
                return ok ? SHY : 1.0;
            }
            default: return 1.0;
        }
    }
    if (action == "LIER") {
        if (g.currentPlaceIndex == 1 && g.selHumanIndex == 2) return WANT;
        return goal_ == LIAR_GOAL ? AVOID : ACCUSE;
    }

    if (goal_ == MIRROR) {
        if (action == "mirror:UP") return WANT;
        if (action == "mirror:CLOSE") return AVOID;
        if (int pane = digitAfter(action, "mirror:"); pane >= 0)
            return g.mirrorWin.mirrorArray[static_cast<size_t>(pane)] == MirrorWindow::ANSWER[pane] - '0' ? AVOID
                                                                                                       : WANT;
    }
    if (goal_ == PHONE_UNLOCK && r.held() == PHONE_LOCK) {
        if (action == "ITEM" || action == "ITEM_DETAIL" || action == "unlock:DEFAULT") return WANT;
        if (action == "ITEM_CLOSE" || action == "unlock:CLOSE") return AVOID;
        if (int dial = digitAfter(action, "unlock:"); dial >= 0)
            return g.unlockWin.unlockArray[static_cast<size_t>(dial)] == UnlockWindow::CODE[static_cast<size_t>(dial)]
                       ? AVOID
                       : WANT;
    }
    return 1.0;
}
