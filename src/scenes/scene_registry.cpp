#include "scenes/scene_registry.h"

#include "engine/app.h"

void registerGameScenes(App& app) {
    app.registerScene("TitleScene", {"title.json", nullptr, nullptr});
    app.registerScene("GameScene", {"game.json", nullptr, nullptr});
    app.registerScene("EndingScene", {"ending.json", nullptr, nullptr});
}
