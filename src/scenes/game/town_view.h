// The town on screen: the header with the day and the held item, the town picture with its three
// people, and the message window of a conversation.
#pragma once
#include <string>
#include <vector>

#include "scenes/game/game_part.h"

class RunState;

// Header and footer. The buttons on them open the windows that answer their actions.
struct HeaderBar : GamePart {
    explicit HeaderBar(GameMgr& g) : GamePart(g) {}

    void showHeldItem(const std::string& itemId, bool held);

    BOUND_NODE(headerObj);
    BOUND_NODE(hDayText);
    BOUND_NODE(hPlaceText);
    BOUND_NODE(hRemainText);
    BOUND_NODE(footerObj);
    BOUND_NODE(itemFrameImg);
    BOUND_NODE(itemIconImg);
    BOUND_NODE(hintBtn);
};

// The town picture and its people, by day or night.
struct TownView : GamePart {
    explicit TownView(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // HUMAN1..3

    // Shows the town's people and picture for daytime or night and tints them to match.
    void rebuild(int town, bool isHiru, const RunState& run);

    BOUND_NODE(vMainObj);
    BOUND_NODE(vPlaceImg);
    BOUND_NODES(vPlaceHumanObjs, 9);
    BOUND_NODE(vHumanProposeImg);
    BOUND_NODE(vHumanDateGirlObj);
    BOUND_NODE(vHumanDateBoyObj);
    BOUND_NODES(vHumanImgs, 27);  // index 3 * town + person
    BOUND_NODE(lierFindImg);
    BOUND_TEXT(vHumanProposeFailSp);
    BOUND_PICTURES(bgHiruSps, 9);
    BOUND_PICTURES(bgYoruSps, 9);
    BOUND_COLOR(CL_BLACK_A);
    BOUND_COLOR(CL_WHITE_A);

    std::vector<Node*> vCurrentHumanImgs;  // the current town's three
    Color charaColor{0, 0, 0, 1};          // the people's tint in this half of the day
    Color charaColorA;                     // and while someone else is talking
};

// The message window of a conversation: the speaker's picture, name and page, "next" and "liar!".
struct MessageWindow : GamePart {
    explicit MessageWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // MESS_NEXT, MESS_NEXT_NB, LIER

    // Names who speaks: the townsperson's side of the talk (their picture, and the girlfriend's
    // beside it) is lit while they speak and dimmed while the player ("【あなた】") does.
    void showSpeaker(const std::string& name, bool townspersonSpeaks);
    void lightSpeaker(bool lit);

    BOUND_NODE(vWinMessHumanImg);
    BOUND_NODE(vWinMessHumanSubGirlImg);
    BOUND_NODE(vWinMessSubGirlFigureImg);  // her figure on her own stage
    BOUND_NODE(vWinMessageBackImg);
    BOUND_NODE(vWinMessageObj);
    BOUND_NODE(vWinMessNameText);
    BOUND_NODE(vWinMessMessageText);
    BOUND_NODE(vWinMessLierBtn);
    BOUND_NODE(vWinMessNextBtn);
    BOUND_COLOR(CL_HUMAN_ACTIVE);
    BOUND_COLOR(CL_HUMAN_ACTIVE_A);
};
