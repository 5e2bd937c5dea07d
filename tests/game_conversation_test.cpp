// Conversations in the running exploration scene: the opening and closing, page commands, item
// offers and hand-overs, the fishing night, the girlfriend, and the story updates at the end.
#include <map>
#include <string>
#include <vector>

#include "data/const.h"
#include "data/message_const.h"
#include "data/records.h"
#include "data/run_state.h"
#include "data/save_keys.h"
#include "game_harness.h"

namespace {

// The run records a test starts from. Items not named keep their fresh-run state.
struct RunSetup {
    // Flag values by key; keys left out are written as 0.
    std::map<std::string, int> flags;
    // States by item name. As the tests below show them: 0 is untouched, 1 is held now, 2 is used
    // up and 3 is put aside for another item. ITEM_NONE has a state too, and it becomes 3 once a
    // first item is taken.
    std::map<std::string, int> items;
    std::string held = "ITEM_NONE";
};

// Cuts a script at "###", consuming a copy from the front: "A###B" gives "A", then the remaining
// "B". The rest is added after the loop, so a script without a separator is one page and an empty
// one is a single empty page.
std::vector<std::string> pagesOf(const std::string& key) {
    std::vector<std::string> pages;
    std::string s = MessageConst::retMessage(key);
    for (size_t at; (at = s.find("###")) != std::string::npos; s.erase(0, at + 3)) pages.push_back(s.substr(0, at));
    pages.push_back(s);
    return pages;
}

// Colours that come out of a fade need not be bit for bit equal to their target, so each channel
// gets a small tolerance.
void expectNear(const Color& a, const Color& b) {
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.a, b.a, 1e-4f);
}

// A test calls begin() to write the records and start the scene, placeIn() to choose a town and
// talk() to open a conversation, in that order. After that it taps through the pages and compares
// the screen, the sounds and the stored records.
class GameConversation : public ::testing::Test {
protected:
    GameHarness h;
    // Null until begin() has run, and set again by each further begin(), which starts the scene
    // anew.
    GameMgr* g = nullptr;

    void begin(const RunSetup& s = {}) {
        std::vector<int> flags;
        // The records are stored as bare numbers, so their position carries the meaning: flags
        // follow Flags::ORDER, and items follow their index.
        for (const char* k : Flags::ORDER) flags.push_back(s.flags.count(k) ? s.flags.at(k) : 0);
        std::vector<int> items;
        for (int i = 0; i < Const::ITEM_COUNT; ++i) {
            const std::string id = Const::retItemName(i);
            // A state named in the setup wins, even for ITEM_NONE; otherwise index 0, the empty
            // hand, is 1 and the rest are 0.
            items.push_back(s.items.count(id) ? s.items.at(id) : i == 0 ? 1 : 0);
        }
        h.store().setString(SaveKeys::DATA_FLG, Records::joinInts(flags));
        h.store().setString(SaveKeys::DATA_ITEM, Records::joinInts(items));
        h.store().setString(SaveKeys::DATA_HAVING_ITEM, s.held);
        // The scene is started after the three records are stored, so that it begins from them.
        g = &h.start();
        // Reading the sound log also empties it. The call drops what the start played, so a test
        // sees just the sounds of its own actions; later calls without a check do the same.
        h.sounds();
    }

    // Puts the player in a town as the day change leaves it, without spending the days a trip costs.
    void placeIn(int town, bool day = true) {
        g->currentPlaceIndex = town;
        g->isHiru = day;
        for (size_t i = 0; i < 9; ++i) g->townView.vPlaceHumanObjs[i]->shown = static_cast<int>(i) == town;
        // The pictures lie in one flat list, three to a town: town 6 takes entries 18 to 20. These
        // become the current people that talk() taps.
        g->townView.vCurrentHumanImgs.assign(g->townView.vHumanImgs.begin() + 3 * town, g->townView.vHumanImgs.begin() + 3 * town + 3);
        // Two extra figures depend on the time of day: the one in town 8 appears at night, the one
        // in town 5 at night while DATA_DATE_GIRL is still 0. This reads the run's flags, so
        // begin() must come first.
        if (town == 8) g->townView.vHumanDateBoyObj->shown = !day;
        if (town == 5) g->townView.vHumanDateGirlObj->shown = !day && g->run.flg("DATA_DATE_GIRL") == 0;
    }

    // People count from 0 here but from 1 in the button names. The text box opens about 1.5 s
    // after the tap, so 1.6 s leaves it ready for the next press.
    void talk(int person) {
        h.press("HUMAN" + std::to_string(person + 1));
        h.wait(1.6);
    }
    void next(int times = 1) {
        for (int i = 0; i < times; ++i) h.press("MESS_NEXT");
    }
    // Plays the open conversation to its end, taking every item and handing over whatever is asked.
    void playToEnd() {
        // The limit of 40 steps turns a conversation that cannot end into a failed test instead of
        // an endless loop. An open offer or confirmation is answered before the next button is
        // tried, because the talk waits for that answer.
        for (int i = 0; i < 40 && h.node("vWinMessageObj").shown; ++i) {
            if (h.node("winItemGetObj").shown) h.press("ITEMGET_YES");
            else if (h.node("winConfirmObj").shown) h.press("CONFIRM_OK");
            else h.press("MESS_NEXT");
            // A fade covers the screen for about 2 s and takes the taps, so it is waited out
            // before the next step.
            if (h.node("fadeImg").shown) h.wait(2.1);
        }
        ASSERT_FALSE(h.node("vWinMessageObj").shown) << "the conversation did not end";
        // The backdrop stays for about 1 s after the text box has gone; waiting past that lets
        // another talk start straight away.
        h.wait(1.1);
    }

    std::string page() { return h.node("vWinMessMessageText").text; }
    std::string name() { return h.node("vWinMessNameText").text; }
    // Looks at the stored record and not at the running copy, so a flag that was set but not saved
    // fails the test. An unknown key gives -1, which matches neither 0 nor 1.
    int storedFlag(const std::string& key) {
        std::vector<int> f =
            Records::read(h.store(), Records::flags());
        for (size_t i = 0; i < Flags::ORDER.size(); ++i)
            if (key == Flags::ORDER[i]) return f[i];
        return -1;
    }
    std::string storedItems() { return h.store().getString(SaveKeys::DATA_ITEM, ""); }
    std::string storedHeld() { return h.store().getString(SaveKeys::DATA_HAVING_ITEM, ""); }
};

// Follows the opening along one clock: the hop is under way at 0.1 s and over by 0.35 s, the text
// box is still missing at 1.45 s and is there at 1.55 s.
TEST_F(GameConversation, OpeningKeepsTheTextBoxOutOfReachForOneAndAHalfSeconds) {
    begin();
    // Copied before the tap, since the hop changes the scale of the same node.
    const Vec2 size = g->townView.vCurrentHumanImgs[0]->scale;
    h.press("HUMAN1");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_HUMAN_TAP});
    EXPECT_TRUE(h.node("vWinMessageBackImg").shown);
    const Node& tapped = *g->townView.vCurrentHumanImgs[0];
    EXPECT_EQ(tapped.color, g->townView.CL_HUMAN_TAPPED) << "the one tapped lights up at once";
    EXPECT_EQ(g->townView.vCurrentHumanImgs[1]->color, g->townView.charaColor) << "and alone";
    h.wait(0.1);
    EXPECT_GT(tapped.scale.y, size.y * 1.05f) << "the one tapped hops";
    EXPECT_EQ(tapped.color, g->townView.CL_HUMAN_TAPPED) << "lit through the hop";
    h.wait(0.25);
    EXPECT_EQ(tapped.scale, size) << "and is back to its own size";
    // Name and first page are filled in while the text box is still hidden, so it opens with its
    // text in place.
    EXPECT_EQ(name(), "【" + Const::retHumanName(7, 0) + "】");
    EXPECT_EQ(page(), pagesOf("MESS_7_0_N")[0]);
    h.wait(1.1);
    EXPECT_FALSE(h.node("vWinMessageObj").shown);
    EXPECT_FALSE(h.canPress("MESS_NEXT"));
    EXPECT_FALSE(h.canPress("LIER"));
    // The attempts to press during the opening must not have moved the talk on.
    EXPECT_EQ(g->messageIndex, 0);

    h.wait(0.1);
    EXPECT_TRUE(h.node("vWinMessageObj").visible());
    EXPECT_TRUE(h.node("vWinMessNextBtn").visible());
    EXPECT_TRUE(h.node("vWinMessLierBtn").visible());
    EXPECT_EQ(h.node("vWinMessHumanImg").color, g->messageWin.CL_HUMAN_ACTIVE);
    // Once the box is open, the tapped person is dimmed together with the other two and the
    // highlight is gone.
    for (Node* n : g->townView.vCurrentHumanImgs) expectNear(n->color, g->townView.charaColorA);
    EXPECT_TRUE(h.sounds().empty());
}

// The suitor's one-line brush-off, once the bouquet was taken and his give-up is on record: the
// first advance ends the conversation and his picture turns to the heartbroken one.
TEST_F(GameConversation, OnePageScriptEndsAtTheFirstAdvance) {
    // The two commands do the same advance, but MESS_NEXT clicks and MESS_NEXT_NB is silent.
    struct Case {
        const char* command;
        std::vector<int> sounds;
    };
    for (const Case& c : {Case{"MESS_NEXT", {SoundMgr::GAME_MESSAGE}}, Case{"MESS_NEXT_NB", {}}}) {
        SCOPED_TRACE(c.command);
        // Both cases share one harness, so the store is emptied to keep the first case's progress
        // out of the second.
        h.store().removeAll();
        begin({{{"DATA_PROPOSE", 1}, {"DATA_DISP_GIRL", 1}, {"DATA_PROPOSE_FAIL", 1}},
               {{"ITEM_NONE", 3}, {"ITEM_FLOWER", 2}}});
        placeIn(4);
        talk(0);
        ASSERT_EQ(g->messageStrArray.size(), 1u);
        EXPECT_EQ(page(), MessageConst::retMessage("MESS_4_0_C"));
        // Kept from before the advance, to prove that the picture really changed and had not been
        // the heartbroken one from the start.
        const std::string before = g->townView.vHumanProposeImg->picture;
        h.sounds();
        g->pushBtn(c.command);
        EXPECT_EQ(h.sounds(), c.sounds);
        EXPECT_FALSE(h.node("vWinMessageObj").shown);
        EXPECT_EQ(g->townView.vHumanProposeImg->picture, g->townView.vHumanProposeFailSp);
        EXPECT_NE(before, g->townView.vHumanProposeFailSp);
        g->pushBtn(c.command);  // a stray advance while it closes
        EXPECT_TRUE(h.sounds().empty());
        // The index stands at 1, one past the only page; the stray advance has neither moved it
        // nor made a sound.
        EXPECT_EQ(g->messageIndex, 1);
        h.wait(0.95);
        EXPECT_TRUE(h.node("vWinMessageBackImg").shown);
        h.wait(0.1);
        EXPECT_FALSE(h.node("vWinMessageBackImg").shown);
        for (Node* n : g->townView.vCurrentHumanImgs) expectNear(n->color, g->townView.charaColor);
    }
}

// The trip needs two talks: the one in town 0 sets DATA_CONV_FISH, and the one in town 6 at night
// then contains the fade, the catch and the offer.
TEST_F(GameConversation, FishErrandByTapping) {
    begin();
    placeIn(0);
    talk(0);
    playToEnd();
    EXPECT_EQ(storedFlag("DATA_CONV_FISH"), 1);

    placeIn(6, false);
    talk(2);
    const std::vector<std::string> pages = g->messageStrArray;
    const size_t fade = 7;  // the fisherman's greeting, then four lines before the trip
    ASSERT_EQ(pages[fade], "FADE");
    // Six taps lead from page 0 to page 6, the last one before the command on page 7.
    next(static_cast<int>(fade) - 1);
    EXPECT_EQ(page(), pages[fade - 1]);
    h.sounds();

    next();
    EXPECT_TRUE(h.node("fadeImg").shown);
    // The old page stays readable while the screen darkens. Page and flag change together about
    // 1.5 s after the tap, behind the black layer, and the layer is gone by about 2 s.
    EXPECT_EQ(page(), pages[fade - 1]);
    EXPECT_FALSE(h.canPress("MESS_NEXT")) << "the black layer takes every tap";
    h.wait(1.45);
    EXPECT_EQ(page(), pages[fade - 1]);
    EXPECT_EQ(storedFlag("DATA_TURI"), 0);
    h.wait(0.1);
    EXPECT_EQ(page(), pages[fade + 1]);
    EXPECT_EQ(storedFlag("DATA_TURI"), 1);
    // The tap that starts the fade makes no click of its own, so the ship is the one sound in the
    // log.
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_SHIP});
    h.wait(0.5);
    EXPECT_FALSE(h.node("fadeImg").shown);

    next();
    EXPECT_EQ(page(), pages[fade + 2]);
    next();
    ASSERT_TRUE(h.node("winItemGetObj").shown);
    EXPECT_EQ(h.node("winItemGetTitleText").text, "活きのいい魚を入手しました");
    EXPECT_EQ(h.node("winItemGetImg").picture, g->itemSprites[1]);
    EXPECT_FALSE(h.node("winItemCautionText").shown);
    EXPECT_EQ(h.sounds(), (std::vector<int>{SoundMgr::GAME_MESSAGE}));  // the page before; the offer is silent
    h.press("ITEMGET_YES");
    // Accepting plays the find sound and then the usual click, because the same press also moves
    // on to the page after the offer.
    EXPECT_EQ(h.sounds(), (std::vector<int>{SoundMgr::GAME_FIND, SoundMgr::GAME_MESSAGE}));
    EXPECT_FALSE(h.node("winItemGetObj").shown);
    EXPECT_EQ(page(), pages.back());
    // The fish has index 1 and is now held, so its state is 1; the empty hand at index 0 was
    // replaced and turns to 3.
    EXPECT_EQ(storedItems(), "3,1,0,0,0,0,0,0,0");
    EXPECT_EQ(storedHeld(), "ITEM_FISH");
    EXPECT_TRUE(h.node("itemIconImg").shown);
    for (const std::string& p : {page(), name()}) EXPECT_EQ(p.find("FADE"), std::string::npos);
}

// The suitor's bouquet, offered again while the player holds the letter.
TEST_F(GameConversation, AcceptingWhileHoldingAnotherItemWarnsAndDiscardsIt) {
    // Starts with the letter in hand, so that taking the bouquet has something to discard.
    begin({{{"DATA_PROPOSE", 1}, {"DATA_DISP_GIRL", 1}, {"DATA_PROPOSE_FAIL", 1}},
           {{"ITEM_NONE", 3}, {"ITEM_LETTER", 1}},
           "ITEM_LETTER"});
    placeIn(4);
    talk(0);
    next();
    ASSERT_TRUE(h.node("winItemGetObj").shown);
    EXPECT_TRUE(h.node("winItemCautionText").shown);
    EXPECT_EQ(h.node("winItemCautionText").text, "入手する場合、謝罪の手紙は破棄されます");
    h.press("ITEMGET_YES");
    // The flower at index 6 becomes 1, and the letter at index 7 goes from 1 to 3, the same state
    // the empty hand gets when it is replaced.
    EXPECT_EQ(storedItems(), "3,0,0,0,0,0,1,3,0");
    EXPECT_EQ(storedHeld(), "ITEM_FLOWER");
}

// The offer's layout follows its text: without a caution line the card closes the line's band (its
// top edge, title and picture come down by the band's height), while its foot and the answer buttons
// stay put. With the line, the band sits between the picture and the buttons.
TEST_F(GameConversation, TheOfferCardHasNoGapWithoutACautionLine) {
    struct Look {
        float cardTop, cardBottom, pictureBottom, yes, bandTop, bandBottom;
    };
    // Runs the offer in a harness of its own, which hides the fixture's, and returns plain
    // numbers, because the nodes are gone once the harness is destroyed.
    const auto offerPhone = [](const std::string& held) {
        GameHarness h;
        h.store().setString(SaveKeys::DATA_ITEM, held == "ITEM_NONE" ? "1,0,0,0,0,0,0,0,0" : "1,1,0,0,0,0,0,0,0");
        h.store().setString(SaveKeys::DATA_HAVING_ITEM, held);
        GameMgr& g = h.start();
        g.currentPlaceIndex = 2;
        for (size_t i = 0; i < 9; ++i) g.townView.vPlaceHumanObjs[i]->shown = i == 2;
        // The same three-to-a-town cut as in placeIn(): town 2 starts at 6.
        g.townView.vCurrentHumanImgs.assign(g.townView.vHumanImgs.begin() + 6, g.townView.vHumanImgs.begin() + 9);
        h.press("HUMAN3");
        h.wait(1.6);
        for (int i = 0; i < 20 && !h.node("winItemGetObj").shown; ++i) h.press("MESS_NEXT");
        EXPECT_TRUE(h.node("winItemGetObj").shown);
        EXPECT_EQ(h.node("winItemCautionText").shown, held != "ITEM_NONE");
        // The world y of a node's top for side 1 and of its bottom for -1. A centre at 10 with a
        // half height of 4 gives 14 and 6.
        const auto edge = [](const Node& n, float side) { return worldXform(n).centre.y + side * worldXform(n).halfExtent().y; };
        // Relies on the order of the children: the node measured as the card is the second one.
        const Node& card = *h.node("winItemGetCardObj").children[1];
        const Node* yes = nullptr;
        // The button is found by its action, by walking the whole scene tree.
        forEachNode(static_cast<const Node&>(*h.app.scene()->root), [&](const Node& n) {
            if (n.action == "ITEMGET_YES") yes = &n;
        });
        return Look{edge(card, 1), edge(card, -1), edge(h.node("winItemGetImg"), -1), edge(*yes, 1),
                    edge(h.node("winItemCautionObj"), 1), edge(h.node("winItemCautionObj"), -1)};
    };
    const Look with = offerPhone("ITEM_FISH"), without = offerPhone("ITEM_NONE");
    // Measured in the layout that shows the caution; its height is the distance by which the other
    // layout has to move.
    const float band = with.bandTop - with.bandBottom;
    ASSERT_GT(band, 0);
    EXPECT_LE(with.bandTop, with.pictureBottom);
    EXPECT_GE(with.bandBottom, with.yes);
    // Larger y is higher up, so closing the gap lowers the card's top and the picture by the band,
    // while its bottom edge and the buttons keep their y.
    EXPECT_NEAR(without.cardTop, with.cardTop - band, 0.01);
    EXPECT_NEAR(without.pictureBottom, with.pictureBottom - band, 0.01);
    EXPECT_NEAR(without.cardBottom, with.cardBottom, 0.01);
    EXPECT_NEAR(without.yes, with.yes, 0.01);
    EXPECT_GT(without.pictureBottom, without.yes) << "the picture stays clear of the buttons";
}

TEST_F(GameConversation, TheRayGunIsPaidWithTheMoney) {
    begin({{}, {{"ITEM_NONE", 3}, {"ITEM_PHONE_UNLOCK", 2}, {"ITEM_MONEY", 1}}, "ITEM_MONEY"});
    placeIn(4);
    talk(2);
    // Taps until the offer shows instead of counting pages; the limit of 20 ends the loop if it
    // does not come, and the ASSERT then reports it.
    for (int i = 0; i < 20 && !h.node("winItemGetObj").shown; ++i) next();
    ASSERT_TRUE(h.node("winItemGetObj").shown);
    EXPECT_EQ(h.node("winItemGetTitleText").text, "光線銃を入手しました");
    h.press("ITEMGET_YES");
    // Money that pays for the gun counts as used, 2, and not as put aside, 3, although it too is
    // replaced in the hand by a new item.
    EXPECT_EQ(g->run.item("ITEM_MONEY"), GameMgr::UPDATE_USE);
    EXPECT_EQ(storedItems(), "3,0,0,2,2,1,0,0,0");
    EXPECT_EQ(storedHeld(), "ITEM_WEAPON");
}

// Handing the phone to the student who lost it, or to the man who claims it.
TEST_F(GameConversation, HandingOverThePhone) {
    struct Case {
        int person;
        int phoneTrue;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.person);
        h.store().removeAll();
        begin({{}, {{"ITEM_NONE", 3}, {"ITEM_PHONE_LOCK", 3}, {"ITEM_PHONE_UNLOCK", 1}}, "ITEM_PHONE_UNLOCK"});
        placeIn(1);
        talk(c.person);
        for (int i = 0; i < 20 && !h.node("winConfirmObj").shown; ++i) next();
        ASSERT_TRUE(h.node("winConfirmObj").shown);
        EXPECT_EQ(h.node("winConfirmTitleText").text, "確認");
        EXPECT_EQ(h.node("winConfirmBodyText").text, "スマートフォンを渡しますか？");
        // Remembers the index of the page that asks, because confirming moves the talk on at once
        // to the page after it.
        const size_t use = static_cast<size_t>(g->messageIndex);
        h.sounds();
        h.press("CONFIRM_OK");
        EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_MESSAGE});
        EXPECT_FALSE(h.node("winConfirmObj").shown);
        EXPECT_EQ(page(), g->messageStrArray[use + 1]);
        EXPECT_EQ(storedFlag("DATA_PHONE_TRUE"), c.phoneTrue);
        // The unlocked phone at index 3 goes from 1 to 2, used. The locked one at index 2 keeps
        // the 3 it started with, and nothing new is in hand yet.
        EXPECT_EQ(storedItems(), "3,0,3,2,0,0,0,0,0");
        EXPECT_EQ(storedHeld(), "ITEM_NONE");
        if (c.person == 0) {
            playToEnd();  // the reward
            EXPECT_EQ(storedHeld(), "ITEM_MONEY");
        }
    }
}

// A cancelled hand-over must leave no trace: the phone stays in hand, the flag stays 0, and a
// second talk brings the same pages again.
TEST_F(GameConversation, CancellingAHandOverEndsTheConversationAndKeepsThePhone) {
    begin({{}, {{"ITEM_NONE", 3}, {"ITEM_PHONE_LOCK", 1}}, "ITEM_PHONE_LOCK"});
    placeIn(1);
    talk(0);
    const std::vector<std::string> pages = g->messageStrArray;
    for (int i = 0; i < 20 && !h.node("winConfirmObj").shown; ++i) next();
    h.sounds();
    h.press("CONFIRM_CANCEL");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    EXPECT_FALSE(h.node("winConfirmObj").shown);
    EXPECT_FALSE(h.node("vWinMessageObj").shown);
    h.wait(1.1);
    EXPECT_FALSE(h.node("vWinMessageBackImg").shown);
    EXPECT_EQ(storedHeld(), "ITEM_PHONE_LOCK");
    EXPECT_EQ(storedFlag("DATA_PHONE_TRUE"), 0);

    talk(0);
    EXPECT_EQ(g->messageStrArray, pages);
}

// The setup stands one step before the end of party A's third stage, so a flag set by mistake on
// refusal would show in DATA_ANG_A_3.
TEST_F(GameConversation, RefusingAnOfferEndsTheConversationWithoutItsUpdate) {
    // Party A's letter: accepting it would have been the end of his third stage.
    begin({{{"DATA_ANGRY", 6}, {"DATA_ANG_A_1", 1}, {"DATA_ANG_A_2", 1}, {"DATA_ANG_B_1", 1}, {"DATA_ANG_B_2", 1}}, {}});
    placeIn(6);
    talk(0);
    for (int i = 0; i < 20 && !h.node("winItemGetObj").shown; ++i) next();
    h.sounds();
    h.press("ITEMGET_NO");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    EXPECT_FALSE(h.node("winItemGetObj").shown);
    EXPECT_FALSE(h.node("vWinMessageObj").shown);
    EXPECT_EQ(storedFlag("DATA_ANG_A_3"), 0);
    EXPECT_EQ(storedHeld(), "ITEM_NONE");
}

// Each talk with a quarrelling friend, played to its end, and the stages on record afterwards
// (A1 A2 A3 B1 B2 B3). Party A is town 6 person 0, party B town 3 person 1.
TEST_F(GameConversation, QuarrelStagesAtTheEndOfEachTalk) {
    // One conversation and the six stages expected in the store once it has ended. The stages add
    // up over the route, so each row contains the progress of the rows before it.
    struct Talk {
        char party;
        std::vector<int> stages;
    };
    // The angry value expected at the end is the town of the party met first, 6 for A and 3 for B.
    struct Route {
        const char* what;
        int angry;
        std::vector<Talk> talks;
    };
    // A stage moves on only when the other side has caught up: in the first route the order is A1,
    // B1, A2, B2, A3, B3. Repeated talks check that nothing advances out of turn or after the end.
    const std::vector<Route> routes{
        {"party A met first", 6,
         {{'A', {1, 0, 0, 0, 0, 0}},
          {'A', {1, 0, 0, 0, 0, 0}},  // nothing moves before the other has answered
          {'B', {1, 0, 0, 1, 0, 0}},
          {'A', {1, 1, 0, 1, 0, 0}},
          {'B', {1, 1, 0, 1, 1, 0}},
          {'A', {1, 1, 1, 1, 1, 0}},  // the letter
          {'B', {1, 1, 1, 1, 1, 1}},  // delivered
          {'A', {1, 1, 1, 1, 1, 1}},
          {'B', {1, 1, 1, 1, 1, 1}}}},
        {"party B met first", 3,
         {{'B', {0, 0, 0, 1, 0, 0}},
          {'B', {0, 0, 0, 1, 0, 0}},
          {'A', {1, 0, 0, 1, 0, 0}},
          {'B', {1, 0, 0, 1, 1, 0}},
          {'A', {1, 1, 0, 1, 1, 0}},
          {'B', {1, 1, 0, 1, 1, 1}},  // broken off
          {'A', {1, 1, 1, 1, 1, 1}},
          {'A', {1, 1, 1, 1, 1, 1}}}},
    };
    const std::vector<std::string> keys{"DATA_ANG_A_1", "DATA_ANG_A_2", "DATA_ANG_A_3",
                                        "DATA_ANG_B_1", "DATA_ANG_B_2", "DATA_ANG_B_3"};
    // The store is emptied and the scene restarted between routes, but the talks of one route
    // share a scene, so each builds on the stages left by the last.
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        h.store().removeAll();
        begin();
        for (size_t i = 0; i < r.talks.size(); ++i) {
            SCOPED_TRACE(i);
            const Talk& t = r.talks[i];
            placeIn(t.party == 'A' ? 6 : 3);
            talk(t.party == 'A' ? 0 : 1);
            // Takes the letter when it is offered and hands it over when it is asked for, which is
            // what moves the last stages of the first route.
            playToEnd();
            std::vector<int> stages;
            for (const std::string& k : keys) stages.push_back(storedFlag(k));
            EXPECT_EQ(stages, t.stages);
        }
        EXPECT_EQ(storedFlag("DATA_ANGRY"), r.angry);
    }
}

TEST_F(GameConversation, TheGirlfriendAppearsBesideTheBoyfriend) {
    begin({{{"DATA_PROPOSE", 1}, {"DATA_DATE_GIRL", 1}}, {}});
    placeIn(8, false);
    talk(1);
    const std::vector<std::string> pages = g->messageStrArray;
    // The command's position is searched for, so the test does not depend on how many pages come
    // before it.
    size_t disp = 0;
    while (disp < pages.size() && pages[disp] != "DISP_GIRL") ++disp;
    ASSERT_LT(disp, pages.size());
    // The talk opens on page 0, so disp - 1 taps stop on the page just before the command.
    next(static_cast<int>(disp) - 1);
    EXPECT_FALSE(h.node("vWinMessHumanSubGirlImg").shown);
    h.sounds();
    // A single tap passes the command: the girl appears, the flag is stored and the following page
    // comes up, with one click for the lot.
    next();
    EXPECT_TRUE(h.node("vWinMessHumanSubGirlImg").shown);
    EXPECT_EQ(storedFlag("DATA_DISP_GIRL"), 1);
    EXPECT_EQ(page(), pages[disp + 1]);
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_MESSAGE});
    playToEnd();
    EXPECT_FALSE(h.node("vWinMessHumanSubGirlImg").shown);

    // From now on she is at his side from the moment the text box opens until it closes.
    h.press("HUMAN2");
    // Just short of the 1.5 s at which the text box opens; 0.1 s later both the box and the girl
    // must be there.
    h.wait(1.45);
    EXPECT_FALSE(h.node("vWinMessHumanSubGirlImg").shown);
    h.wait(0.1);
    EXPECT_TRUE(h.node("vWinMessHumanSubGirlImg").shown);
    EXPECT_EQ(page(), MessageConst::retMessage("MESS_8_1_C"));
    // This later script is a single page, so one advance closes the box and hides her with it.
    next();
    EXPECT_FALSE(h.node("vWinMessHumanSubGirlImg").shown);
}

}  // namespace

// A player tapping through the talk as fast as they can read (or faster) on any part of the text
// box: the offer or the hand-over comes up and waits for an answer; the fast taps never give it.
TEST_F(GameConversation, FastTapsThroughATalkNeverAnswerItsOfferOrHandOver) {
    // The last two fields name the dialog that must still be open after the taps and the item that
    // must still be in hand, the one the setup began with.
    struct Case {
        const char* what;
        int town, person;
        RunSetup setup;
        const char* dialog;
        const char* heldAfter;
    };
    const std::vector<Case> cases{
        {"the bouquet offered over the letter", 4, 0,
         {{{"DATA_PROPOSE", 1}, {"DATA_DISP_GIRL", 1}, {"DATA_PROPOSE_FAIL", 1}}, {{"ITEM_NONE", 3}, {"ITEM_LETTER", 1}},
          "ITEM_LETTER"},
         "winItemGetObj", "ITEM_LETTER"},
        {"the phone asked for", 1, 2,
         {{}, {{"ITEM_NONE", 3}, {"ITEM_PHONE_LOCK", 3}, {"ITEM_PHONE_UNLOCK", 1}}, "ITEM_PHONE_UNLOCK"},
         "winConfirmObj", "ITEM_PHONE_UNLOCK"},
    };
    // Two situations, four points across the box and two tap rhythms make sixteen runs, each from
    // an emptied store.
    for (const Case& c : cases) {
        for (float fx : {-0.4f, 0.0f, 0.25f, 0.45f}) {
            for (double gap : {0.1, 0.15}) {
                SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(fx) + ", taps " + std::to_string(gap) + " s apart");
                h.store().removeAll();
                begin(c.setup);
                placeIn(c.town);
                talk(c.person);
                // Looked up after begin(), because that call starts the scene whose node is
                // tapped.
                const Node& box = h.node("vWinMessNextBtn");
                // Thirty taps are more than the talk needs to reach its question, so the remaining
                // ones land while the dialog is open.
                for (int tap = 0; tap < 30; ++tap) {
                    h.tapInside(box, fx, 0.0f);
                    h.wait(gap);
                }
                EXPECT_TRUE(h.node(c.dialog).shown) << "the question is still waiting";
                // The open dialog shows that it was not answered, and the unchanged item shows
                // that nothing was taken or handed over on the way.
                EXPECT_EQ(storedHeld(), c.heldAfter);
            }
        }
    }
}
