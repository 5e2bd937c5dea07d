// The accusation: the player may call the person he is talking to a liar. The accused is
// questioned through the conversation player with the accusation script; the true liar confesses
// and is stamped, anyone else is offended and the player may not accuse again this run.
#include <string>
#include <vector>

#include "data/const.h"
#include "data/message_const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "scenes/game/game_mgr.h"

void GameMgr::lierPrompt() {
    soundMgr.playSE(SoundMgr::GAME_CLICK);
    confirm.open("本当に？", Const::retHumanName(currentPlaceIndex, selHumanIndex) + "が嘘つきでよろしいですか？",
                CONFIRM_KBN::LIER);
}

// The questioning replaces the rest of the conversation. Its pages are "speaker:text", with
// speaker 0 the accused and 1 the player.
void GameMgr::lierConfirmed() {
    const std::vector<std::string> pages =
        Records::split(MessageConst::retLierMessage(currentPlaceIndex, selHumanIndex), del1[0]);
    messageStrArray.assign(pages.size(), "");
    messageHumanArray.assign(pages.size(), "");
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::vector<std::string> parts = Records::split(pages[i], ":");
        messageHumanArray[i] = parts[0];
        messageStrArray[i] = parts.size() > 1 ? parts[1] : "";
    }
    messageIndex = -1;
    confirm.close();
    messageWin.hideAccuse();
    messageNext(true);
}

// A heartbeat and a longer silence on each of the three pages before the verdict.
void GameMgr::lierSuspense(const std::string& page) {
    soundMgr.playSE(SoundMgr::GAME_LIER_HEART);
    messageWin.showSpeaker(selHumanName, true);
    if (page == "LIER1") messageWin.showPage("・・・");
    else if (page == "LIER2") messageWin.showPage("・・・・・・");
    else messageWin.showPage("・・・・・・・・・");
}

// Unmasked for good: the stamp pops up over the closing conversation and the side goal is over in
// every later run.
void GameMgr::lierSuccess() {
    townView.stampLiar(selHumanIndex);
    soundMgr.playSE(SoundMgr::GAME_LIER_LAST);
    ctx.platform.store().setInt(SaveKeys::DATA_LIER, 1);
    lierKbn = 1;
    messageNext(false);
}

// A wrong guess costs the right to accuse, but only until the next run.
void GameMgr::lierFailed() {
    lierKbn = 1;
    messageNext(true);
}
