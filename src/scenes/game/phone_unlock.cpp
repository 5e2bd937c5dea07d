// The lost phone's lock screen: four dials that each step 0..9. When all four show the code, the
// locked phone in the player's hand becomes the unlocked one.
#include <charconv>

#include "data/const.h"
#include "scenes/game/game_mgr.h"

namespace {

// The code the brat's and the friend's talk give away, one dial each.
constexpr int UNLOCK_CODE_0 = 1;
constexpr int UNLOCK_CODE_1 = 0;
constexpr int UNLOCK_CODE_2 = 3;
constexpr int UNLOCK_CODE_3 = 0;

constexpr int DIAL_COUNT = 4;
constexpr int DIGIT_COUNT = 10;
// How long the red digits stay before the phone in hand changes.
constexpr float SOLVED_SECONDS = 1.0f;

// "0".."3" as a dial index, or -1 for anything else.
int dialIndex(const std::string& text) {
    int n = -1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end || text.empty() || n < 0 || n >= DIAL_COUNT) return -1;
    return n;
}

}  // namespace

void GameMgr::openUnlock() {
    if (havingItemName() != "ITEM_PHONE_LOCK") return;
    soundMgr.playSE(SoundMgr::GAME_CLICK);
    unlockArray = {0, 0, 0, 0};
    for (Node* img : winUnlockImgs) img->setPicture(numSps[0]);
    winUnlockDefaultImg->setShown(true);
    winUnlockInputObj->setShown(false);
    winUnlockObj->setShown(true);
    winItemObj->setShown(false);
}

void GameMgr::pushUnlockBtn(const std::string& btnName) {
    if (btnName == "DEFAULT") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        winUnlockDefaultImg->setShown(false);
        winUnlockInputObj->setShown(true);
        return;
    }
    if (btnName == "CLOSE") {
        // Back to the town, not to the item window.
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        winUnlockObj->setShown(false);
        return;
    }
    int n = dialIndex(btnName);
    if (n < 0) return;

    unlockArray[n] = (unlockArray[n] + 1) % DIGIT_COUNT;
    winUnlockImgs[n]->setPicture(numSps[unlockArray[n]]);

    // Every dial is checked on every tap, so the dials may be set in any order.
    if (unlockArray[0] != UNLOCK_CODE_0 || unlockArray[1] != UNLOCK_CODE_1 || unlockArray[2] != UNLOCK_CODE_2 ||
        unlockArray[3] != UNLOCK_CODE_3) {
        soundMgr.playSE(SoundMgr::GAME_PHONE_INPUT);
        return;
    }

    soundMgr.playSE(SoundMgr::GAME_PHONE_CORRECT);
    // Nothing can be tapped while the digits glow red.
    winUnlockBtnObj->setShown(false);
    winUnlockCloseBtn->setShown(false);
    for (Node* img : winUnlockImgs) img->setColor({1, 0, 0, 1});

    auto seq = scene.tweens.sequence();
    seq->appendInterval(SOLVED_SECONDS).appendCallback([this] {
        updateValue("ITEM_PHONE_LOCK", UPDATE_DISCARD);
        updateValue("ITEM_PHONE_UNLOCK", UPDATE_GET);

        const std::string& item = havingItemName();
        std::vector<std::string> info = Const::retItemInfo(item);
        winItemNameText->setText(info[0]);
        winItemDescriptionText->setText(info[1]);
        int index = Const::retItemIndex(item);
        if (index >= 0 && static_cast<size_t>(index) < itemSprites.size()) winItemImg->setPicture(itemSprites[index]);
        winItemBtn->setShown(false);
        winItemObj->setShown(true);
        winUnlockObj->setShown(false);
    });
}
