// Temporary: weak bodies for the parts of GameMgr that are still being written in their own files,
// so the program links meanwhile. Each real definition overrides its weak one; this file goes once
// every part has landed.
#include "scenes/game/game_mgr.h"

#define PENDING __attribute__((weak))

PENDING void MapPlaceMgr::setInit(const std::string&, int) {}
PENDING void MapPlaceMgr::setInfo(bool, bool) {}
PENDING void MapPlaceMgr::pushBtn() {}
PENDING void GameMgr::setMapInfo() {}
PENDING void GameMgr::pushMapPlaceBtn(int, int) {}
PENDING Routine GameMgr::moveAnime() { co_return; }
PENDING Routine GameMgr::fadeDayAnime() { co_return; }
PENDING void GameMgr::setDayTexts() {}
PENDING void GameMgr::rebuildTownView() {}
PENDING void GameMgr::pushHuman(int) {}
PENDING Routine GameMgr::pushHumanAnime(int) { co_return; }
PENDING Routine GameMgr::conversationBack() { co_return; }
PENDING void GameMgr::messageNext(bool) {}
PENDING void GameMgr::showTextPage(std::string) {}
PENDING void GameMgr::itemGetYes() {}
PENDING void GameMgr::itemGetNo() {}
PENDING void GameMgr::itemUseOk() {}
PENDING void GameMgr::itemUseCancel() {}
PENDING void GameMgr::endOfConversation() {}
PENDING void GameMgr::fishingNightScene() {}
PENDING void GameMgr::lierPrompt() {}
PENDING void GameMgr::lierConfirmed() {}
PENDING void GameMgr::lierSuspense(const std::string&) {}
PENDING void GameMgr::lierSuccess() {}
PENDING void GameMgr::lierFailed() {}
PENDING void GameMgr::openUnlock() {}
PENDING void GameMgr::pushUnlockBtn(const std::string&) {}
PENDING void GameMgr::resetMirror() {}
PENDING void GameMgr::openMirror() {}
PENDING void GameMgr::pushMirrorBtn(const std::string&) {}
PENDING void GameMgr::buildHintList() {}
PENDING void GameMgr::setHintWindow() {}
PENDING void GameMgr::openHintConfirm(int) {}
PENDING void GameMgr::hintConfirmOk() {}
PENDING void GameMgr::openHintAnime() {}
