// The endings gallery: one row per held item, the count of reached endings with the share button it
// unlocks, and the liar's wanted poster. Filled once as the title starts; afterwards only a reveal
// (reveal_window.h) changes a row.
#pragma once
#include <string>
#include <vector>

#include "scenes/title/title_part.h"

// One row of the gallery. Nodes: "rowMgrArray[i]" (panel) with ".itemImg", ".titleNameText",
// ".itemText", ".clearObj" and ".rowBtnObj" (button, action "row:i").
class TitleRowMgr : public BoundNodes {
public:
    TitleRowMgr(TitleMgr& mgr, int index);
    static constexpr const char* ITEM_LABEL = "必要アイテム :";  // before the required item's name

    TitleMgr& mgr;
    BOUND_NODE(itemImg);
    BOUND_NODE(titleNameText);
    BOUND_NODE(itemText);
    BOUND_NODE(clearObj);
    BOUND_NODE(rowBtnObj);

    // kbn: 0 hidden, 1 reached, 2 revealed (its first hint is unlocked).
    void setInfo(int kbn, const std::string& itemName);
    // A reveal: the row's button goes and its item picture and label fade in from clear.
    void reveal(const std::string& picture, const std::string& label);
};

class TitleGallery : public TitlePart {
public:
    static constexpr int ROW_COUNT = 9;

    explicit TitleGallery(TitleMgr& t);
    static TitleActions::Rows rows();  // ENDING, ENDING_CLOSE, row:0 .. row:8

    // The rows, the reached count and the poster, from the save store.
    void fillGallery();
    void show(bool shown);
    // Closed and scrolled back to its top, as the title opens.
    void reset();

    BOUND_NODE(endingObj);
    BOUND_NODE(endingHeaderObj);
    BOUND_NODE(endingScrollObj);
    BOUND_NODE(rtEndingScroll);
    BOUND_NODE(clearCountText);
    BOUND_NODE(shareBtnObj);  // the share text says the endings are complete: offered only then
    BOUND_NODE(shareLockedObj);
    BOUND_NODE(eWantedImg);
    BOUND_NODE(eWantedTitleText);
    BOUND_NODE(eWantedNameText);
    BOUND_PICTURES(itemSps, ROW_COUNT);  // by item index
    BOUND_TEXT(lierFSp);
    BOUND_TEXT(lierNFSp);
    BOUND_TEXT(hatenaSp);
    std::vector<TitleRowMgr> rowMgrArray;
};
