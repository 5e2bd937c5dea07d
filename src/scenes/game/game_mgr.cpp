// GameMgr: scene start, the per-frame update, the scene's action table and what the confirm dialog's
// OK and cancel do for each of the windows that open it.
#include "scenes/game/game_mgr.h"

#include <nlohmann/json.hpp>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "scenes/game/conversation_select.h"
#include "services/screen_layout.h"

// The base reads mgr.scene while GameMgr is still being constructed. That works because GameMgr
// declares its scene reference ahead of the window members, and members are initialised in
// declaration order, so a window must not be moved above it.
GamePart::GamePart(GameMgr& mgr) : BoundNodes(mgr.scene), g(mgr) {}

std::shared_ptr<Sequence> GamePart::seqOf(Node* n) const { return g.seqOf(n); }

const GameActions& GameMgr::actions() {
    static const GameActions table{DayScreen::rows(),   MapWindow::rows(),    ItemWindow::rows(),
                                   MenuWindow::rows(),  TownView::rows(),
                                   MessageWindow::rows(), ConfirmDialog::rows(), ItemOffer::rows(),
                                   HintWindow::rows(),  MirrorWindow::rows(), UnlockWindow::rows(),
                                   QuitWindow::rows(),  NoteWindow::rows(),   LogWindow::rows()};
    return table;
}

bool GameMgr::acceptsAction(const std::string& action) { return actions().accepts(action); }

GameMgr::GameMgr(SceneContext& c)
    : BoundNodes(c.scene),
      ctx(c),
      scene(c.scene),
      soundMgr(c.audio, c.platform.store(), c.scene.audio),
      run(c.platform.store()) {
    // The sound manager wakes with its scene, before the controller's start.
    soundMgr.wakeUp();
    run.onHeldItemChanged = [this](const std::string& id, bool held) { header.showHeldItem(id, held); };
    // What the player reads goes into the conversation's log, and its red clues into the notebook.
    messageWin.onPageShown = [this](const std::string& nameHeader, const std::string& text) {
        logWin.add(nameHeader, text);
        noteWin.hear(text, selHumanName, currentPlaceIndex, dayCount, isHiru);
    };
    testIndex = static_cast<int>(scene.numberOr("testIndex", 0));
    testVol = static_cast<float>(scene.numberOr("testVol", 1.0));
}

GameMgr::~GameMgr() = default;

void GameMgr::setDisplay() {
    canvasSize = setDisplayGame(scene, ctx.safeAreaPx);
}

void GameMgr::start() {
    SaveStore& store = ctx.platform.store();
    setDisplay();
    run.load();  // "DATA_ITEM", "DATA_FLG", "DATA_HAVING_ITEM" with their defaults
    hintWin.setupAds();
    setDayTexts();
    lierKbn = Records::read(store, Records::lier());

    const std::string& held = havingItemName();
    header.showHeldItem(held, held != "ITEM_NONE");
    menu.showSound();
    menu.showTextSpeed();
    menu.showDesktopRows();
    mirrorWin.resetMirror();
    hintWin.buildHintList();

    std::vector<int> known = Records::read(store, Records::knownTowns());
    for (size_t i = 0; i < 9; ++i) placeIndexArray[i] = known[i];
    placeIndexArray[static_cast<size_t>(currentPlaceIndex)] = 1;  // in memory only until the first move

    dayScreen.reset(Const::retPlaceName(currentPlaceIndex));
    for (int i = 0; i < 9; ++i)
        mapWin.mapPlaceMgrArray[static_cast<size_t>(i)].setInit(Const::retPlaceName(i),
                                                                 placeIndexArray[static_cast<size_t>(i)]);
    mapWin.setMapInfo();

    townView.startAt(currentPlaceIndex);
    messageWin.dimPicture();
    scene.routines.start(fadeDayAnime());
}

void GameMgr::update() {
    // The developer screenshot key is handled by the frame loop for every scene.
    hintWin.update();
}

void GameMgr::pushAction(const std::string& action) { actions().run(*this, action); }

std::string GameMgr::retConversation() {
    return ::retConversation({currentPlaceIndex, selHumanIndex, dayCount, isHiru}, run);
}

// Two tweens on one node would fight over its values, so the old ones are stopped where they are.
// This takes every running tween of the node, whatever it animates.
std::shared_ptr<Sequence> GameMgr::seqOf(Node* n) {
    scene.tweens.killTweensOf(n);
    return scene.tweens.sequence();
}

// Hiding the dialog is left to the outcome, not done here: lierConfirmed and hintConfirmOk both
// hide it themselves. A new case has to do the same.
void GameMgr::confirmOk() {
    switch (confirm.confKbn) {
        case CONFIRM_KBN::MOVE:
            soundMgr.playSE(SoundMgr::GAME_CLICK);
            scene.routines.start(moveAnime());
            break;
        case CONFIRM_KBN::ITEM_USE: itemUseOk(); break;
        case CONFIRM_KBN::LIER: lierConfirmed(); break;
        case CONFIRM_KBN::TITLE: backToTitle(); break;
        case CONFIRM_KBN::HINT: hintWin.hintConfirmOk(); break;
    }
}

void GameMgr::confirmCancel() {
    soundMgr.playSE(SoundMgr::GAME_CLICK);
    confirm.close();
    if (confirm.confKbn == CONFIRM_KBN::ITEM_USE) itemUseCancel();
}

// The run is given up: the screen fades to black and the title comes back with its banner.
void GameMgr::backToTitle() {
    soundMgr.playSE(SoundMgr::GAME_CLICK);
    ctx.platform.store().setInt(SaveKeys::GETAD, 1);
    dayScreen.darken(1.0f, [this] { ctx.app.requestLoad("TitleScene"); });
}
