// The map window: the nine town buttons and their colour pulse, and the town detail page with the
// button that asks to move there (or rest, in the current town).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/const.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"

namespace {

// The map book shows its map page at +280 and the detail page at -280.
constexpr float kBookMapX = 280;
constexpr float kBookDetailX = -280;
constexpr float kBookTurnSeconds = 0.3f;
// One way only: a full pulse, to the highlight colour and back, takes two seconds.
constexpr float kPulseSeconds = 1;

// Guards every index that is computed or passed in before it is used on the nine-town arrays.
bool isPlace(int index) { return index >= 0 && index < Const::PLACE_COUNT; }

}  // namespace

// --- MapPlaceMgr: one town button ---

MapPlaceMgr::MapPlaceMgr(MapWindow& m, int index, const std::string& prefix)
    : BoundNodes(m.g.scene, prefix), map(m), pIndex(index) {}

// The icon and the unknown-town label exclude each other: a kbn of 1 shows the icon, any other
// value the label.
void MapPlaceMgr::setInit(const std::string& placeName, int kbn) {
    placeNameText->text = placeName;
    placeIconImg->shown = kbn == 1;
    placeNfText->shown = kbn != 1;
}

void MapPlaceMgr::setInfo(bool isCurrent, bool isMove) {
    if (seq) seq->kill();
    seq = map.g.scene.tweens.sequence();

    const Color normal = map.CL_MAP_PLACE_NORMAL;
    placeIconImg->color = normal;
    placeNameText->color = normal;
    placeNfText->color = normal;
    // Colour alone is a weak cue on a small screen: a glowing ring says "you can go here" at a glance.
    placeGoImg->shown = isMove && !isCurrent;
    placeGoImg->color = map.CL_MAP_PLACE_MOVE;

    if (isCurrent) {
        // The player stands here, so the town is known whatever the record said at scene start.
        placeIconImg->shown = true;
        placeNfText->shown = false;
        moveKbn = 1;
        const Color current = map.CL_MAP_PLACE_CURRENT;
        seq->append(Tweener::color(placeIconImg, current, kPulseSeconds))
            .join(Tweener::color(placeNameText, current, kPulseSeconds))
            .append(Tweener::color(placeIconImg, normal, kPulseSeconds))
            .join(Tweener::color(placeNameText, normal, kPulseSeconds))
            .setLoops(-1);
    } else if (isMove) {
        // The unknown-town label pulses too: a neighbour never visited must still look reachable.
        moveKbn = 2;
        const Color move = map.CL_MAP_PLACE_MOVE;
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

void MapPlaceMgr::pushBtn() { map.pushMapPlaceBtn(pIndex, moveKbn); }

// --- MapWindow ---

MapWindow::MapWindow(GameMgr& mgr) : GamePart(mgr) {
    const Scene& s = g.scene;
    // A setting that is absent becomes an empty array, which fails the size check below and so
    // gives the same error as a list of the wrong length.
    const nlohmann::json& links = s.settings().value("MAP_PLACE_LINKS", nlohmann::json::array());
    if (!links.is_array() || links.size() != Const::PLACE_COUNT)
        throw SceneError(s.file.string() + ": setting \"MAP_PLACE_LINKS\" must list nine [up, down, left, right]");
    // Room for all nine is taken up front, so adding a button never moves those already built.
    mapPlaceMgrArray.reserve(Const::PLACE_COUNT);
    for (int i = 0; i < Const::PLACE_COUNT; ++i) {
        // The prefix carries the index, so each button binds its own set of nodes under the same
        // field names.
        MapPlaceMgr& m =
            mapPlaceMgrArray.emplace_back(*this, i, "mapPlaceMgrArray[" + std::to_string(i) + "].");
        const auto& f = links[static_cast<size_t>(i)];
        // Checked before the reads below, so a bad entry is reported with the scene file and its
        // number instead of a bare JSON type error.
        if (!f.is_array() || f.size() != 4 || !f[0].is_boolean() || !f[1].is_boolean() || !f[2].is_boolean() ||
            !f[3].is_boolean())
            throw SceneError(s.file.string() + ": setting \"MAP_PLACE_LINKS\" entry " + std::to_string(i) +
                             " must be [up, down, left, right]");
        m.isUp = f[0].get<bool>();
        m.isDown = f[1].get<bool>();
        m.isLeft = f[2].get<bool>();
        m.isRight = f[3].get<bool>();
    }
}

GameActions::Rows MapWindow::rows() {
    return {
        GameActions::on("MAP", [](GameMgr& g) { g.mapWin.open(); }),
        GameActions::on("MAP_CLOSE",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_MAP);
                            g.mapWin.close();
                        }),
        GameActions::on("MAP_BACK",
                        [](GameMgr& g) {
                            Node* book = g.mapWin.winMapBookImg;
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.seqOf(book)->append(Tweener::move(book, {kBookMapX, book->pos.y}, kBookTurnSeconds));
                        }),
        GameActions::on("MAP_MOVE", [](GameMgr& g) { g.mapWin.askMove(); }),
        GameActions::onEach("place:", numberWords(Const::PLACE_COUNT),
                            [](GameMgr& g, const std::string& n) {
                                g.mapWin.mapPlaceMgrArray[static_cast<size_t>(n[0] - '0')].pushBtn();
                            }),
    };
}

void MapWindow::open() {
    g.soundMgr.playSE(SoundMgr::GAME_MAP);
    // The book may have been left on the detail page, so it is put back on the map page at once,
    // without a turn.
    winMapBookImg->pos = {kBookMapX, winMapBookImg->pos.y};
    winMapObj->shown = true;
}

void MapWindow::close() { winMapObj->shown = false; }

void MapWindow::askMove() {
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    // Set by the last town tapped, whose detail page holds the move button.
    const int sel = g.selPlaceIndex;
    std::string body;
    if (sel == g.currentPlaceIndex) body = "休憩しますか？\n（半日消費）";
    else if (g.placeIndexArray[static_cast<size_t>(sel)] != 0)
        body = Const::retPlaceName(sel) + "へ移動しますか？\n（1日消費）";
    else body = "？？？へ移動しますか？\n（1日消費）";
    // Resting and travelling share one kind; only the text tells them apart. Nothing changes until
    // confirmOk starts the move.
    g.confirm.open("移動確認", body, CONFIRM_KBN::MOVE);
}

// Every town is cleared first, so neighbours of the town just left stop pulsing and lose their
// move button. The current town and its neighbours are then marked on top, which means this must
// run again whenever currentPlaceIndex changes.
void MapWindow::setMapInfo() {
    for (auto& place : mapPlaceMgrArray) place.setInfo(false, false);
    const int here = g.currentPlaceIndex;
    if (!isPlace(here)) return;

    MapPlaceMgr& current = mapPlaceMgrArray[static_cast<size_t>(here)];
    // The second argument has no effect here, as setInfo tests for the current town first.
    current.setInfo(true, true);

    // The flags come from the scene file; an edge town whose flags were set wrongly must not reach
    // past the grid.
    auto reachable = [this](bool exists, int index) {
        if (exists && isPlace(index)) mapPlaceMgrArray[static_cast<size_t>(index)].setInfo(false, true);
    };
    // Towns are numbered row by row, so a step up or down is a whole row and a step sideways is
    // one. From town 0, left gives -1 and is dropped, but from town 3 it gives 2, a valid index,
    // so only the flags can say whether two towns are joined.
    reachable(current.isUp, here - width);
    reachable(current.isDown, here + width);
    reachable(current.isLeft, here - 1);
    reachable(current.isRight, here + 1);
}

// Fills the detail page and turns the book to it. The choice is kept in selPlaceIndex for askMove,
// which runs on a later tap.
void MapWindow::pushMapPlaceBtn(int index, int moveKbn) {
    if (!isPlace(index)) return;
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    g.selPlaceIndex = index;

    Node* const nameTexts[] = {winMapDetailHuman1NameText, winMapDetailHuman2NameText, winMapDetailHuman3NameText};
    Node* const infoTexts[] = {winMapDetailHuman1InfoText, winMapDetailHuman2InfoText, winMapDetailHuman3InfoText};
    // Until a town is known, its name and its people stay masked, even when it can be reached.
    const bool known = g.placeIndexArray[static_cast<size_t>(index)] != 0;
    winMapDetailNameText->text = known ? "街名：" + Const::retPlaceName(index) : "街名：？？？？？";
    for (int k = 0; k < Const::HUMAN_COUNT; ++k) {
        nameTexts[k]->text = known ? "・" + Const::retHumanName(index, k) : "・？？？？？";
        infoTexts[k]->text = known ? Const::retHumanInfo(index, k) : "";
    }

    // Any town can be looked up; only the current town and its neighbours can be travelled to.
    if (moveKbn != 0) {
        // Both nonzero states offer the button; the label tells resting here from moving on.
        winMapDetailMoveBtnText->text = index == g.currentPlaceIndex ? "休憩する" : "移動する";
        winMapDetailMoveBtn->shown = true;
    } else {
        winMapDetailMoveBtn->shown = false;
    }

    // Sideways only: the height is kept from the book's present position. Any turn still running
    // is stopped first.
    seqOf(winMapBookImg)->append(Tweener::move(winMapBookImg, {kBookDetailX, winMapBookImg->pos.y}, kBookTurnSeconds));
}
