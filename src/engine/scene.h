// A scene: the node tree built from its scene file, the file's settings, and the routines and tweens
// that live and die with it.
//
// Scene file (JSON):
//   { "settings": { "CL_BLACK_A": "#00000080", "bgHiruSps": ["towns/town0_day.svg", ...], ... },
//     "audio": { "channels": [ {"clip": "game_click", "volume": 1.0}, ... ],  // the shared one last
//                "clips": ["game_phone_input", ...] },
//     "keys": { "next": ["MESS_NEXT", ...], "back": [...], "choices": [["CONFIRM_OK", "CONFIRM_CANCEL"]] },
//     "root": { "type": "panel", "name": "root", "children": [ ... ] } }
// Node keys: type (panel|image|text|button), name, alias (a second name), pos [x,y], size [w,h], scale (n or [x,y]),
// rotation, shown, color ("#rrggbb[aa]", a name, or [r,g,b,a]), picture, fill, radius, blocker,
// clip, text, fontSize, bold, align (left|center|right), valign (top|middle|bottom), lineSpacing,
// action, children. A name starting with "." is qualified by the nearest named ancestor
// ("mapPlaceMgrArray[3]" + ".placeNameText"). Errors name the file and the node path.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/color.h"
#include "engine/key_map.h"
#include "engine/routine.h"
#include "engine/scene_error.h"
#include "engine/tween.h"

class Node;

class Scene {
public:
    std::string name;
    std::filesystem::path file;
    std::unique_ptr<Node> root;
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The file's "settings" object.
    const nlohmann::json& settings() const { return *settings_; }
    void setSettings(const nlohmann::json& settings);
    AudioConfig audio;
    KeyMap keys;  // which buttons the desktop keys press
    RoutineScheduler routines;
    TweenManager tweens;

    Node* find(const std::string& nodeName) const;
    // The node of that name; a missing one is an error naming the scene file and the node.
    Node& node(const std::string& nodeName) const;
    // Settings, checked: a missing or mistyped one is an error naming the file and the setting.
    Color color(const std::string& key) const;
    std::string text(const std::string& key) const;
    std::vector<std::string> list(const std::string& key) const;
    std::vector<Color> colorList(const std::string& key) const;
    // An optional number: `def` when missing, an error naming the file when it is not a number.
    double numberOr(const std::string& key, double def) const;

    void index();  // rebuilds the name lookup after the tree changes

private:
    [[noreturn]] void fail(const std::string& what) const;
    const nlohmann::json& setting(const std::string& key) const;
    std::unique_ptr<nlohmann::json> settings_;
    std::map<std::string, Node*> byName_;
};

struct SceneLoadOptions {
    std::filesystem::path imagesDir;                       // pictures must exist here
    std::function<bool(const std::string&)> acceptsAction;  // unknown tap actions are rejected at load
};

// Throws SceneError naming the file (and the node path) on any fault.
std::unique_ptr<Scene> loadScene(const std::string& sceneName, const std::filesystem::path& file,
                                 const SceneLoadOptions& options);

std::optional<Color> colorFromJson(const nlohmann::json& j);
