// The day change: every half day opens on a black screen announcing the day, the town and the days
// left, then the town view is rebuilt for daytime or night and revealed. The last night decides the
// run: in the landing town it goes on to the ending, anywhere else (or after travelling on the last
// day) it fails with a button back to the title.

#include <string>

#include "data/const.h"
#include "scenes/game/game_mgr.h"

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kClearWhite{1, 1, 1, 0};
const Color kClearRed{1, 0, 0, 0};
constexpr float kFadeSeconds = 1;

// On the last day the days-left number gives way to the landing-day label, shifted to sit after it.
constexpr float kLastDayRemainX = 75;

}  // namespace

// The day line and the days left, on the day-change screen and in the header. The town name is set
// by the day change itself, as it names the town the player has just arrived in.
void GameMgr::setDayTexts() {
    const std::string day = std::to_string(dayCount + 1) + "日目 " + Const::retYoubi(dayCount) + " (" +
                            Const::retHiruYoru(isHiru) + ")";
    const std::string remain = std::to_string(Const::LAST_DAY - dayCount) + "日";
    fDayDayText->setText(day);
    hDayText->setText(day);
    fDayRemainText->setText(remain);
    hRemainText->setText(remain);
}

void GameMgr::rebuildTownView() {
    const int t = currentPlaceIndex;
    for (size_t i = 0; i < vPlaceHumanObjs.size(); ++i) vPlaceHumanObjs[i]->setShown(static_cast<int>(i) == t);
    vCurrentHumanImgs.clear();
    for (int k = 0; k < Const::HUMAN_COUNT; ++k) {
        const size_t at = static_cast<size_t>(Const::HUMAN_COUNT * t + k);
        if (t >= 0 && at < vHumanImgs.size()) vCurrentHumanImgs.push_back(vHumanImgs[at]);
    }
    const bool inTown = t >= 0 && t < Const::PLACE_COUNT;

    if (isHiru) {
        if (inTown && static_cast<size_t>(t) < bgHiruSps.size()) vPlaceImg->setPicture(bgHiruSps[t]);
        charaColor = {0, 0, 0, 1};
        charaColorA = CL_BLACK_A;
        // The date figures belong to the night.
        if (t == 8) {
            vHumanDateBoyObj->setShown(false);
        } else if (t == 5) {
            vHumanDateGirlObj->setShown(false);
        }
    } else {
        if (inTown && static_cast<size_t>(t) < bgYoruSps.size()) vPlaceImg->setPicture(bgYoruSps[t]);
        charaColor = {1, 1, 1, 1};
        charaColorA = CL_WHITE_A;
        // Once the suitor's crush has agreed to the date she is no longer out at night in town 5.
        vHumanDateGirlObj->setShown(!(t == 5 && run.flg("DATA_DATE_GIRL") == 1));
        if (t == 8) vHumanDateBoyObj->setShown(true);
    }

    for (Node* human : vCurrentHumanImgs) human->setColor(charaColor);
}

Routine GameMgr::fadeDayAnime() {
    setDayTexts();
    const std::string place = Const::retPlaceName(currentPlaceIndex);
    fDayPlaceText->setText(place);
    hPlaceText->setText(place);

    fDayDayText->setColor(kClearWhite);
    fDayRemainLabelText->setColor(kClearWhite);
    fDayPlaceText->setColor(kClearWhite);
    fDayRemainText->setColor(kClearRed);

    soundMgr.playSE(isHiru ? SoundMgr::GAME_HIRU : SoundMgr::GAME_YORU);

    auto fade = [this](Node* n, const Color& to) { seqOf(n)->append(Tweener::color(n, to, kFadeSeconds)); };
    auto showLastDay = [this] {
        fDayRemainLabelText->setText("宇宙人襲来");
        fDayRemainText->setText("当日");
        fDayRemainText->setPos(kLastDayRemainX, fDayRemainText->pos.y);
    };

    enum class Next { Play, Failure, Ending };
    Next next = Next::Play;
    const bool lastNight = dayCount == Const::LAST_DAY && !isHiru;
    if (dayCount > Const::LAST_DAY || (lastNight && currentPlaceIndex != Const::LANDING_PLACE)) {
        // Travelled past the last day, or the last night began away from the landing town.
        fDayOtherText->setText(dayCount > Const::LAST_DAY ? "宇宙人を発見することができなかった。。。"
                                                          : "宇宙人が別の場所に現れたようだ。。。");
        fade(fDayDayText, kWhite);
        fade(fDayPlaceText, kWhite);
        co_await wait(1.5);
        next = Next::Failure;
    } else {
        if (dayCount == Const::LAST_DAY) showLastDay();
        fade(fDayDayText, kWhite);
        fade(fDayPlaceText, kWhite);
        fade(fDayRemainLabelText, kWhite);
        co_await wait(1);
        next = lastNight ? Next::Ending : Next::Play;
    }

    auto fadeAllOut = [&] {
        fade(fDayDayText, kClearWhite);
        fade(fDayRemainLabelText, kClearWhite);
        fade(fDayPlaceText, kClearWhite);
        fade(fDayOtherText, kClearWhite);
        fade(fDayRemainText, kClearRed);
    };

    switch (next) {
        case Next::Play:
            fade(fDayRemainText, kRed);
            co_await wait(2);
            rebuildTownView();
            fadeAllOut();
            co_await wait(1);
            fDayObj->setShown(false);
            fadeImg->setShown(false);
            break;
        case Next::Failure:
            // The screen stays black: only the return button leads on.
            fade(fDayOtherText, kRed);
            co_await wait(1);
            fDayTitleBtn->setShown(true);
            break;
        case Next::Ending:
            fade(fDayRemainText, kRed);
            co_await wait(2);
            fadeAllOut();
            co_await wait(2);
            ctx.app.requestLoad("EndingScene");
            break;
    }
}
