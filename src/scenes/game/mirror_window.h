// The detective's locked box: nine panes, each stepping through the palette on a tap.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "scenes/game/game_part.h"

struct MirrorWindow : GamePart {
    explicit MirrorWindow(GameMgr& g);
    static GameActions::Rows rows();  // mirror:UP, mirror:CLOSE, mirror:0..8
    // Palette index of each pane, left to right, top to bottom.
    static constexpr const char* ANSWER = "214365043";

    void resetMirror();
    void openMirror();
    void pushMirrorBtn(const std::string& btnName);

    BOUND_NODE(winMirrorObj);
    BOUND_NODE(mirror1Obj);
    BOUND_NODE(mirror2Obj);
    BOUND_NODES(mirrorImgs, 9);
    BOUND_NODES(mirrorMarkImgs, 9);  // the colour as a count of dots, hidden for clear glass
    BOUND_NODE(mirrorBtns);
    BOUND_NODE(winMirrorCloseBtn);
    const std::vector<Color> mirrorCls;  // the palette, 7 to 10 colours
    std::array<int, 9> mirrorArray{};

private:
    void showColourMark(int n);
};
