// The day change: every half day opens on a black screen announcing the day, the town and the days
// left, then the town view is rebuilt for daytime or night and revealed. The last night decides the
// run: in the landing town it goes on to the ending, anywhere else (or after travelling on the last
// day) it fails with a button back to the title.

#include <string>

#include "data/const.h"
#include "data/records.h"
#include "scenes/game/game_mgr.h"

namespace {

bool isPlace(int index) { return index >= 0 && index < Const::PLACE_COUNT; }

}  // namespace

// The day line and the days left, on the day-change screen and in the header. The town name is set
// by the day change itself, as it names the town the player has just arrived in.
void GameMgr::setDayTexts() {
    const std::string day = std::to_string(dayCount + 1) + "日目 " + Const::retYoubi(dayCount) + " (" +
                            Const::retHiruYoru(isHiru) + ")";
    const std::string remain = std::to_string(Const::LAST_DAY - dayCount) + "日";
    dayScreen.showDay(day, remain);
    header.showDay(day, remain);
}

Routine GameMgr::fadeDayAnime() {
    setDayTexts();
    const std::string place = Const::retPlaceName(currentPlaceIndex);
    dayScreen.showPlace(place);
    header.showPlace(place);

    dayScreen.clearLines(!isHiru);
    soundMgr.playSE(isHiru ? SoundMgr::GAME_HIRU : SoundMgr::GAME_YORU);

    enum class Next { Play, Failure, Ending };
    Next next = Next::Play;
    const bool lastNight = dayCount == Const::LAST_DAY && !isHiru;
    if (dayCount > Const::LAST_DAY || (lastNight && currentPlaceIndex != Const::LANDING_PLACE)) {
        // Travelled past the last day, or the last night began away from the landing town.
        dayScreen.showFailure(dayCount > Const::LAST_DAY ? "宇宙人を発見することができなかった。。。"
                                                         : "宇宙人が別の場所に現れたようだ。。。");
        dayScreen.fadeInHeadline(false);
        co_await wait(1.5);
        next = Next::Failure;
    } else {
        if (dayCount == Const::LAST_DAY) dayScreen.showLastDay();
        dayScreen.fadeInHeadline(true);
        co_await wait(1);
        next = lastNight ? Next::Ending : Next::Play;
    }

    switch (next) {
        case Next::Play:
            dayScreen.fadeInRemain();
            co_await wait(2);
            townView.rebuild(currentPlaceIndex, isHiru, run);
            dayScreen.fadeAllOut();
            co_await wait(1);
            dayScreen.hide();
            break;
        case Next::Failure:
            runFailed = true;
            // The screen stays on the night sky: only the return button leads on.
            dayScreen.fadeInFailure();
            co_await wait(1);
            dayScreen.showTitleButton();
            break;
        case Next::Ending:
            dayScreen.fadeInRemain();
            co_await wait(2);
            dayScreen.fadeAllOut();
            co_await wait(2);
            ctx.app.requestLoad("EndingScene");
            break;
    }
}

// The confirmed move (or rest): the screen goes black, the clock moves on and the day change begins.
Routine GameMgr::moveAnime() {
    dayScreen.blackOut(1.0f);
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

    mapWin.close();
    confirm.close();
    dayScreen.showPanel();
    scene.routines.start(fadeDayAnime());
}
