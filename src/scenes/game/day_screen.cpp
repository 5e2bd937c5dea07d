// The day-change screen, its sky and its black layer.
#include "scenes/game/day_screen.h"

#include "data/save_keys.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"

namespace {

// GameMgr's day-change routine has waits of its own, such as the 1 second between fadeAllOut and
// hide, so a longer fade here would be cut off unless those waits grow with it.
constexpr float kFadeSeconds = 1;

// The pill behind the days left, as the scene file draws it.
constexpr Color kPillColor{1, 1, 1, 0x14 / 255.0f};

// On the last day the days-left line reads 「宇宙人襲来」 (five 36-unit characters) and 「当日」 (two of
// 56): the pill widens for them and the pair is centred in it, 8 units apart as 「残り」 and its days.
constexpr float kLastDayLabelWidth = 5 * 36, kLastDayRemainWidth = 2 * 56, kLastDayGap = 8;
constexpr float kLastDayPillWidth = 400;

}  // namespace

GameActions::Rows DayScreen::rows() {
    return {GameActions::on("FADE_BACK", [](GameMgr& g) {
        g.ctx.platform.store().setInt(SaveKeys::GETAD, 1);
        g.ctx.app.requestLoad("TitleScene");
    })};
}

// fDayOtherText is cleared here and not in clearLines, because the reason appears only in a failed
// run, which has no later half day.
void DayScreen::reset(const std::string& placeName) {
    fDayObj->shown = true;
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText}) t->color = Colors::ClearWhite;
    for (Node* t : {fDayRemainText, fDayOtherText}) t->color = Colors::ClearAlertRed;
    fDayRemainPill->shown = true;
    fDayRemainPill->color = kPillColor;
    for (Node* n : {fDayGroundImg, fDayIconImg}) n->color = Colors::ClearWhite;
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

void DayScreen::clearLines(bool night) {
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText}) t->color = Colors::ClearWhite;
    fDayRemainText->color = Colors::ClearAlertRed;
    fDayRemainPill->color = kPillColor;
    showSky(night);
}

void DayScreen::showSky(bool night) {
    fDayGroundImg->picture = dayGroundSps[night ? 1 : 0];
    fDayIconImg->picture = dayIconSps[night ? 1 : 0];
    for (Node* n : {fDayGroundImg, fDayIconImg}) n->color = Colors::ClearWhite;
}

// seqOf kills the line's running tweens first, so a new fade starts from the colour shown now and
// two fades don't fight over one node.
void DayScreen::fadeLine(Node* line, const Color& to) {
    seqOf(line)->append(Tweener::color(line, to, kFadeSeconds));
}

void DayScreen::fadeInHeadline(bool withRemainLabel) {
    fadeLine(fDayGroundImg, Colors::White);
    fadeLine(fDayIconImg, Colors::White);
    fadeLine(fDayDayText, Colors::White);
    fadeLine(fDayPlaceText, Colors::White);
    if (withRemainLabel) fadeLine(fDayRemainLabelText, Colors::White);
}

void DayScreen::fadeInRemain() { fadeLine(fDayRemainText, Colors::AlertRed); }

void DayScreen::showLastDay() {
    fDayRemainLabelText->text = "宇宙人襲来";
    // Replaces the day count that showDay wrote, so it has to run after it; the header keeps its
    // own text.
    fDayRemainText->text = "当日";
    // The label is right-aligned in its box, the days left-aligned in theirs.
    const float left = -(kLastDayLabelWidth + kLastDayGap + kLastDayRemainWidth) / 2;
    // With 180 for the label, 8 for the gap and 112 for the days, the pair is 300 wide: left is
    // -150, the label ends at 30 and the days run from 38 to 150. pos.x is a box's centre, hence
    // the half widths below.
    const float labelRight = left + kLastDayLabelWidth;
    fDayRemainLabelText->pos.x = labelRight - fDayRemainLabelText->size.x / 2;
    fDayRemainText->pos.x = labelRight + kLastDayGap + fDayRemainText->size.x / 2;
    fDayRemainPill->size.x = kLastDayPillWidth;
}

// A failed run has no days left to tell: the pill goes with its lines.
void DayScreen::showFailure(const std::string& why) {
    // Travelling past the last day can arrive in daytime, so the night sky replaces the one
    // clearLines chose. It also makes the sky clear again, so it must come before fadeInHeadline.
    showSky(true);
    fDayOtherText->text = why;
    fDayRemainPill->shown = false;
    fDayOtherText->pos.y = fDayRemainPill->pos.y;
}

void DayScreen::fadeInFailure() { fadeLine(fDayOtherText, Colors::AlertRed); }

void DayScreen::showTitleButton() { fDayTitleBtn->shown = true; }

void DayScreen::fadeAllOut() {
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText, fDayOtherText, fDayGroundImg, fDayIconImg})
        fadeLine(t, Colors::ClearWhite);
    // The red text fades to a clear red, not a clear white, so that its hue holds while it goes.
    // The black layer stays until hide takes it away.
    fadeLine(fDayRemainText, Colors::ClearAlertRed);
    fadeLine(fDayRemainPill, Colors::ClearWhite);
}

void DayScreen::showPanel() { fDayObj->shown = true; }

void DayScreen::hide() {
    fDayObj->shown = false;
    fadeImg->shown = false;
}

void DayScreen::blackOut(float seconds) {
    // Starting from clear keeps the layer from flashing up fully black.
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
    // Timed from the call, onBlack runs at 0.5 seconds, beforeLight at 1.5, and the layer is
    // hidden at 2. Changes to the view behind belong in those two callbacks, while black covers
    // it.
    seqOf(fadeImg)
        ->append(Tweener::color(fadeImg, Colors::Black, 0.5f))
        .appendCallback(std::move(onBlack))
        .appendInterval(1.0f)
        .appendCallback(std::move(beforeLight))
        .append(Tweener::color(fadeImg, Colors::ClearBlack, 0.5f))
        .appendCallback([this] { fadeImg->shown = false; });
}
