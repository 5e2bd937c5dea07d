#include "scenes/scene_registry.h"

#include "data/no_break_words.h"
#include "data/records.h"
#include "engine/app.h"
#include "engine/text_layout.h"
#include "scenes/ending/ending_mgr.h"
#include "scenes/game/game_mgr.h"
#include "scenes/title/title_mgr.h"

void registerGameScenes(App& app) {
    // Every layout of the game keeps names and guarded words whole.
    setNoBreakWords(NoBreakWords::all());
    // Another copy of the game on the same save store loses nothing this one reached, nor it that.
    app.platform().store().setMergeRule(Records::merge);
    app.registerScene("TitleScene", {"title.json", [](SceneContext& ctx) { return std::make_unique<TitleMgr>(ctx); },
                                      &TitleMgr::acceptsAction});
    app.registerScene("GameScene", {"game.json", [](SceneContext& ctx) { return std::make_unique<GameMgr>(ctx); },
                                     &GameMgr::acceptsAction});
    app.registerScene("EndingScene", {"ending.json", [](SceneContext& ctx) { return std::make_unique<EndingMgr>(ctx); },
                                       &EndingMgr::acceptsAction});
}
