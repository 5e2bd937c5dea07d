// The day-change screen: the black fade layer, the sky of the half day over it, and the day, town and
// days-left lines, with the button back to the title when the run has failed. The day change itself is GameMgr's flow.
#pragma once
#include <functional>
#include <string>

#include "scenes/game/game_part.h"

struct DayScreen : GamePart {
    explicit DayScreen(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();

    // The screen as the scene opens: black, shown, texts clear, the first town named.
    void reset(const std::string& placeName);
    void showDay(const std::string& day, const std::string& remain);
    void showPlace(const std::string& place);
    // The lines of a new half day, clear, before they fade in, over the sky of that half: a dawn by
    // day, the night by night.
    void clearLines(bool night);
    // The day and the town fade in, and the days-left label with them unless the run has failed.
    void fadeInHeadline(bool withRemainLabel);
    void fadeInRemain();
    // On the last day the days-left number gives way to the landing-day label.
    void showLastDay();
    // The run has failed: why, in red under the night sky, with no days-left pill, and the button
    // back to the title.
    void showFailure(const std::string& why);
    void fadeInFailure();
    void showTitleButton();
    void fadeAllOut();
    void showPanel();
    // Panel and black layer gone: the town shows.
    void hide();

    // The black layer: a fade in from clear, a fade from whatever it shows now, and a short night
    // (black, `onBlack`, a second's pause, `beforeLight`, clear again).
    void blackOut(float seconds);
    void darken(float seconds, std::function<void()> done);
    void blackInterlude(std::function<void()> onBlack, std::function<void()> beforeLight);

    BOUND_NODE(fadeImg);
    BOUND_NODE(fDayObj);
    BOUND_NODE(fDayDayText);
    BOUND_NODE(fDayPlaceText);
    BOUND_NODE(fDayRemainLabelText);
    BOUND_NODE(fDayRemainText);
    BOUND_NODE(fDayRemainPill);
    BOUND_NODE(fDayOtherText);
    BOUND_NODE(fDayTitleBtn);
    BOUND_NODE(fDayGroundImg);
    BOUND_NODE(fDayIconImg);
    BOUND_PICTURES(dayGroundSps, 2);  // by day, by night
    BOUND_PICTURES(dayIconSps, 2);

private:
    void showSky(bool night);  // clear, ready to fade in
    // A one-second fade of a line to `to`.
    void fadeLine(Node* line, const Color& to);
};
