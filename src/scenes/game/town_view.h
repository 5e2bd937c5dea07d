// The town on screen: the header with the day and the held item, the town picture with its three
// people, and the message window of a conversation.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "scenes/game/game_part.h"

class RunState;

// Header and footer. The buttons on them open the windows that answer their actions.
struct HeaderBar : GamePart {
    explicit HeaderBar(GameMgr& g) : GamePart(g) {}

    void showHeldItem(const std::string& itemId, bool held);
    void showDay(const std::string& day, const std::string& remain);
    void showPlace(const std::string& place);
    // With every ending seen there is nothing left to hint at.
    void hideHintButton();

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
    // The scene's opening town by day, before the first day change.
    void startAt(int town);

    // The current town's people in a conversation with one of them, `person` 0..2.
    const std::string& pictureOf(int person) const;
    void hop(int person);                         // the one tapped answers the tap at once
    void dimOthers(int person, float seconds);    // the others fade back while they talk
    void settleTalker(int person);                // the one talking, dimmed behind the message window
    void restoreColors(float seconds);            // everyone back to the half day's tint
    // Story changes seen in the town picture.
    void showProposeFailed();
    void hideDateGirl();
    // The liar's stamp pops up over the one unmasked and goes again.
    void stampLiar(int person);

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
    BOUND_COLOR(CL_HUMAN_TAPPED);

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
    // A conversation opens: the first page is set while the box waits hidden behind the backdrop.
    void prepare(const std::string& speakerName, const std::string& firstPage, const std::string& picture);
    // The box comes up once the others have faded back; "liar!" only while an accusation is allowed.
    void reveal(bool withGirlfriend, bool canAccuse);
    void showPage(const std::string& text);
    void showGirlfriend();
    void hideAccuse();
    // Told of every page as the player sees it come up, with the name header above it.
    std::function<void(const std::string& header, const std::string& text)> onPageShown;
    // The talker's picture dimmed, as between conversations.
    void dimPicture();
    // The box goes as the conversation ends; the backdrop follows once the town has faded back.
    void close(bool withGirlfriend);
    void closeBackdrop();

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
