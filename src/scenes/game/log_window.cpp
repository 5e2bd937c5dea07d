/*
 * Shows a run of consecutive pages from the conversation under way and moves that view one page at
 * a time. Opening and scrolling both settle top_ first and then call showView, which redraws the
 * text and both arrows from it. A page added while the window is open appears only at the next
 * such redraw.
 */
#include "scenes/game/log_window.h"

#include "engine/node.h"
#include "scenes/game/game_mgr.h"

GameActions::Rows LogWindow::rows() {
    return {
        GameActions::on("LOG", [](GameMgr& g) { g.logWin.open(); }),
        GameActions::on("LOG_UP", [](GameMgr& g) { g.logWin.scroll(-1); }),
        GameActions::on("LOG_DOWN", [](GameMgr& g) { g.logWin.scroll(1); }),
        GameActions::on("LOG_CLOSE",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.logWin.winLogObj->shown = false;
                        }),
    };
}

// Stops at the end of the pages, so a short log or a first past the end gives less text or none.
std::string LogWindow::viewText(const std::vector<Page>& pages, size_t first, size_t count) {
    std::string text;
    for (size_t i = first; i < pages.size() && i < first + count; ++i) {
        if (!text.empty()) text += "\n\n";
        text += "<color=#1f7f79>" + pages[i].header + "</color>\n" + pages[i].text;
    }
    return text;
}

void LogWindow::open() {
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    // With nine pages lastTop is 5, so pages 5 to 8 show; with four or fewer it is 0.
    top_ = lastTop();
    showView();
    winLogObj->shown = true;
}

// One page earlier (-1) or later (+1), within the conversation so far.
void LogWindow::scroll(int step) {
    // Signed, because top_ is unsigned and a step back from 0 would wrap instead of turning
    // negative.
    const long to = static_cast<long>(top_) + step;
    if (to < 0 || to > static_cast<long>(lastTop())) return;
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    top_ = static_cast<size_t>(to);
    showView();
}

void LogWindow::showView() {
    logText->text = viewText(pages_, top_, PAGES_SHOWN);
    // Both arrows stand while the log runs longer than its box; the one at its end is dimmed.
    const bool runsLong = lastTop() > 0;
    logUpBtn->shown = logDownBtn->shown = runsLong;
    logUpBtn->color = top_ > 0 ? Colors::White : CL_BUTTON_OFF;
    logDownBtn->color = top_ < lastTop() ? Colors::White : CL_BUTTON_OFF;
}
