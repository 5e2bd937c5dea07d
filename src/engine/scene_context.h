// What a scene's controller gets to work with. The context lives as long as its scene and its
// controller, so a controller may keep a reference to it.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/vec2.h"

class AdService;
class App;
class AudioOut;
class Platform;
class Scene;

struct SceneContext {
    App& app;
    Scene& scene;
    Platform& platform;
    AudioOut& audio;
    AdService& ads;
    const nlohmann::json& settings;  // assets/settings.json
    Vec2 safeAreaPx;
    // A desktop players' build: the simulated advertising is a phone feature with no meaning in a
    // desktop window, so no banner shows, the hints a video would unlock open at once and the review
    // link goes to the project's page. Off in headless runs and tests: they keep the phone's behaviour.
    bool desktopPlayers = false;
};
