// The day change: every half day opens on a black screen announcing the day, the town and the days
// left, then the town view is rebuilt for daytime or night and revealed. The last night decides the
// run: in the landing town it goes on to the ending, anywhere else (or after travelling on the last
// day) it fails with a button back to the title.

#include <string>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "scenes/game/game_mgr.h"

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kClearWhite{1, 1, 1, 0};
const Color kClearRed{1, 0, 0, 0};
constexpr float kFadeSeconds = 1;

// On the last day the days-left number gives way to the landing-day label, shifted to sit after it.
constexpr float kLastDayRemainX = 75;

bool isPlace(int index) { return index >= 0 && index < Const::PLACE_COUNT; }

}  // namespace

GameActions::Rows DayScreen::rows() {
    return {GameActions::on("FADE_BACK", [](GameMgr& g) {
        g.ctx.platform.store().setInt(SaveKeys::GETAD, 1);
        g.ctx.app.requestLoad("TitleScene");
    })};
}

void DayScreen::reset(const std::string& placeName) {
    fDayObj->setShown(true);
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText}) t->setColor(kClearWhite);
    for (Node* t : {fDayRemainText, fDayOtherText}) t->setColor(kClearRed);
    fDayPlaceText->setText(placeName);
    fDayTitleBtn->setShown(false);
}

// The day line and the days left, on the day-change screen and in the header. The town name is set
// by the day change itself, as it names the town the player has just arrived in.
void GameMgr::setDayTexts() {
    const std::string day = std::to_string(dayCount + 1) + "日目 " + Const::retYoubi(dayCount) + " (" +
                            Const::retHiruYoru(isHiru) + ")";
    const std::string remain = std::to_string(Const::LAST_DAY - dayCount) + "日";
    dayScreen.fDayDayText->setText(day);
    header.hDayText->setText(day);
    dayScreen.fDayRemainText->setText(remain);
    header.hRemainText->setText(remain);
}

Routine GameMgr::fadeDayAnime() {
    setDayTexts();
    const std::string place = Const::retPlaceName(currentPlaceIndex);
    dayScreen.fDayPlaceText->setText(place);
    header.hPlaceText->setText(place);

    dayScreen.fDayDayText->setColor(kClearWhite);
    dayScreen.fDayRemainLabelText->setColor(kClearWhite);
    dayScreen.fDayPlaceText->setColor(kClearWhite);
    dayScreen.fDayRemainText->setColor(kClearRed);

    soundMgr.playSE(isHiru ? SoundMgr::GAME_HIRU : SoundMgr::GAME_YORU);

    auto fade = [this](Node* n, const Color& to) { seqOf(n)->append(Tweener::color(n, to, kFadeSeconds)); };
    auto showLastDay = [this] {
        dayScreen.fDayRemainLabelText->setText("宇宙人襲来");
        dayScreen.fDayRemainText->setText("当日");
        dayScreen.fDayRemainText->setPos(kLastDayRemainX, dayScreen.fDayRemainText->pos.y);
    };

    enum class Next { Play, Failure, Ending };
    Next next = Next::Play;
    const bool lastNight = dayCount == Const::LAST_DAY && !isHiru;
    if (dayCount > Const::LAST_DAY || (lastNight && currentPlaceIndex != Const::LANDING_PLACE)) {
        // Travelled past the last day, or the last night began away from the landing town.
        dayScreen.fDayOtherText->setText(dayCount > Const::LAST_DAY ? "宇宙人を発見することができなかった。。。"
                                                                    : "宇宙人が別の場所に現れたようだ。。。");
        fade(dayScreen.fDayDayText, kWhite);
        fade(dayScreen.fDayPlaceText, kWhite);
        co_await wait(1.5);
        next = Next::Failure;
    } else {
        if (dayCount == Const::LAST_DAY) showLastDay();
        fade(dayScreen.fDayDayText, kWhite);
        fade(dayScreen.fDayPlaceText, kWhite);
        fade(dayScreen.fDayRemainLabelText, kWhite);
        co_await wait(1);
        next = lastNight ? Next::Ending : Next::Play;
    }

    auto fadeAllOut = [&] {
        fade(dayScreen.fDayDayText, kClearWhite);
        fade(dayScreen.fDayRemainLabelText, kClearWhite);
        fade(dayScreen.fDayPlaceText, kClearWhite);
        fade(dayScreen.fDayOtherText, kClearWhite);
        fade(dayScreen.fDayRemainText, kClearRed);
    };

    switch (next) {
        case Next::Play:
            fade(dayScreen.fDayRemainText, kRed);
            co_await wait(2);
            townView.rebuild(currentPlaceIndex, isHiru, run);
            fadeAllOut();
            co_await wait(1);
            dayScreen.fDayObj->setShown(false);
            dayScreen.fadeImg->setShown(false);
            break;
        case Next::Failure:
            // The screen stays black: only the return button leads on.
            fade(dayScreen.fDayOtherText, kRed);
            co_await wait(1);
            dayScreen.fDayTitleBtn->setShown(true);
            break;
        case Next::Ending:
            fade(dayScreen.fDayRemainText, kRed);
            co_await wait(2);
            fadeAllOut();
            co_await wait(2);
            ctx.app.requestLoad("EndingScene");
            break;
    }
}

// The confirmed move (or rest): the screen goes black, the clock moves on and the day change begins.
Routine GameMgr::moveAnime() {
    dayScreen.fadeImg->setColor({0, 0, 0, 0});
    dayScreen.fadeImg->setShown(true);
    seqOf(dayScreen.fadeImg)->append(Tweener::color(dayScreen.fadeImg, {0, 0, 0, 1}, 1.0f));
    co_await wait(1);

    // Travelling costs a whole day and keeps the half; resting costs half a day.
    if (selPlaceIndex != currentPlaceIndex) {
        ++dayCount;
    } else if (isHiru) {
        isHiru = false;
    } else {
        isHiru = true;
        ++dayCount;
    }

    if (isPlace(selPlaceIndex)) {
        placeIndexArray[selPlaceIndex] = 1;
        const std::vector<int> known(placeIndexArray.begin(), placeIndexArray.end());
        Records::write(ctx.platform.store(), Records::knownTowns(), known);
        currentPlaceIndex = selPlaceIndex;
    }
    mapWin.setMapInfo();

    mapWin.winMapObj->setShown(false);
    confirm.winConfirmObj->setShown(false);
    dayScreen.fDayObj->setShown(true);
    scene.routines.start(fadeDayAnime());
}
