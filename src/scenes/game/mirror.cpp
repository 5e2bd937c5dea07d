// The detective's locked box: nine panes, each stepping through the palette on a tap. The colours
// the towns' names and white shapes point to open it, and the conversation goes on.
#include "scenes/game/mirror_window.h"

#include "engine/node.h"
#include "scenes/game/game_mgr.h"

namespace {

constexpr int PANE_COUNT = 9;
// The open box stays on screen this long before the detective speaks again.
constexpr float SOLVED_SECONDS = 1.5f;

}  // namespace

MirrorWindow::MirrorWindow(GameMgr& mgr) : GamePart(mgr), mirrorCls(g.scene.colorList("mirrorCls")) {
    if (mirrorCls.size() < 7 || mirrorCls.size() > 10)
        throw SceneError(g.scene.file.string() + ": setting \"mirrorCls\" needs 7 to 10 colours");
}

// A colour-blind player reads the pane's colour as a count of dots, the count on the flags of that colour.
void MirrorWindow::showColourMark(int n) {
    const int colour = mirrorArray[static_cast<size_t>(n)];
    mirrorMarkImgs[n]->shown = colour > 0;
    if (colour > 0) mirrorMarkImgs[n]->picture = "ui/colour_mark_" + std::to_string(colour) + ".svg";
}

GameActions::Rows MirrorWindow::rows() {
    std::vector<std::string> words{"UP", "CLOSE"};
    for (std::string& n : numberWords(PANE_COUNT)) words.push_back(std::move(n));
    return {GameActions::onEach("mirror:", std::move(words),
                                [](GameMgr& g, const std::string& word) { g.mirrorWin.pushMirrorBtn(word); })};
}

void MirrorWindow::resetMirror() {
    mirror1Obj->shown = true;
    mirror2Obj->shown = false;
    if (!mirrorCls.empty()) {
        for (Node* img : mirrorImgs) img->color = mirrorCls[0];
    }
    mirrorArray.fill(0);
    for (int n = 0; n < PANE_COUNT; ++n) showColourMark(n);
}

void MirrorWindow::openMirror() {
    // The panes keep whatever the player left them at during this visit.
    g.soundMgr.playSE(SoundMgr::GAME_MESSAGE);
    mirror1Obj->shown = true;
    mirror2Obj->shown = false;
    winMirrorCloseBtn->shown = true;
    winMirrorObj->shown = true;
}

void MirrorWindow::pushMirrorBtn(const std::string& btnName) {
    if (btnName == "UP") {
        g.soundMgr.playSE(SoundMgr::GAME_MESSAGE);
        mirror1Obj->shown = false;
        mirror2Obj->shown = true;
        return;
    }
    if (btnName == "CLOSE") {
        // Giving up ends the talk; the box and its mirror wait for another visit.
        g.soundMgr.playSE(SoundMgr::GAME_CLICK);
        winMirrorObj->shown = false;
        g.scene.routines.start(g.conversationBack());
        return;
    }
    int n = numberWordIndex(btnName, PANE_COUNT);
    if (n < 0 || mirrorCls.empty()) return;

    mirrorArray[n] = (mirrorArray[n] + 1) % static_cast<int>(mirrorCls.size());
    mirrorImgs[n]->color = mirrorCls[mirrorArray[n]];
    showColourMark(n);

    std::string code;
    for (int v : mirrorArray) code += std::to_string(v);
    if (code != ANSWER) {
        g.soundMgr.playSE(SoundMgr::GAME_MIRROR_INPUT);
        return;
    }

    g.soundMgr.playSE(SoundMgr::GAME_MIRROR_CORRECT);
    mirrorBtns->shown = false;
    // Solved is solved: the box stays open until the talk goes on to the hand-over.
    winMirrorCloseBtn->shown = false;
    g.updateFlg("DATA_MIRROR", 1);
    auto seq = g.scene.tweens.sequence();
    seq->appendInterval(SOLVED_SECONDS).appendCallback([this] {
        winMirrorObj->shown = false;
        g.messageNext(true);
    });
}
