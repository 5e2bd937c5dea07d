// The exploration scene's controller. GameMgr keeps the run (flags, items, the held item), the clock
// and the town, and the flows that cross windows: the conversation, the day change and the move, the
// accusation. Each window is a small part of its own that binds its nodes by their names and answers
// its rows of the scene's action table; a field keeps the name the game's design gives it, now on the
// part that owns it (`winMapObj` is `mapWin.winMapObj`).
//   game_mgr.cpp         scene start, per-frame update, the action table, the confirm dialog's outcomes
//   day_cycle.cpp        DayScreen; the move and the day-change routine
//   town_view.cpp        HeaderBar, TownView, MessageWindow
//   map.cpp              MapWindow and its town buttons (MapPlaceMgr)
//   item_window.cpp      ItemWindow, ItemOffer
//   confirm_dialog.cpp   ConfirmDialog
//   menu_window.cpp      MenuWindow (the rules window is shared with the title: services/rules_window.h)
//   note_window.cpp      NoteWindow, the clue notebook
//   log_window.cpp       LogWindow, the conversation's log
//   hint.cpp             HintWindow and the video unlock
//   phone_unlock.cpp     UnlockWindow
//   mirror.cpp           MirrorWindow
//   conversation.cpp     conversation playback, page commands, end-of-conversation updates
//   lier.cpp             the accusation
//   quit_window.cpp      QuitWindow (the desktop's close during a run)
// Scene file: assets/scenes/game.json. A missing node or setting stops the load with an error naming
// the file and the name.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "data/run_state.h"
#include "engine/app.h"
#include "engine/controller.h"
#include "scenes/game/confirm_dialog.h"
#include "scenes/game/day_screen.h"
#include "scenes/game/hint_window.h"
#include "scenes/game/item_window.h"
#include "scenes/game/log_window.h"
#include "scenes/game/map_window.h"
#include "scenes/game/menu_window.h"
#include "scenes/game/mirror_window.h"
#include "scenes/game/note_window.h"
#include "scenes/game/quit_window.h"
#include "scenes/game/town_view.h"
#include "scenes/game/unlock_window.h"
#include "services/rules_window.h"
#include "services/sound_mgr.h"

class GameMgr final : public SceneController, public BoundNodes {
public:
    using CONFIRM_KBN = ::CONFIRM_KBN;
    static constexpr int UPDATE_NO = RunState::UPDATE_NO, UPDATE_GET = RunState::UPDATE_GET,
                         UPDATE_USE = RunState::UPDATE_USE, UPDATE_DISCARD = RunState::UPDATE_DISCARD;

    explicit GameMgr(SceneContext& ctx);
    ~GameMgr() override;
    // The tap actions the scene file may use: the rows of the scene's action table.
    static bool acceptsAction(const std::string& action);
    static const GameActions& actions();

    void start() override;
    void update() override;
    void relayout() override { setDisplay(); }
    void pushAction(const std::string& action) override;
    bool holdClose() override { return quitWin.holdClose(); }
    // Runs a tap action as if its button was tapped (an unknown one does nothing).
    void pushBtn(const std::string& btnName) { pushAction(btnName); }

    void updateFlg(FlagName key, int value) { run.updateFlg(key, value); }
    bool updateValue(const std::string& key, int value) { return run.updateValue(key, value); }
    const std::string& havingItemName() const { return run.havingItemName; }
    std::string retConversation();
    // The developer sound test: plays testIndex at testVol even with sound off.
    void test() { soundMgr.playSE(testIndex, testVol); }

    SceneContext& ctx;
    Scene& scene;
    SoundMgr soundMgr;
    RunState run;  // flgDic, itemDic and havingItemName of the run
    BOUND_PICTURES(itemSprites, 9);  // by item index

    // --- The clock and the town ---
    std::array<int, 9> placeIndexArray{};  // 1 for a town visited in some run
    int currentPlaceIndex = 7;
    int selPlaceIndex = 0;  // the town of the map's detail page
    int dayCount = 0;
    bool isHiru = true;
    int lierKbn = 0;  // 1 once an accusation was made this run (or the liar was ever found)
    bool runFailed = false;  // the week ran out: nothing is left to lose by closing

    // --- The conversation ---
    int selHumanIndex = 0;
    std::string selHumanName;
    std::vector<std::string> messageHumanArray, messageStrArray;
    int messageIndex = 0;
    const std::vector<std::string> del1{"###"};  // between a script's pages

    Vec2 canvasSize;
    int testIndex = 0;
    float testVol = 1;

    // --- The windows ---
    DayScreen dayScreen{*this};
    HeaderBar header{*this};
    TownView townView{*this};
    MessageWindow messageWin{*this};
    MapWindow mapWin{*this};
    ItemWindow itemWin{*this};
    ItemOffer itemOffer{*this};
    ConfirmDialog confirm{*this};
    MenuWindow menu{*this};
    RulesWindow rules{scene};
    HintWindow hintWin{*this};
    UnlockWindow unlockWin{*this};
    MirrorWindow mirrorWin{*this};
    QuitWindow quitWin{*this};
    NoteWindow noteWin{*this};
    LogWindow logWin{*this};

    // --- Flows across windows ---
    // conversation.cpp
    void pushHuman(int index);
    void messageNext(bool withSound);
    void itemGetYes();
    void itemGetNo();
    Routine conversationBack();
    // lier.cpp
    void lierPrompt();
    // game_mgr.cpp
    void confirmOk();
    void confirmCancel();
    void backToTitle();
    // day_cycle.cpp
    Routine moveAnime();
    Routine fadeDayAnime();

    std::shared_ptr<Sequence> seqOf(Node* n);  // a fresh sequence on the scene's tweens

private:
    void setDisplay();
    // day_cycle.cpp
    void setDayTexts();
    // conversation.cpp
    Routine pushHumanAnime(int index);
    bool girlfriendBeside(int person) const;
    void showTextPage(std::string page);
    void itemUseOk();
    void itemUseCancel();
    void endOfConversation();
    void fishingNightScene();
    void askHandOver();
    void showGirlfriend();
    // lier.cpp
    void lierConfirmed();
    void lierSuspense(const std::string& page);
    void lierSuccess();
    void lierFailed();
};
