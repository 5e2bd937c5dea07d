// The day-change screen: the black fade layer and the day, town and days-left lines over it, with the
// button back to the title when the run has failed. The day change itself is GameMgr's flow.
#pragma once
#include "scenes/game/game_part.h"

struct DayScreen : GamePart {
    explicit DayScreen(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();

    // The screen as the scene opens: shown, texts clear, the first town named.
    void reset(const std::string& placeName);
    // The lines of a new half day, clear, before they fade in.
    void clearLines();
    // A one-second fade of a line to `to`.
    void fadeLine(Node* line, const Color& to);
    // On the last day the days-left number gives way to the landing-day label.
    void showLastDay();
    void fadeAllOut();

    BOUND_NODE(fadeImg);
    BOUND_NODE(fDayObj);
    BOUND_NODE(fDayDayText);
    BOUND_NODE(fDayPlaceText);
    BOUND_NODE(fDayRemainLabelText);
    BOUND_NODE(fDayRemainText);
    BOUND_NODE(fDayOtherText);
    BOUND_NODE(fDayTitleBtn);
};
