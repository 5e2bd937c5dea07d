// The map window: the nine town buttons and their colour pulse, the town detail page, and the move
// routine that spends a day (or half a day resting) and hands over to the day change.

#include <string>
#include <vector>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "scenes/game/game_mgr.h"

namespace {

// The map book shows its map page at +280 and the detail page at -280.
constexpr float kBookDetailX = -280;
constexpr float kBookTurnSeconds = 0.3f;
constexpr float kPulseSeconds = 1;

bool isPlace(int index) { return index >= 0 && index < Const::PLACE_COUNT; }

}  // namespace

// --- MapPlaceMgr: one town button ---

void MapPlaceMgr::setInit(const std::string& placeName, int kbn) {
    placeNameText->setText(placeName);
    placeIconImg->setShown(kbn == 1);
    placeNfText->setShown(kbn != 1);
}

void MapPlaceMgr::setInfo(bool isCurrent, bool isMove) {
    if (seq) seq->kill();
    seq = mgr->scene.tweens.sequence();

    const Color normal = mgr->CL_MAP_PLACE_NORMAL;
    placeIconImg->setColor(normal);
    placeNameText->setColor(normal);
    placeNfText->setColor(normal);

    if (isCurrent) {
        // The player stands here, so the town is known whatever the record said at scene start.
        placeIconImg->setShown(true);
        placeNfText->setShown(false);
        moveKbn = 1;
        const Color current = mgr->CL_MAP_PLACE_CURRENT;
        seq->append(Tweener::color(placeIconImg, current, kPulseSeconds))
            .join(Tweener::color(placeNameText, current, kPulseSeconds))
            .append(Tweener::color(placeIconImg, normal, kPulseSeconds))
            .join(Tweener::color(placeNameText, normal, kPulseSeconds))
            .setLoops(-1);
    } else if (isMove) {
        // The unknown-town label pulses too: a neighbour never visited must still look reachable.
        moveKbn = 2;
        const Color move = mgr->CL_MAP_PLACE_MOVE;
        seq->append(Tweener::color(placeIconImg, move, kPulseSeconds))
            .join(Tweener::color(placeNameText, move, kPulseSeconds))
            .join(Tweener::color(placeNfText, move, kPulseSeconds))
            .append(Tweener::color(placeIconImg, normal, kPulseSeconds))
            .join(Tweener::color(placeNameText, normal, kPulseSeconds))
            .join(Tweener::color(placeNfText, normal, kPulseSeconds))
            .setLoops(-1);
    } else {
        moveKbn = 0;
    }
}

void MapPlaceMgr::pushBtn() {
    if (mgr) mgr->pushMapPlaceBtn(pIndex, moveKbn);
}

// --- GameMgr: the map's part ---

void GameMgr::setMapInfo() {
    for (auto& place : mapPlaceMgrArray) place.setInfo(false, false);
    if (!isPlace(currentPlaceIndex)) return;

    MapPlaceMgr& here = mapPlaceMgrArray[currentPlaceIndex];
    here.setInfo(true, true);

    // The flags come from the scene file; an edge town whose flags were set wrongly must not reach
    // past the grid.
    auto reachable = [this](bool exists, int index) {
        if (exists && isPlace(index)) mapPlaceMgrArray[index].setInfo(false, true);
    };
    reachable(here.isUp, currentPlaceIndex - width);
    reachable(here.isDown, currentPlaceIndex + width);
    reachable(here.isLeft, currentPlaceIndex - 1);
    reachable(here.isRight, currentPlaceIndex + 1);
}

void GameMgr::pushMapPlaceBtn(int index, int moveKbn) {
    if (!isPlace(index)) return;
    soundMgr.playSE(SoundMgr::GAME_CLICK);
    selPlaceIndex = index;

    Node* const nameTexts[] = {winMapDetailHuman1NameText, winMapDetailHuman2NameText, winMapDetailHuman3NameText};
    Node* const infoTexts[] = {winMapDetailHuman1InfoText, winMapDetailHuman2InfoText, winMapDetailHuman3InfoText};
    const bool known = placeIndexArray[index] != 0;
    winMapDetailNameText->setText(known ? "街名：" + Const::retPlaceName(index) : "街名：？？？？？");
    for (int k = 0; k < Const::HUMAN_COUNT; ++k) {
        nameTexts[k]->setText(known ? "・" + Const::retHumanName(index, k) : "・？？？？？");
        infoTexts[k]->setText(known ? Const::retHumanInfo(index, k) : "");
    }

    // Any town can be looked up; only the current town and its neighbours can be travelled to.
    if (moveKbn != 0) {
        winMapDetailMoveBtnText->setText(index == currentPlaceIndex ? "休憩する" : "移動する");
        winMapDetailMoveBtn->setShown(true);
    } else {
        winMapDetailMoveBtn->setShown(false);
    }

    seqOf(winMapBookImg)->append(Tweener::move(winMapBookImg, {kBookDetailX, winMapBookImg->pos.y}, kBookTurnSeconds));
}

Routine GameMgr::moveAnime() {
    fadeImg->setColor({0, 0, 0, 0});
    fadeImg->setShown(true);
    seqOf(fadeImg)->append(Tweener::color(fadeImg, {0, 0, 0, 1}, 1.0f));
    co_await wait(1);

    // Travelling costs a whole day and keeps the half; resting costs half a day.
    if (selPlaceIndex != currentPlaceIndex) {
        ++dayCount;
    } else if (isHiru) {
        isHiru = false;
    } else {
        isHiru = true;
        ++dayCount;
    }

    if (isPlace(selPlaceIndex)) {
        placeIndexArray[selPlaceIndex] = 1;
        const std::vector<int> known(placeIndexArray.begin(), placeIndexArray.end());
        ctx.platform.store().setString(SaveKeys::DATA_PLACE_INDEX, Records::joinInts(known));
        currentPlaceIndex = selPlaceIndex;
    }
    setMapInfo();

    winMapObj->setShown(false);
    winConfirmObj->setShown(false);
    fDayObj->setShown(true);
    scene.routines.start(fadeDayAnime());
}
