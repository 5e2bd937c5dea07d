// The accusation in the running exploration scene: the prompt, the questioning with its
// heartbeats, the liar's stamp, a wrong guess, and what each leaves on record.
#include <algorithm>
#include <string>
#include <vector>

#include "data/const.h"
#include "data/message_const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "engine/hit_test.h"
#include "game_harness.h"

namespace {

int count(const std::vector<int>& v, int x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

// The text of an accusation page as the player reads it: no speaker digit, no verdict mark.
std::string lierPageText(int town, int person, size_t index) {
    std::string s = MessageConst::retLierMessage(town, person);
    for (size_t i = 0; i < index; ++i) s.erase(0, s.find("###") + 3);
    s = s.substr(0, s.find("###"));
    s = s.substr(s.find(':') + 1);
    for (const std::string mark : {"〇", "×"})
        if (s.rfind(mark, 0) == 0) s.erase(0, mark.size());
    return s;
}

class GameLier : public ::testing::Test {
protected:
    GameHarness h;
    GameMgr* g = nullptr;

    void begin() {
        g = &h.start();
        h.sounds();
    }
    // Puts the player in a town by day as the day change leaves it, without the days a trip costs.
    void placeIn(int town) {
        g->currentPlaceIndex = town;
        for (size_t i = 0; i < 9; ++i) g->townView.vPlaceHumanObjs[i]->shown = static_cast<int>(i) == town;
        g->townView.vCurrentHumanImgs.assign(g->townView.vHumanImgs.begin() + 3 * town, g->townView.vHumanImgs.begin() + 3 * town + 3);
    }
    void talk(int person) {
        h.press("HUMAN" + std::to_string(person + 1));
        h.wait(1.6);
        h.sounds();
    }
    void accuse() {
        h.press("LIER");
        h.press("CONFIRM_OK");
    }
    // Taps "next" until the conversation has closed; the sounds heard on the way.
    std::vector<int> tapToEnd() {
        std::vector<int> heard;
        for (int i = 0; i < 20 && h.node("vWinMessageObj").shown; ++i) {
            h.press("MESS_NEXT");
            for (int s : h.sounds()) heard.push_back(s);
        }
        EXPECT_FALSE(h.node("vWinMessageObj").shown);
        return heard;
    }
    std::string page() { return h.node("vWinMessMessageText").text; }
    std::string name() { return h.node("vWinMessNameText").text; }
    bool lierButtonOnOpening(int person) {
        talk(person);
        bool shown = h.node("vWinMessLierBtn").visible();
        tapToEnd();
        h.wait(1.1);
        return shown;
    }
};

TEST_F(GameLier, ThePromptNamesThePerson) {
    begin();
    placeIn(1);
    talk(2);
    h.press("LIER");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    EXPECT_TRUE(h.node("winConfirmObj").shown);
    EXPECT_EQ(h.node("winConfirmTitleText").text, "本当に？");
    EXPECT_EQ(h.node("winConfirmBodyText").text, Const::retHumanName(1, 2) + "が嘘つきでよろしいですか？");
    EXPECT_EQ(g->confirm.confKbn, GameMgr::CONFIRM_KBN::LIER);
}

TEST_F(GameLier, CancellingThePromptKeepsTheConversationWhereItWas) {
    begin();
    placeIn(1);
    talk(2);
    h.press("MESS_NEXT");
    const std::vector<std::string> pages = g->messageStrArray;
    const std::string shown = page();
    h.press("LIER");
    h.sounds();
    h.press("CONFIRM_CANCEL");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    EXPECT_FALSE(h.node("winConfirmObj").shown);
    EXPECT_TRUE(h.node("vWinMessageObj").shown);
    EXPECT_TRUE(h.node("vWinMessLierBtn").visible());
    EXPECT_EQ(page(), shown);
    EXPECT_EQ(g->messageStrArray, pages);
    h.press("MESS_NEXT");
    EXPECT_EQ(page(), pages[2]);
}

TEST_F(GameLier, UnmaskingTheLiar) {
    begin();
    placeIn(1);
    talk(2);
    accuse();
    EXPECT_EQ(g->messageStrArray.size(), 11u);
    EXPECT_FALSE(h.node("winConfirmObj").shown);
    EXPECT_FALSE(h.node("vWinMessLierBtn").shown);
    EXPECT_EQ(name(), "【あなた】");
    EXPECT_EQ(page(), lierPageText(1, 2, 0));
    EXPECT_EQ(h.sounds(), (std::vector<int>{SoundMgr::GAME_CLICK, SoundMgr::GAME_MESSAGE}));  // the prompt, page 1

    h.press("MESS_NEXT");
    EXPECT_EQ(name(), "【" + Const::retHumanName(1, 2) + "】");
    h.press("MESS_NEXT");
    h.press("MESS_NEXT");
    EXPECT_EQ(page(), "・・・");
    h.press("MESS_NEXT");
    EXPECT_EQ(page(), "・・・・・・");
    h.press("MESS_NEXT");
    EXPECT_EQ(page(), "・・・・・・・・・");
    EXPECT_EQ(name(), "【" + Const::retHumanName(1, 2) + "】");
    EXPECT_EQ(count(h.sounds(), SoundMgr::GAME_LIER_HEART), 3);

    h.press("MESS_NEXT");
    EXPECT_EQ(page(), lierPageText(1, 2, 6));
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_LIER_CORRECT});
    h.press("MESS_NEXT");
    h.press("MESS_NEXT");
    h.press("MESS_NEXT");
    h.sounds();
    EXPECT_FALSE(h.node("lierFindImg").shown);

    h.press("MESS_NEXT");  // the last tap: the stamp and the end of the questioning
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_LIER_LAST});
    EXPECT_FALSE(h.node("vWinMessageObj").shown);
    Node& stamp = h.node("lierFindImg");
    EXPECT_TRUE(stamp.shown);
    // Over the unmasked liar (the right of the three), kept whole on the screen.
    const float liarX = worldXform(h.node("vHumanImgs[5]")).centre.x;
    EXPECT_GT(liarX, 100.0f);
    EXPECT_LE(std::abs(stamp.pos.x - liarX), 40.0f);
    EXPECT_LE(stamp.pos.x + stamp.size.x * 0.5f, 320.0f);
    EXPECT_FLOAT_EQ(stamp.scale.x, 0.3f);
    EXPECT_EQ(h.store().getInt(SaveKeys::DATA_LIER, 0), 1);
    EXPECT_EQ(g->lierKbn, 1);
    h.wait(0.5);
    EXPECT_NEAR(stamp.scale.x, 1.0f, 0.02f);
    EXPECT_NEAR(stamp.scale.y, 1.0f, 0.02f);
    h.wait(2.4);
    EXPECT_TRUE(stamp.shown);
    h.wait(0.15);
    EXPECT_FALSE(stamp.shown);

    EXPECT_FALSE(lierButtonOnOpening(0));
    g = &h.start();
    placeIn(1);
    EXPECT_FALSE(lierButtonOnOpening(2)) << "unmasked for good";
}

// A wrong guess: the denial's wording (a woman's or a man's) is the script's, nine pages in all,
// and the person's story update is made as after any of his talks.
TEST_F(GameLier, AWrongAccusation) {
    struct Case {
        const char* who;
        int town, person;
    };
    for (const Case& c : {Case{"the jogger", 0, 2}, Case{"the police officer", 0, 1}, Case{"party B", 3, 1}}) {
        SCOPED_TRACE(c.who);
        h.store().removeAll();
        begin();
        placeIn(c.town);
        talk(c.person);
        accuse();
        EXPECT_EQ(g->messageStrArray.size(), 9u);
        for (int i = 0; i < 5; ++i) h.press("MESS_NEXT");
        h.sounds();
        h.press("MESS_NEXT");
        EXPECT_EQ(page(), lierPageText(c.town, c.person, 6));
        EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_LIER_INCORRECT});
        const std::vector<int> heard = tapToEnd();
        EXPECT_EQ(heard, (std::vector<int>{SoundMgr::GAME_MESSAGE, SoundMgr::GAME_MESSAGE}));
        EXPECT_EQ(g->lierKbn, 1);
        EXPECT_EQ(h.store().getInt(SaveKeys::DATA_LIER, 0), 0);
        if (c.town == 3) {
            std::vector<int> f = Records::read(h.store(), Records::flags());
            EXPECT_EQ(f[4], 1) << "party B's first stage";
        }
        h.wait(1.1);

        EXPECT_FALSE(lierButtonOnOpening(c.person)) << "no second guess this run";
        g = &h.start();
        placeIn(c.town);
        EXPECT_TRUE(lierButtonOnOpening(c.person)) << "the next run may accuse again";
    }
}

// The townsperson's side of the talk is lit while they speak and dimmed, still opaque, while the
// player does: their picture, and the girlfriend's beside the boyfriend once she has shown up.
TEST_F(GameLier, TheSpeakerPictureDimsWhileThePlayerSpeaks) {
    struct Case {
        int town, person;
        bool girlfriend;
        int playerPages;  // the question, the pressing, and the apology after a wrong guess
    };
    for (const Case& c : {Case{1, 2, false, 2}, Case{0, 1, false, 3}, Case{8, 1, true, 3}}) {
        SCOPED_TRACE("town " + std::to_string(c.town) + " person " + std::to_string(c.person));
        h.store().removeAll();
        if (c.girlfriend) h.store().setString(SaveKeys::DATA_FLG, "0,0,0,0,0,0,0,0,0,0,1,0,0,0,0");
        begin();
        const Color lit = g->messageWin.CL_HUMAN_ACTIVE;
        const Color dim = g->messageWin.CL_HUMAN_ACTIVE_A;
        ASSERT_NE(lit, dim);
        EXPECT_EQ(dim.a, 1.0f) << "a dimmed figure, not a see-through ghost";
        EXPECT_EQ(g->townView.CL_BLACK_A.a, 1.0f) << "the others, dimmed by day";
        EXPECT_EQ(g->townView.CL_WHITE_A.a, 1.0f) << "and at night";
        placeIn(c.town);
        talk(c.person);
        std::vector<const Node*> side{&h.node("vWinMessHumanImg")};
        if (c.girlfriend) side.push_back(&h.node("vWinMessSubGirlFigureImg"));
        EXPECT_EQ(h.node("vWinMessHumanSubGirlImg").visible(), c.girlfriend);
        accuse();
        int playerPages = 0;
        for (int i = 0; i < 20 && h.node("vWinMessageObj").shown; ++i) {
            const bool player = name() == "【あなた】";
            playerPages += player ? 1 : 0;
            for (const Node* figure : side) {
                EXPECT_TRUE(figure->visible());
                EXPECT_EQ(figure->color, player ? dim : lit) << figure->name << " on page " << i << ": " << name();
            }
            h.press("MESS_NEXT");
        }
        EXPECT_EQ(playerPages, c.playerPages);
        h.wait(1.1);
        // The next talk opens lit, though the last one ended on the player's apology.
        talk(c.person);
        for (const Node* figure : side) EXPECT_EQ(figure->color, lit) << figure->name;
        tapToEnd();
        h.wait(1.1);
    }
}

}  // namespace

// A double tap on 「うそつき？」 opens the prompt and nothing more: the accusation is asked, not made.
TEST_F(GameLier, ADoubleTapOnTheAccuseButtonNeverAccuses) {
    begin();
    placeIn(1);
    for (Vec2 at : {Vec2{-0.3f, -0.45f}, Vec2{0.3f, -0.45f}, Vec2{0.0f, 0.0f}, Vec2{0.3f, 0.45f}}) {
        for (double gap : {0.0, 0.1, 0.15}) {
            SCOPED_TRACE(std::to_string(at.x) + " " + std::to_string(at.y) + ", " + std::to_string(gap) + " s");
            talk(2);
            const std::vector<std::string> pages = g->messageStrArray;
            const Node& lier = h.node("vWinMessLierBtn");
            h.tapInside(lier, at.x, at.y);
            h.wait(gap);
            h.tapInside(lier, at.x, at.y);
            EXPECT_TRUE(h.node("winConfirmObj").shown) << "the prompt waits for an answer";
            EXPECT_EQ(g->messageStrArray, pages) << "no questioning started";
            EXPECT_EQ(h.store().getInt(SaveKeys::DATA_LIER, 0), 0);
            h.press("CONFIRM_CANCEL");
            tapToEnd();
            h.wait(1.1);
        }
    }
}

// Nor does a double tap on the menu's title button leave the run.
TEST_F(GameLier, ADoubleTapOnTheMenuTitleButtonNeverLeavesTheRun) {
    begin();
    for (double gap : {0.0, 0.1, 0.15}) {
        for (float fx : {-0.3f, 0.3f}) {
        SCOPED_TRACE(std::to_string(gap) + " s at " + std::to_string(fx));
        h.press("MENU");
        h.wait(0.4);
        const Node& title = *buttonsWithAction({h.app.scene()->root.get()}, "MENU_TITLE").front();
        h.tapInside(title, fx);
        h.wait(gap);
        h.tapInside(title, fx);
        ASSERT_TRUE(h.node("winConfirmObj").shown);
        h.wait(1.2);
        EXPECT_EQ(h.app.sceneName(), "GameScene");
        h.press("CONFIRM_CANCEL");
        h.press("MENU_CLOSE");
        }
    }
}
