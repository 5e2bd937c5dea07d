// The day-change screen and its black layer.
#include "scenes/game/day_screen.h"

#include "data/save_keys.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"

namespace {

constexpr float kFadeSeconds = 1;

// On the last day the days-left number gives way to the landing-day label, shifted to sit after it.
constexpr float kLastDayRemainX = 75;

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
    fadeImg->color = Colors::Black;
    fadeImg->shown = true;
}

void DayScreen::showDay(const std::string& day, const std::string& remain) {
    fDayDayText->text = day;
    fDayRemainText->text = remain;
}

void DayScreen::showPlace(const std::string& place) { fDayPlaceText->text = place; }

void DayScreen::clearLines() {
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText}) t->color = Colors::ClearWhite;
    fDayRemainText->color = Colors::ClearRed;
}

void DayScreen::fadeLine(Node* line, const Color& to) {
    seqOf(line)->append(Tweener::color(line, to, kFadeSeconds));
}

void DayScreen::fadeInHeadline(bool withRemainLabel) {
    fadeLine(fDayDayText, Colors::White);
    fadeLine(fDayPlaceText, Colors::White);
    if (withRemainLabel) fadeLine(fDayRemainLabelText, Colors::White);
}

void DayScreen::fadeInRemain() { fadeLine(fDayRemainText, Colors::Red); }

void DayScreen::showLastDay() {
    fDayRemainLabelText->text = "宇宙人襲来";
    fDayRemainText->text = "当日";
    fDayRemainText->pos = {kLastDayRemainX, fDayRemainText->pos.y};
}

void DayScreen::showFailure(const std::string& why) { fDayOtherText->text = why; }

void DayScreen::fadeInFailure() { fadeLine(fDayOtherText, Colors::Red); }

void DayScreen::showTitleButton() { fDayTitleBtn->shown = true; }

void DayScreen::fadeAllOut() {
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText, fDayOtherText}) fadeLine(t, Colors::ClearWhite);
    fadeLine(fDayRemainText, Colors::ClearRed);
}

void DayScreen::showPanel() { fDayObj->shown = true; }

void DayScreen::hide() {
    fDayObj->shown = false;
    fadeImg->shown = false;
}

void DayScreen::blackOut(float seconds) {
    fadeImg->color = Colors::ClearBlack;
    fadeImg->shown = true;
    seqOf(fadeImg)->append(Tweener::color(fadeImg, Colors::Black, seconds));
}

void DayScreen::darken(float seconds, std::function<void()> done) {
    fadeImg->shown = true;
    seqOf(fadeImg)->append(Tweener::color(fadeImg, Colors::Black, seconds)).onComplete(std::move(done));
}

void DayScreen::blackInterlude(std::function<void()> onBlack, std::function<void()> beforeLight) {
    fadeImg->color = Colors::ClearBlack;
    fadeImg->shown = true;
    seqOf(fadeImg)
        ->append(Tweener::color(fadeImg, Colors::Black, 0.5f))
        .appendCallback(std::move(onBlack))
        .appendInterval(1.0f)
        .appendCallback(std::move(beforeLight))
        .append(Tweener::color(fadeImg, Colors::ClearBlack, 0.5f))
        .appendCallback([this] { fadeImg->shown = false; });
}
