// The speech panel and the talk it shows: each "next" moves to the following page of the held item's
// script. A page whose body is a command word starts its effect on the stage and the talk moves
// straight on; any other page is shown, the alien's lines typed out character by character, everyone
// else's faded in.
#pragma once
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/routine.h"
#include "scenes/ending/ending_part.h"

class SpeechPanel : public EndingPart {
public:
    explicit SpeechPanel(EndingMgr& e) : EndingPart(e) {}
    static EndingActions::Rows rows();  // NEXT, NEXT_NB, SKIP

    // At scene start: the box transparent, no name, no text, no buttons; the script of `itemName`,
    // typed at the player's text speed (data/text_speed.h).
    void reset(const std::string& itemName, int textSpeed);
    void messageNext(bool withClick);

    BOUND_NODE(serifMainObj);
    BOUND_NODE(serifBgImg);
    BOUND_NODE(serifNameText);
    BOUND_NODE(serifMessageText);
    BOUND_NODE(serifSkipBtnObj);
    BOUND_NODE(serifNextBtnObj);
    BOUND_NODE(itemFrameImg);
    BOUND_NODE(itemImg);
    std::vector<std::string> messageArray;
    std::vector<std::string> messInfo{"", ""};  // speaker digit, body
    int messageIndex = -1;
    bool isSkip = false;
    const Color clWa{1, 1, 1, 0};
    static constexpr float MESSAGE_SPEED = 0.1f;  // seconds a character at the normal text speed
    int textSpeed = 1;
    const std::vector<std::string> del2{"$$$"};

private:
    void closePanel();
    Routine messageAnime();
    void skipMessage();

    // Each text page gets a new number; a display routine stops once its page is no longer current.
    int pageSerial = 0;
};
