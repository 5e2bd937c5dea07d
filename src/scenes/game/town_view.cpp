// The header, the town picture with its people, and the message window.
#include "scenes/game/town_view.h"

#include "data/const.h"
#include "scenes/game/game_mgr.h"

// An unknown id gives a negative index, which must be tested before the cast to size_t. In that
// case, or when nothing is held, the icon is hidden and keeps its last picture.
void HeaderBar::showHeldItem(const std::string& itemId, bool held) {
    const int index = Const::retItemIndex(itemId);
    if (held && index >= 0) itemIconImg->picture = g.itemSprites[static_cast<size_t>(index)];
    itemIconImg->shown = held && index >= 0;
}

GameActions::Rows TownView::rows() {
    // The words run from 1 but people are counted from 0, so "1" becomes person 0. Only the first
    // character is read, which holds for single digits.
    return {GameActions::onEach("HUMAN", numberWords(Const::HUMAN_COUNT, 1),
                                [](GameMgr& g, const std::string& n) { g.pushHuman(n[0] - '1'); })};
}

// A town outside the range hides every group of people, empties vCurrentHumanImgs and leaves the
// last picture in place.
void TownView::rebuild(int t, bool isHiru, const RunState& run) {
    for (size_t i = 0; i < vPlaceHumanObjs.size(); ++i) vPlaceHumanObjs[i]->shown = static_cast<int>(i) == t;
    vCurrentHumanImgs.clear();
    for (int k = 0; k < Const::HUMAN_COUNT; ++k) {
        // With three people to a town, person 2 of town 5 is at 3 * 5 + 2 = 17.
        const size_t at = static_cast<size_t>(Const::HUMAN_COUNT * t + k);
        if (t >= 0 && at < vHumanImgs.size()) vCurrentHumanImgs.push_back(vHumanImgs[at]);
    }
    const bool inTown = t >= 0 && t < Const::PLACE_COUNT;

    if (isHiru) {
        if (inTown) vPlaceImg->picture = bgHiruSps[static_cast<size_t>(t)];
        charaColor = Colors::Black;
        charaColorA = CL_BLACK_A;
        // The date figures belong to the night.
        if (t == 8) {
            vHumanDateBoyObj->shown = false;
        } else if (t == 5) {
            vHumanDateGirlObj->shown = false;
        }
    } else {
        if (inTown) vPlaceImg->picture = bgYoruSps[static_cast<size_t>(t)];
        charaColor = Colors::White;
        charaColorA = CL_WHITE_A;
        // Once the suitor's crush has agreed to the date she is no longer out at night in town 5.
        vHumanDateGirlObj->shown = !(t == 5 && run.flg("DATA_DATE_GIRL") == 1);
        if (t == 8) vHumanDateBoyObj->shown = true;
    }

    // Runs last because it needs both this town's list and the tint chosen above.
    for (Node* human : vCurrentHumanImgs) human->color = charaColor;
}

void MessageWindow::showSpeaker(const std::string& name, bool townspersonSpeaks) {
    // While the player speaks, name is ignored.
    vWinMessNameText->text = townspersonSpeaks ? "【" + name + "】" : "【あなた】";
    lightSpeaker(townspersonSpeaks);
}

// Tints both figures together and leaves the name alone, so the light can change without a new
// speaker line.
void MessageWindow::lightSpeaker(bool lit) {
    for (Node* figure : {vWinMessHumanImg, vWinMessSubGirlFigureImg}) figure->color = lit ? CL_HUMAN_ACTIVE : CL_HUMAN_ACTIVE_A;
}

GameActions::Rows MessageWindow::rows() {
    return {GameActions::on("MESS_NEXT", [](GameMgr& g) { g.messageNext(true); }),
            GameActions::on("MESS_NEXT_NB", [](GameMgr& g) { g.messageNext(false); }),
            GameActions::on("LIER", [](GameMgr& g) { g.lierPrompt(); })};
}
