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
    fDayObj->shown = true;
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText}) t->color = Colors::ClearWhite;
    for (Node* t : {fDayRemainText, fDayOtherText}) t->color = Colors::ClearRed;
    fDayPlaceText->text = placeName;
    fDayTitleBtn->shown = false;
}

void DayScreen::clearLines() {
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText}) t->color = Colors::ClearWhite;
    fDayRemainText->color = Colors::ClearRed;
}

void DayScreen::fadeLine(Node* line, const Color& to) {
    seqOf(line)->append(Tweener::color(line, to, kFadeSeconds));
}

void DayScreen::showLastDay() {
    fDayRemainLabelText->text = "宇宙人襲来";
    fDayRemainText->text = "当日";
    fDayRemainText->pos = {kLastDayRemainX, fDayRemainText->pos.y};
}

void DayScreen::fadeAllOut() {
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText, fDayOtherText}) fadeLine(t, Colors::ClearWhite);
    fadeLine(fDayRemainText, Colors::ClearRed);
}

// The day line and the days left, on the day-change screen and in the header. The town name is set
// by the day change itself, as it names the town the player has just arrived in.
void GameMgr::setDayTexts() {
    const std::string day = std::to_string(dayCount + 1) + "日目 " + Const::retYoubi(dayCount) + " (" +
                            Const::retHiruYoru(isHiru) + ")";
    const std::string remain = std::to_string(Const::LAST_DAY - dayCount) + "日";
    dayScreen.fDayDayText->text = day;
    header.hDayText->text = day;
    dayScreen.fDayRemainText->text = remain;
    header.hRemainText->text = remain;
}

Routine GameMgr::fadeDayAnime() {
    setDayTexts();
    const std::string place = Const::retPlaceName(currentPlaceIndex);
    dayScreen.fDayPlaceText->text = place;
    header.hPlaceText->text = place;

    dayScreen.clearLines();
    soundMgr.playSE(isHiru ? SoundMgr::GAME_HIRU : SoundMgr::GAME_YORU);
    auto fade = [this](Node* n, const Color& to) { dayScreen.fadeLine(n, to); };

    enum class Next { Play, Failure, Ending };
    Next next = Next::Play;
    const bool lastNight = dayCount == Const::LAST_DAY && !isHiru;
    if (dayCount > Const::LAST_DAY || (lastNight && currentPlaceIndex != Const::LANDING_PLACE)) {
        // Travelled past the last day, or the last night began away from the landing town.
        dayScreen.fDayOtherText->text = dayCount > Const::LAST_DAY ? "宇宙人を発見することができなかった。。。"
                                                                   : "宇宙人が別の場所に現れたようだ。。。";
        fade(dayScreen.fDayDayText, Colors::White);
        fade(dayScreen.fDayPlaceText, Colors::White);
        co_await wait(1.5);
        next = Next::Failure;
    } else {
        if (dayCount == Const::LAST_DAY) dayScreen.showLastDay();
        fade(dayScreen.fDayDayText, Colors::White);
        fade(dayScreen.fDayPlaceText, Colors::White);
        fade(dayScreen.fDayRemainLabelText, Colors::White);
        co_await wait(1);
        next = lastNight ? Next::Ending : Next::Play;
    }

    switch (next) {
        case Next::Play:
            fade(dayScreen.fDayRemainText, Colors::Red);
            co_await wait(2);
            townView.rebuild(currentPlaceIndex, isHiru, run);
            dayScreen.fadeAllOut();
            co_await wait(1);
            dayScreen.fDayObj->shown = false;
            dayScreen.fadeImg->shown = false;
            break;
        case Next::Failure:
            // The screen stays black: only the return button leads on.
            fade(dayScreen.fDayOtherText, Colors::Red);
            co_await wait(1);
            dayScreen.fDayTitleBtn->shown = true;
            break;
        case Next::Ending:
            fade(dayScreen.fDayRemainText, Colors::Red);
            co_await wait(2);
            dayScreen.fadeAllOut();
            co_await wait(2);
            ctx.app.requestLoad("EndingScene");
            break;
    }
}

// The confirmed move (or rest): the screen goes black, the clock moves on and the day change begins.
Routine GameMgr::moveAnime() {
    dayScreen.fadeImg->color = Colors::ClearBlack;
    dayScreen.fadeImg->shown = true;
    seqOf(dayScreen.fadeImg)->append(Tweener::color(dayScreen.fadeImg, Colors::Black, 1.0f));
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

    mapWin.winMapObj->shown = false;
    confirm.winConfirmObj->shown = false;
    dayScreen.fDayObj->shown = true;
    scene.routines.start(fadeDayAnime());
}
