#include "scenes/game/quit_window.h"

#include "engine/node.h"
#include "scenes/game/game_mgr.h"

GameActions::Rows QuitWindow::rows() {
    return {GameActions::on("QUIT_OK", [](GameMgr& g) { g.ctx.app.quit(); }),
            GameActions::on("QUIT_CANCEL",
                            [](GameMgr& g) {
                                g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                                g.quitWin.winQuitObj->shown = false;
                            })};
}

bool QuitWindow::holdClose() {
    // Asked already, or the run is over (the failed run's message waits only for the way back).
    if (winQuitObj->shown || g.runFailed) return false;
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    winQuitObj->shown = true;
    return true;
}
