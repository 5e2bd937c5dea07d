// The checks after every step:
// - the stored held item equals the exploration scene's own;
// - every stored record is exactly as the game writes it, with all its fields;
// - at most one item is in state 1 (accepted), and it is the held item;
// - when a scene ends, none of its routines or tweens lives on.
#include "tools/monkey.h"

#include <array>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/const.h"
#include "data/records.h"
#include "data/run_state.h"
#include "data/save_keys.h"
#include "engine/app.h"
#include "engine/hit_test.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "scenes/game/game_mgr.h"
#include "tools/monkey_story.h"

namespace {

constexpr int kMaxWaitFrames = 180;    // 0-3 s between taps
constexpr int kNetToggleOneIn = 40;    // steps
constexpr size_t kViolationsShown = 20;
// Buttons that end a run or wipe the progress are tapped now and then, not as often as the rest:
// otherwise no run would last to its last night.
const std::map<std::string, double> kRareActions{{"MENU_TITLE", 0.005}, {"INIT_ASK", 0.02}};
// Runs that follow no story at all, beside one per ending and the liar.
constexpr double kNoGoalWeight = 0.5;

struct Target {
    const Node* node;
    Vec2 at;
    std::string key;  // scene and action: what "tapped before" counts
};

class Monkey {
public:
    Monkey(App& app, const MonkeyOptions& o, std::ostream& out) : app_(app), options_(o), out_(out), rng_(o.seed) {}

    int run() {
        app_.onSceneGone = [this] { checkNothingOutlivesItsScene(); };
        liarKnown_ = Records::read(app_.platform().store(), Records::lier()) == 1;
        noteScene(app_.sceneName());
        check();  // what an earlier launch left in the store (after a kill, say)
        // N taps; a step that finds nothing to tap (a fade) only waits. A game that offers nothing for
        // three steps in four is stuck, and that ends the run too.
        for (long long step = 0; taps_ < options_.taps && step < options_.taps * 4; ++step) {
            step_ = step;
            try {
                tapSomething();
                waitFrames(static_cast<int>(pick(kMaxWaitFrames + 1)));
                if (pick(kNetToggleOneIn) == 0) app_.platform().setReachable(!app_.platform().reachable());
            } catch (const std::exception& e) {
                violation(std::string("the game threw: ") + e.what());
                break;
            }
            check();
        }
        app_.onSceneGone = nullptr;
        if (taps_ < options_.taps) violation("only " + std::to_string(taps_) + " taps found a button");
        report();
        return violations_ == 0 ? 0 : 1;
    }

private:
    uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }

    std::vector<Target> targets() {
        std::vector<const Node*> roots{&app_.overlay()};
        if (app_.scene()) roots.push_back(app_.scene()->root.get());
        // In the exploration scene "tapped before" counts per day, half and town, so every new place
        // and time is worth talking to everyone again.
        std::string context = app_.sceneName();
        if (auto* g = dynamic_cast<GameMgr*>(app_.controller()))
            context += "|" + std::to_string(g->dayCount) + (g->isHiru ? "d" : "n") + std::to_string(g->currentPlaceIndex);
        std::vector<Target> out;
        for (const Node* root : roots) {
            forEachNode(*root, [&](const Node& n) {
                if (!n.isButton() || n.action.empty() || !n.visible()) return;
                Vec2 c = worldXform(n).centre;
                if (!reachableAt(n, c) || hitTest(roots, c) != &n) return;
                out.push_back({&n, c, context + "|" + n.action});
            });
        }
        return out;
    }

    // Untapped buttons are likelier: weight 1 / (1 + taps so far), so a run reaches the items, the
    // liar and every ending instead of circling the first screen.
    void tapSomething() {
        std::vector<Target> ts = targets();
        if (ts.empty()) return;  // a fade or an animation: the wait goes on
        auto* g = dynamic_cast<GameMgr*>(app_.controller());
        std::vector<double> weights;
        for (const Target& t : ts) {
            double n = static_cast<double>(tapped_[t.key]);
            double w = 1.0 / (1.0 + n);
            if (auto rare = kRareActions.find(t.node->action); rare != kRareActions.end()) w *= rare->second;
            if (g) w *= story_.weight(*g, t.node->action);
            weights.push_back(w);
        }
        std::discrete_distribution<size_t> choose(weights.begin(), weights.end());
        const Target& t = ts[choose(rng_)];
        ++tapped_[t.key];
        ++taps_;
        app_.tapCanvas(t.at);
        afterFrameOrTap();
    }

    void waitFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            app_.frame();
            afterFrameOrTap();
        }
    }

    void afterFrameOrTap() {
        if (app_.sceneName() != scene_) noteScene(app_.sceneName());
        bool liar = Records::read(app_.platform().store(), Records::lier()) == 1;
        if (liar && !liarKnown_) ++liarFinds_;
        liarKnown_ = liar;
    }

    void noteScene(const std::string& name) {
        scene_ = name;
        if (name == "GameScene") {
            ++runs_;
            story_.startRun(pickGoal());
        }
        if (name == "EndingScene") ++endings_[Records::readHeldItem(app_.platform().store())];
    }

    // Each run goes after one ending, the liar or nothing in particular; endings reached less often
    // are likelier, so the runs vary.
    int pickGoal() {
        std::vector<double> weights;
        for (int i = 0; i < Const::ITEM_COUNT; ++i) weights.push_back(1.0 / (1.0 + endings_[Const::retItemName(i)]));
        bool liarOpen = Records::read(app_.platform().store(), Records::lier()) != 1;
        weights.push_back(liarOpen ? 1.0 / (1.0 + static_cast<double>(liarFinds_)) : 0.0);
        weights.push_back(kNoGoalWeight);
        size_t k = std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng_);
        if (k == static_cast<size_t>(Const::ITEM_COUNT)) return StoryBias::LIAR_GOAL;
        return k < static_cast<size_t>(Const::ITEM_COUNT) ? static_cast<int>(k) : StoryBias::NO_GOAL;
    }

    void checkNothingOutlivesItsScene() {
        if (LiveCount<Routine::promise_type>::alive != 0)
            violation(std::to_string(LiveCount<Routine::promise_type>::alive) + " routines outlived " + scene_);
        if (LiveCount<Sequence>::alive != 0)
            violation(std::to_string(LiveCount<Sequence>::alive) + " tweens outlived " + scene_);
    }

    void check() {
        SaveStore& store = app_.platform().store();
        const std::string missing = "\x01";
        for (const Records::Shape* shape : Records::allLists()) {
            std::string text = store.getString(shape->key, missing);
            if (text != missing && !Records::wellFormed(text, *shape))
                violation(shape->key + " is stored as \"" + text + "\"");
        }
        for (const Records::IntShape* shape : Records::allInts()) {
            int a = store.getInt(shape->key, -7), b = store.getInt(shape->key, -8);
            if (a == b && !Records::wellFormed(a, *shape)) violation(shape->key + " is stored as " + std::to_string(a));
        }
        std::string heldText = store.getString(SaveKeys::DATA_HAVING_ITEM, SaveKeys::DEF_HAVING_ITEM);
        if (Const::retItemIndex(heldText) < 0) violation("DATA_HAVING_ITEM is stored as \"" + heldText + "\"");
        std::vector<int> items = Records::read(store, Records::items());
        int accepted = 0;
        for (int i = 0; i < Const::ITEM_COUNT; ++i) {
            if (items[static_cast<size_t>(i)] != RunState::UPDATE_GET) continue;
            ++accepted;
            if (Const::retItemName(i) != heldText)
                violation(Const::retItemName(i) + " is in state 1 but the held item is " + heldText);
        }
        if (accepted > 1) violation(std::to_string(accepted) + " items are in state 1");
        if (auto* g = dynamic_cast<GameMgr*>(app_.controller()); g && g->havingItemName() != heldText)
            violation("the scene holds " + g->havingItemName() + ", the store " + heldText);
    }

    void violation(const std::string& what) {
        if (violations_ < kViolationsShown)
            std::cerr << "hoshifuru: monkey step " << step_ << " (" << scene_ << "): " << what << "\n";
        ++violations_;
    }

    void report() {
        out_ << "taps " << taps_ << "\nruns " << runs_ << "\nendings";
        int kinds = 0;
        for (int i = 0; i < Const::ITEM_COUNT; ++i) {
            int n = endings_[Const::retItemName(i)];
            kinds += n > 0;
            out_ << " " << Const::retItemName(i) << ":" << n;
        }
        out_ << "\nendings reached " << kinds << " / " << Const::ITEM_COUNT << "\nliar "
             << (liarFinds_ == 0   ? std::string("not found")
                 : "found " + std::to_string(liarFinds_) + (liarFinds_ == 1 ? " time" : " times"))
             << "\nviolations " << violations_ << "\n";
        out_.flush();
    }

    App& app_;
    MonkeyOptions options_;
    std::ostream& out_;
    std::mt19937_64 rng_;
    std::map<std::string, long long> tapped_;
    std::map<std::string, int> endings_;
    std::string scene_;
    long long step_ = 0, taps_ = 0, runs_ = 0;
    size_t violations_ = 0;
    StoryBias story_;
    long long liarFinds_ = 0;  // the liar record turning 1 (INIT turns it back)
    bool liarKnown_ = false;
};

}  // namespace

int runMonkey(App& app, const MonkeyOptions& options, std::ostream& out) { return Monkey(app, options, out).run(); }
