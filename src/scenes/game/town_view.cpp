// The header, the town picture with its people, and the message window.
#include "scenes/game/town_view.h"

#include <algorithm>

#include "data/const.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"

// An item that is not held, or one whose index comes back negative, only hides the icon. The
// picture is left as it was, and the index is tested before it reaches g.itemSprites.
void HeaderBar::showHeldItem(const std::string& itemId, bool held) {
    const int index = Const::retItemIndex(itemId);
    if (held && index >= 0) itemIconImg->picture = g.itemSprites[static_cast<size_t>(index)];
    itemIconImg->shown = held && index >= 0;
}

void HeaderBar::showDay(const std::string& day, const std::string& remain) {
    hDayText->text = day;
    hRemainText->text = remain;
}

void HeaderBar::showPlace(const std::string& place) { hPlaceText->text = place; }

void HeaderBar::hideHintButton() { hintBtn->shown = false; }

GameActions::Rows TownView::rows() {
    // The words count from 1 while people count from 0, so "HUMAN2" arrives as n = "2" and becomes
    // person 1. Only the first character is read, which holds for single digits.
    return {GameActions::onEach("HUMAN", numberWords(Const::HUMAN_COUNT, 1),
                                [](GameMgr& g, const std::string& n) { g.pushHuman(n[0] - '1'); })};
}

// A town outside the range leaves every people group hidden, vCurrentHumanImgs empty and the old
// picture in place.
void TownView::rebuild(int t, bool isHiru, const RunState& run) {
    for (size_t i = 0; i < vPlaceHumanObjs.size(); ++i) vPlaceHumanObjs[i]->shown = static_cast<int>(i) == t;
    // The position in this list is the person number that hop, dimOthers, settleTalker and
    // stampLiar receive, so the order of filling matters.
    vCurrentHumanImgs.clear();
    for (int k = 0; k < Const::HUMAN_COUNT; ++k) {
        // Three people per town: town 4 takes pictures 12, 13 and 14. A negative town gives a
        // meaningless value here, which the t >= 0 test below keeps from being used.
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
        // Unlike the girl, the boy depends on no story flag: every night rebuild of town 8 shows
        // him, and the daytime one hides him again.
        if (t == 8) vHumanDateBoyObj->shown = true;
    }

    // The tint comes last because the branches above choose it. Only the current town's people get
    // it; those of another town are tinted when that town is rebuilt.
    for (Node* human : vCurrentHumanImgs) human->color = charaColor;
}

// Nothing is checked here, unlike in rebuild: t must be 0..8. The tints are only stored for later
// fades, while the pictures' own colours and the date figures stay as they are.
void TownView::startAt(int t) {
    for (int j = 0; j < 9; ++j) vPlaceHumanObjs[static_cast<size_t>(j)]->shown = j == t;
    vPlaceImg->picture = bgHiruSps[static_cast<size_t>(t)];
    // Town 2 takes pictures 6, 7 and 8, the same layout rebuild uses.
    vCurrentHumanImgs.assign(vHumanImgs.begin() + t * 3, vHumanImgs.begin() + t * 3 + 3);
    charaColor = Colors::Black;
    charaColorA = CL_BLACK_A;
}

// The person must be in the current list, which is empty after a rebuild with a town out of range.
const std::string& TownView::pictureOf(int person) const {
    return vCurrentHumanImgs[static_cast<size_t>(person)]->picture;
}

void TownView::hop(int person) {
    Node* tapped = vCurrentHumanImgs[static_cast<size_t>(person)];
    // The hop returns to the figure's own scale rather than to 1, so figures of different sizes
    // keep them.
    const Vec2 size = tapped->scale;
    // Lit in the tap colour at once, through the hop, then back to the half day's tint: a silhouette
    // answers a finger plainly, whatever its colour.
    tapped->color = CL_HUMAN_TAPPED;
    // The steps follow one another: 0.1 s up to 108 %, 0.2 s back, then 0.4 s of colour, 0.7 s in
    // all.
    seqOf(tapped)
        ->append(Tweener::scale(tapped, {size.x * 1.08f, size.y * 1.08f}, 0.1f))
        .append(Tweener::scale(tapped, size, 0.2f, Ease::OutBack))
        .append(Tweener::color(tapped, charaColor, 0.4f));
}

void TownView::dimOthers(int person, float seconds) {
    for (size_t i = 0; i < vCurrentHumanImgs.size(); ++i) {
        // With person 1 talking, 0 and 2 fade. A negative person matches nobody, so everyone would
        // fade.
        if (i == static_cast<size_t>(person)) continue;
        seqOf(vCurrentHumanImgs[i])->append(Tweener::color(vCurrentHumanImgs[i], charaColorA, seconds));
    }
}

void TownView::settleTalker(int person) {
    Node* talker = vCurrentHumanImgs[static_cast<size_t>(person)];
    // A hop still running ends by fading to charaColor and would undo the dimming set below, so it
    // is stopped first.
    g.scene.tweens.killTweensOf(talker);
    talker->color = charaColorA;
}

void TownView::restoreColors(float seconds) {
    // The talker is included, so this undoes both dimOthers and settleTalker.
    for (Node* n : vCurrentHumanImgs) seqOf(n)->append(Tweener::color(n, charaColor, seconds));
}

void TownView::showProposeFailed() { vHumanProposeImg->picture = vHumanProposeFailSp; }

// A later night rebuild decides again whether she is shown, so DATA_DATE_GIRL must be 1 for her to
// stay away from town 5.
void TownView::hideDateGirl() { vHumanDateGirlObj->shown = false; }

void TownView::stampLiar(int person) {
    // The stamp lands on the one unmasked, kept whole on the screen.
    if (person >= 0 && person < static_cast<int>(vCurrentHumanImgs.size())) {
        const float x = worldXform(*vCurrentHumanImgs[static_cast<size_t>(person)]).centre.x;
        // The centre may move this far to either side: a stamp 200 wide leaves 220, so a person at
        // 290 gets the stamp at 220. Without a valid person the stamp keeps its last x.
        const float room = 320 - lierFindImg->size.x * 0.5f;
        lierFindImg->pos.x = std::clamp(x, -room, room);
    }
    // The previous stamp shrank to nothing, so the starting scale is set anew before it shows.
    lierFindImg->scale = {0.3f, 0.3f};
    lierFindImg->shown = true;
    // About 3 s in all: 0.5 s growing, 2 s standing, 0.5 s shrinking. The node is hidden only
    // after that.
    seqOf(lierFindImg)
        ->append(Tweener::scale(lierFindImg, {1, 1}, 0.5f, Ease::OutBack))
        .appendInterval(2.0f)
        .append(Tweener::scale(lierFindImg, {0, 0}, 0.5f, Ease::InBack))
        .appendCallback([this] { lierFindImg->shown = false; });
}

void MessageWindow::showSpeaker(const std::string& name, bool townspersonSpeaks) {
    // The name is ignored while the player speaks. showPage hands this header on to onPageShown,
    // so the speaker has to be set before the page.
    vWinMessNameText->text = townspersonSpeaks ? "【" + name + "】" : "【あなた】";
    lightSpeaker(townspersonSpeaks);
}

void MessageWindow::lightSpeaker(bool lit) {
    // Both figures are tinted even while the girlfriend is hidden, so she appears in the right
    // light when showGirlfriend brings her in.
    for (Node* figure : {vWinMessHumanImg, vWinMessSubGirlFigureImg}) figure->color = lit ? CL_HUMAN_ACTIVE : CL_HUMAN_ACTIVE_A;
}

void MessageWindow::prepare(const std::string& speakerName, const std::string& firstPage,
                            const std::string& picture) {
    vWinMessageBackImg->shown = true;
    vWinMessNameText->text = "【" + speakerName + "】";
    vWinMessMessageText->text = firstPage;
    vWinMessHumanImg->picture = picture;
    // onPageShown is not called yet, since the player can't see the page; reveal reports it.
    for (Node* n : {vWinMessageObj, vWinMessNameText, vWinMessMessageText, vWinMessNextBtn}) n->shown = false;
}

void MessageWindow::reveal(bool withGirlfriend, bool canAccuse) {
    // This only ever shows her; close(true) takes her away again.
    if (withGirlfriend) vWinMessHumanSubGirlImg->shown = true;
    lightSpeaker(true);
    for (Node* n : {vWinMessageObj, vWinMessNameText, vWinMessMessageText, vWinMessNextBtn}) n->shown = true;
    vWinMessLierBtn->shown = canAccuse;
    // The listener is optional, and calling an empty std::function would throw. The texts are the
    // ones prepare set.
    if (onPageShown) onPageShown(vWinMessNameText->text, vWinMessMessageText->text);
}

void MessageWindow::showPage(const std::string& text) {
    vWinMessMessageText->text = text;
    if (onPageShown) onPageShown(vWinMessNameText->text, text);
}

void MessageWindow::showGirlfriend() { vWinMessHumanSubGirlImg->shown = true; }

void MessageWindow::hideAccuse() { vWinMessLierBtn->shown = false; }

void MessageWindow::dimPicture() { vWinMessHumanImg->color = CL_HUMAN_ACTIVE_A; }

void MessageWindow::close(bool withGirlfriend) {
    // Hiding the box's parent is enough here; prepare hides the single parts again before the next
    // conversation.
    vWinMessageObj->shown = false;
    dimPicture();
    if (withGirlfriend) vWinMessHumanSubGirlImg->shown = false;
}

void MessageWindow::closeBackdrop() { vWinMessageBackImg->shown = false; }

GameActions::Rows MessageWindow::rows() {
    return {GameActions::on("MESS_NEXT", [](GameMgr& g) { g.messageNext(true); }),
            GameActions::on("MESS_NEXT_NB", [](GameMgr& g) { g.messageNext(false); }),
            GameActions::on("LIER", [](GameMgr& g) { g.lierPrompt(); })};
}
