/*
 * Answers the menu's buttons and keeps its labels in step with settings that live elsewhere: the
 * sound setting in soundMgr, the text speed in the platform's store. The window holds no copy of
 * either, so each show method reads the current value and has to run again after a change. Leaving
 * for the title, the rules pages and quitting are handed on to other windows.
 */
#include "scenes/game/menu_window.h"

#include "data/text_speed.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"

GameActions::Rows MenuWindow::rows() {
    return {
        GameActions::on("MENU",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.menu.winMenuObj->shown = true;
                        }),
        GameActions::on("MENU_CLOSE",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.menu.winMenuObj->shown = false;
                        }),
        GameActions::on("MENU_SOUND",
                        [](GameMgr& g) {
                            // The setting changes before the picture is redrawn and the click is
                            // played, so both follow the new state.
                            g.soundMgr.setSoundKbn();
                            g.menu.showSound();
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);  // silent when sound is off now
                        }),
        GameActions::on("TEXT_SPEED",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            // The label is read back from this same store, so it is refreshed
                            // after the cycle.
                            TextSpeed::cycle(g.ctx.platform.store());
                            g.menu.showTextSpeed();
                        }),
        GameActions::on("MENU_TITLE",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            // Nothing is left yet: this only asks, and the TITLE kind tells the
                            // question apart from others such as MOVE and LIER.
                            g.confirm.open("タイトルに戻りますか？",
                                           "アイテムは破棄され、また初日からになりますがよろしいですか？",
                                           CONFIRM_KBN::TITLE);
                        }),
        GameActions::on("MENU_HOWTO",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.rules.open();
                        }),
        // A desktop window's own rows.
        GameActions::on("MENU_FULLSCREEN",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            // The hook may be unset, so it is tested before the call;
                            // showDesktopRows hides the row by the same test.
                            if (g.ctx.platform.hooks.toggleFullScreen) g.ctx.platform.hooks.toggleFullScreen();
                        }),
        GameActions::on("MENU_QUIT",
                        [](GameMgr& g) {
                            // The menu is hidden whichever way this goes. A true result from
                            // holdClose keeps the app from quitting here.
                            g.menu.winMenuObj->shown = false;
                            if (!g.quitWin.holdClose()) g.ctx.app.quit();
                        }),
        GameActions::on("HOWTO_NEXT",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.rules.next();
                        }),
    };
}

// A set full-screen hook stands for having a desktop window. The two backs swap on it, so exactly
// one of them is shown.
void MenuWindow::showDesktopRows() {
    const bool window = static_cast<bool>(g.ctx.platform.hooks.toggleFullScreen);
    winMenuDesktopObj->shown = window;
    winMenuDesktopBackObj->shown = window;
    winMenuPhoneBackObj->shown = !window;
}

void MenuWindow::showSound() {
    // Any value but 0 counts as sound on.
    winMenuSoundImg->picture = g.soundMgr.getSoundKbn() != 0 ? soundOnSp : soundOffSp;
}

void MenuWindow::showTextSpeed() { menuTextSpeedText->text = TextSpeed::retLabel(TextSpeed::read(g.ctx.platform.store())); }
