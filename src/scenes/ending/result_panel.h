// The result panel: the held item, this ending's title, whether it is new, how many endings are still
// missing, and the buttons (back to the title, the links, the share once every ending is reached).
#pragma once
#include "engine/routine.h"
#include "scenes/ending/ending_part.h"

class ResultPanel : public EndingPart {
public:
    explicit ResultPanel(EndingMgr& e) : EndingPart(e) {}
    static EndingActions::Rows rows();  // END_TITLE, END_REVIEW, END_APP, END_OTHER, END_TWEET

    // At scene start: marks this ending as reached and fills the hidden panel.
    void prepare();
    Routine lastAnime();  // the panel comes up, its texts fade in, its buttons come last; then its music
    bool isShown() const;
    Routine Share();

    BOUND_NODE(lastObj);
    BOUND_NODE(lItemFrameImg);
    BOUND_NODE(lItemImg);
    BOUND_NODE(lClearTitleText);
    BOUND_NODE(lClearText);
    BOUND_NODE(lClearRemainText);
    BOUND_NODE(lTweetBtn);
    BOUND_NODE(lBtnObj);
    // What this run's ending did to the clear record.
    bool isFirstClear = false;
    int remainCount = 0;

private:
    void updateClearInfo();
    void openLink(const char* settingKey);
};
