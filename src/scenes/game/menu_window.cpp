#include "scenes/game/menu_window.h"

#include "data/const.h"
#include "scenes/game/game_mgr.h"
#include "services/rules_page.h"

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
                            g.soundMgr.setSoundKbn();
                            g.menu.showSound();
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);  // silent when sound is off now
                        }),
        GameActions::on("MENU_TITLE",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.confirm.open("タイトルに戻りますか？",
                                           "アイテムは破棄され、また初日からになりますがよろしいですか？",
                                           CONFIRM_KBN::TITLE);
                        }),
        GameActions::on("MENU_HOWTO", [](GameMgr& g) { g.rules.open(); }),
    };
}

void MenuWindow::showSound() {
    winMenuSoundImg->picture = g.soundMgr.getSoundKbn() != 0 ? soundOnSp : soundOffSp;
}

RulesWindow::RulesWindow(GameMgr& g) : GamePart(g), howtoMessageArray(Const::retHowtoMessage()) {}

GameActions::Rows RulesWindow::rows() {
    return {GameActions::on("HOWTO_NEXT", [](GameMgr& g) {
        RulesWindow& r = g.rules;
        g.soundMgr.playSE(SoundMgr::GAME_CLICK);
        ++r.howtoIndex;
        if (r.howtoIndex < static_cast<int>(r.howtoMessageArray.size())) r.showPage();
        else r.winHowtoObj->shown = false;
    })};
}

void RulesWindow::open() {
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    howtoIndex = 0;
    showPage();
    winHowtoObj->shown = true;
}

void RulesWindow::showPage() { showRulesPage(howtoMessageArray, howtoIndex, {*howtoText, *howtoPageText, *howtoNextText}); }
