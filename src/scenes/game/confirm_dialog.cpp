/*
 * Fills and shows one shared yes/no dialog, whose buttons pass the answer on to GameMgr.
 */
#include "scenes/game/confirm_dialog.h"

#include "engine/node.h"
#include "scenes/game/game_mgr.h"

GameActions::Rows ConfirmDialog::rows() {
    return {GameActions::on("CONFIRM_OK", [](GameMgr& g) { g.confirmOk(); }),
            GameActions::on("CONFIRM_CANCEL", [](GameMgr& g) { g.confirmCancel(); })};
}

void ConfirmDialog::open(const std::string& title, const std::string& body, CONFIRM_KBN kind) {
    winConfirmTitleText->text = title;
    winConfirmBodyText->text = body;
    confKbn = kind;
    // Clears a wait left by an earlier showVideoReady(false), so that call has to come after open,
    // not before.
    winConfirmBtnObj->shown = true;
    winConfirmMovieWaitObj->shown = false;
    winConfirmObj->shown = true;
}

// Only hides the dialog: confKbn stays readable afterwards, and a second close changes nothing.
void ConfirmDialog::close() { winConfirmObj->shown = false; }

void ConfirmDialog::showVideoReady(bool ready) {
    winConfirmBtnObj->shown = ready;
    winConfirmMovieWaitObj->shown = !ready;
}
