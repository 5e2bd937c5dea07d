// The map window: a book with the nine towns on one page and a town's detail on the other.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "scenes/game/game_part.h"

struct MapWindow;

// One town button of the map page. Nodes: "mapPlaceMgrArray[i]" (panel) with ".placeIconImg",
// ".placeNameText", ".placeNfText", ".placeGoImg" (the reachable ring) and ".placeBtn" (button,
// action "place:i").
class MapPlaceMgr : public BoundNodes {
public:
    MapPlaceMgr(MapWindow& map, int index, const std::string& prefix);

    MapWindow& map;
    const int pIndex;
    bool isUp = false, isDown = false, isLeft = false, isRight = false;
    int moveKbn = 0;  // 0 neither current nor reachable, 1 current town, 2 reachable neighbour
    BOUND_NODE(placeIconImg);
    BOUND_NODE(placeNameText);
    BOUND_NODE(placeNfText);
    BOUND_NODE(placeGoImg);
    BOUND_NODE(placeBtn);

    void setInit(const std::string& placeName, int kbn);
    void setInfo(bool isCurrent, bool isMove);
    void pushBtn();

private:
    std::shared_ptr<Sequence> seq;
};

struct MapWindow : GamePart {
    explicit MapWindow(GameMgr& g);
    static GameActions::Rows rows();  // MAP, MAP_CLOSE, MAP_BACK, MAP_MOVE, place:N

    // Colours every town button: the current one, its neighbours, the rest.
    void setMapInfo();
    void pushMapPlaceBtn(int index, int moveKbn);

    BOUND_NODE(winMapObj);
    BOUND_NODE(winMapBookImg);
    BOUND_NODE(winMapDetailNameText);
    BOUND_NODE(winMapDetailHuman1NameText);
    BOUND_NODE(winMapDetailHuman1InfoText);
    BOUND_NODE(winMapDetailHuman2NameText);
    BOUND_NODE(winMapDetailHuman2InfoText);
    BOUND_NODE(winMapDetailHuman3NameText);
    BOUND_NODE(winMapDetailHuman3InfoText);
    BOUND_NODE(winMapDetailMoveBtn);
    BOUND_NODE(winMapDetailMoveBtnText);
    BOUND_COLOR(CL_MAP_PLACE_NORMAL);
    BOUND_COLOR(CL_MAP_PLACE_CURRENT);
    BOUND_COLOR(CL_MAP_PLACE_MOVE);
    void close();

    std::vector<MapPlaceMgr> mapPlaceMgrArray;  // 9, with their links from "MAP_PLACE_LINKS"
    const int width = 3, height = 3;

private:
    void open();
    void askMove();
};
