// The lost phone's lock screen: four dials that each step 0..9. When all four show the code, the
// locked phone in the player's hand becomes the unlocked one.
#include "scenes/game/unlock_window.h"

#include "data/const.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"

namespace {

constexpr int DIAL_COUNT = 4;
constexpr int DIGIT_COUNT = 10;
// How long the red digits stay before the phone in hand changes.
constexpr float SOLVED_SECONDS = 1.0f;

}  // namespace

GameActions::Rows UnlockWindow::rows() {
    std::vector<std::string> words{"DEFAULT", "CLOSE"};
    for (std::string& n : numberWords(DIAL_COUNT)) words.push_back(std::move(n));
    return {GameActions::onEach("unlock:", std::move(words),
                                [](GameMgr& g, const std::string& word) { g.unlockWin.pushUnlockBtn(word); })};
}

void UnlockWindow::openUnlock() {
    if (g.havingItemName() != "ITEM_PHONE_LOCK") return;
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    unlockArray = {0, 0, 0, 0};
    for (Node* img : winUnlockImgs) img->picture = numSps[0];
    winUnlockDefaultImg->shown = true;
    winUnlockInputObj->shown = false;
    winUnlockObj->shown = true;
    g.itemWin.close();
}

void UnlockWindow::pushUnlockBtn(const std::string& btnName) {
    if (btnName == "DEFAULT") {
        g.soundMgr.playSE(SoundMgr::GAME_CLICK);
        winUnlockDefaultImg->shown = false;
        winUnlockInputObj->shown = true;
        return;
    }
    if (btnName == "CLOSE") {
        // Back to the town, not to the item window.
        g.soundMgr.playSE(SoundMgr::GAME_CLICK);
        winUnlockObj->shown = false;
        return;
    }
    int n = numberWordIndex(btnName, DIAL_COUNT);
    if (n < 0) return;

    unlockArray[n] = (unlockArray[n] + 1) % DIGIT_COUNT;
    winUnlockImgs[n]->picture = numSps[unlockArray[n]];

    // Every dial is checked on every tap, so the dials may be set in any order.
    if (unlockArray != CODE) {
        g.soundMgr.playSE(SoundMgr::GAME_PHONE_INPUT);
        return;
    }

    g.soundMgr.playSE(SoundMgr::GAME_PHONE_CORRECT);
    // Nothing can be tapped while the digits glow red.
    winUnlockBtnObj->shown = false;
    winUnlockCloseBtn->shown = false;
    for (Node* img : winUnlockImgs) img->color = Colors::Red;

    auto seq = g.scene.tweens.sequence();
    seq->appendInterval(SOLVED_SECONDS).appendCallback([this] {
        {
            SaveBatch batch(g.ctx.platform.store());
            g.updateValue("ITEM_PHONE_LOCK", GameMgr::UPDATE_DISCARD);
            g.updateValue("ITEM_PHONE_UNLOCK", GameMgr::UPDATE_GET);
        }

        // The unlocked phone is shown in the item window, where the player first met the lock.
        g.itemWin.open(g.havingItemName());
        winUnlockObj->shown = false;
    });
}
