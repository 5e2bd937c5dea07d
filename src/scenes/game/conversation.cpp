// Conversation playback: tapping a townsperson opens the message window, each "next" shows a page
// or runs a page command, and passing the last page makes the story updates of that person.
//
//   opening and closing        pushHuman, pushHumanAnime, conversationBack
//   advancing                  messageNext and its ordered table of page commands, showTextPage
//   item offer and hand-over   itemGetYes/No, askHandOver, itemUseOk/Cancel
//   staged pages               fishingNightScene, showGirlfriend
//   story updates              endOfConversation and the quarrel's two rules
#include <functional>
#include <string>
#include <vector>

#include "data/const.h"
#include "data/records.h"
#include "scenes/game/game_mgr.h"

namespace {

constexpr const char* kMarkCorrect = "〇";  // the verdict pages of the accusation
constexpr const char* kMarkWrong = "×";

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The quarrel advances one stage per conversation, and only after the other friend has answered.
// Party B is the firm-yolk man of town 3, party A the soft-yolk man of town 6; "DATA_ANGRY" 3 means
// party B was met first and leads.
void quarrelStep(GameMgr& g, bool partyA) {
    const RunState& r = g.run;
    const bool bFirst = r.flg("DATA_ANGRY") == Flags::ANGRY_3;
    static constexpr FlagName stagesA[] = {"DATA_ANG_A_1", "DATA_ANG_A_2", "DATA_ANG_A_3"};
    static constexpr FlagName stagesB[] = {"DATA_ANG_B_1", "DATA_ANG_B_2", "DATA_ANG_B_3"};
    const FlagName* own = partyA ? stagesA : stagesB;
    const FlagName* other = partyA ? stagesB : stagesA;
    // Which of the other friend's stages unlocks our second and third stage, on each route. The
    // leader waits for the other's previous stage, the follower for the other's same stage.
    const bool leads = partyA != bFirst;
    const int need2 = leads ? 1 : 2;
    const int need3 = leads ? 2 : 3;
    if (r.flg(own[0]) == 0) g.updateFlg(own[0], 1);
    else if (r.flg(own[1]) == 0 && r.flg(other[need2 - 1]) == 1) g.updateFlg(own[1], 1);
    else if (r.flg(own[2]) == 0 && r.flg(other[need3 - 1]) == 1) g.updateFlg(own[2], 1);
}

}  // namespace

// --- Opening and closing ------------------------------------------------------------------------

void GameMgr::pushHuman(int index) {
    // Whichever quarrelling friend is spoken to first leads the quarrel for the rest of the run.
    if (run.flg("DATA_ANGRY") == 0) {
        if (index == 0 && currentPlaceIndex == 6) updateFlg("DATA_ANGRY", Flags::ANGRY_6);
        else if (index == 1 && currentPlaceIndex == 3) updateFlg("DATA_ANGRY", Flags::ANGRY_3);
    }
    soundMgr.playSE(SoundMgr::GAME_HUMAN_TAP);
    scene.routines.start(pushHumanAnime(index));
}

Routine GameMgr::pushHumanAnime(int index) {
    selHumanIndex = index;
    selHumanName = Const::retHumanName(currentPlaceIndex, index);

    messageStrArray = Records::split(retConversation(), del1[0]);
    messageHumanArray.assign(messageStrArray.size(), "0");
    messageIndex = 0;
    logWin.clear();
    // The text box and its buttons stay out of reach while the others fade back.
    messageWin.prepare(selHumanName, messageStrArray[0], townView.pictureOf(index));
    townView.hop(index);
    townView.dimOthers(index, 1.5f);
    co_await wait(1.5);

    townView.settleTalker(index);
    messageWin.reveal(girlfriendBeside(index), lierKbn == 0);
}

// The party boy's fiancée stands beside him once she has stepped into the picture.
bool GameMgr::girlfriendBeside(int person) const {
    return currentPlaceIndex == 8 && person == 1 && run.flg("DATA_DISP_GIRL") == 1;
}

Routine GameMgr::conversationBack() {
    messageWin.close(girlfriendBeside(selHumanIndex));
    townView.restoreColors(1.0f);
    co_await wait(1.0);
    messageWin.closeBackdrop();
}

// --- Advancing ----------------------------------------------------------------------------------

void GameMgr::messageNext(bool withSound) {
    const int count = static_cast<int>(messageStrArray.size());
    // Nothing to advance: no conversation yet, or its end was already passed.
    if (messageIndex >= count) return;
    ++messageIndex;
    if (messageIndex == count) {
        endOfConversation();
        if (withSound) soundMgr.playSE(SoundMgr::GAME_MESSAGE);
        scene.routines.start(conversationBack());
        return;
    }

    // Command pages, tested in this order; any other page is text.
    struct PageCommand {
        std::function<bool(const std::string&)> matches;
        std::function<void(GameMgr&, const std::string&)> run;
    };
    static const std::vector<PageCommand> commands{
        {[](const std::string& p) { return startsWith(p, "GET"); },
         [](GameMgr& g, const std::string& p) { g.itemOffer.offer(p); }},
        {[](const std::string& p) { return startsWith(p, "USE"); },
         [](GameMgr& g, const std::string&) { g.askHandOver(); }},
        {[](const std::string& p) { return startsWith(p, "FADE"); },
         [](GameMgr& g, const std::string&) { g.fishingNightScene(); }},
        {[](const std::string& p) { return p == "LIER1" || p == "LIER2" || p == "LIER3"; },
         [](GameMgr& g, const std::string& p) { g.lierSuspense(p); }},
        {[](const std::string& p) { return p == "LIER_SUCCESS"; },
         [](GameMgr& g, const std::string&) { g.lierSuccess(); }},
        {[](const std::string& p) { return p == "LIER_FAILED"; },
         [](GameMgr& g, const std::string&) { g.lierFailed(); }},
        {[](const std::string& p) { return p == "MIRROR"; },
         [](GameMgr& g, const std::string&) { g.mirrorWin.openMirror(); }},
        {[](const std::string& p) { return p == "DISP_GIRL"; },
         [](GameMgr& g, const std::string&) { g.showGirlfriend(); }},
    };
    // A copy: a command may replace the pages under it.
    const std::string page = messageStrArray[static_cast<size_t>(messageIndex)];
    for (const PageCommand& c : commands) {
        if (c.matches(page)) {
            c.run(*this, page);
            return;
        }
    }
    showTextPage(page);
}

void GameMgr::showTextPage(std::string page) {
    if (startsWith(page, kMarkCorrect)) {
        soundMgr.playSE(SoundMgr::GAME_LIER_CORRECT);
        page.erase(0, std::string(kMarkCorrect).size());
    } else if (startsWith(page, kMarkWrong)) {
        soundMgr.playSE(SoundMgr::GAME_LIER_INCORRECT);
        page.erase(0, std::string(kMarkWrong).size());
    } else {
        soundMgr.playSE(SoundMgr::GAME_MESSAGE);
    }
    messageWin.showSpeaker(selHumanName, messageHumanArray[static_cast<size_t>(messageIndex)] == "0");
    messageWin.showPage(page);
}

// --- Item offer and hand-over -------------------------------------------------------------------

void GameMgr::itemGetYes() {
    {
        SaveBatch batch(ctx.platform.store());  // one commit: never the gun held with the money unspent
        // The ray gun costs the money, which is spent (handed over), not thrown away.
        if (itemOffer.kariGetItemName == "ITEM_WEAPON") updateValue("ITEM_MONEY", UPDATE_USE);
        updateValue(itemOffer.kariGetItemName, UPDATE_GET);
    }
    soundMgr.playSE(SoundMgr::GAME_FIND);
    itemOffer.close();
    messageNext(true);
}

void GameMgr::itemGetNo() {
    soundMgr.playSE(SoundMgr::GAME_CLICK);
    itemOffer.close();
    // Refusing leaves the story where it was: the person offers again next time.
    scene.routines.start(conversationBack());
}

// Whatever the page names, the person takes the item in the player's hand.
void GameMgr::askHandOver() {
    confirm.open("確認", Const::retItemInfo(havingItemName())[0] + "を渡しますか？", CONFIRM_KBN::ITEM_USE);
}

void GameMgr::itemUseOk() {
    {
        SaveBatch batch(ctx.platform.store());
        if (currentPlaceIndex == 1 && selHumanIndex == 0) updateFlg("DATA_PHONE_TRUE", 1);
        const std::string held = havingItemName();  // updateValue changes the held item under us
        updateValue(held, UPDATE_USE);
    }
    confirm.close();
    messageNext(true);
}

// The dispatcher has already played the click and closed the dialog.
void GameMgr::itemUseCancel() {
    confirm.close();
    scene.routines.start(conversationBack());
}

// --- Staged pages -------------------------------------------------------------------------------

// The night out with the fisherman: the screen goes black, the boat hums, and the page after this
// one comes up with the catch as the screen clears.
void GameMgr::fishingNightScene() {
    dayScreen.blackInterlude([this] { soundMgr.playSE(SoundMgr::GAME_SHIP); },
                             [this] {
                                 if (messageIndex + 1 < static_cast<int>(messageStrArray.size())) {
                                     ++messageIndex;
                                     messageWin.showPage(messageStrArray[static_cast<size_t>(messageIndex)]);
                                 }
                                 updateFlg("DATA_TURI", 1);
                             });
}

// The party boy's fiancée steps into the picture; the page itself is never shown.
void GameMgr::showGirlfriend() {
    if (run.flg("DATA_DISP_GIRL") == 0) {
        updateFlg("DATA_DISP_GIRL", 1);
        messageWin.showGirlfriend();
    }
    messageNext(true);
}

// --- Story updates ------------------------------------------------------------------------------

// Made whenever the last page is passed, whichever script was played (an accusation included).
void GameMgr::endOfConversation() {
    const int town = currentPlaceIndex, person = selHumanIndex;
    if (town == 0 && person == 0) {
        updateFlg("DATA_CONV_FISH", 1);
    } else if (town == 3 && person == 1) {
        quarrelStep(*this, false);
    } else if (town == 4 && person == 0) {
        if (run.flg("DATA_PROPOSE") == 0) updateFlg("DATA_PROPOSE", 1);
        else if (run.flg("DATA_PROPOSE_FAIL") == 1) townView.showProposeFailed();
    } else if (town == 5 && person == 0) {
        // She leaves for her date and is gone from the office district.
        if (run.flg("DATA_PROPOSE") == 1) {
            updateFlg("DATA_DATE_GIRL", 1);
            townView.hideDateGirl();
        }
    } else if (town == 6 && person == 0) {
        quarrelStep(*this, true);
    }
}
