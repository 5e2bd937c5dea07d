// The frame loop and the scene in play.
//
// Frame order: input -> controller update -> due routine steps -> tweens -> ads. A scene load asked
// for during a frame (from a routine, a tween callback or a tap) takes effect at the end of the frame,
// so nothing destroys the routine that is running. The clock is virtual: each frame is 1/60 s; the
// window face runs frames to keep up with real time, the headless face only when the script waits.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/controller.h"
#include "engine/frame_clock.h"
#include "engine/platform.h"
#include "engine/renderer.h"
#include "engine/scene_context.h"
#include "engine/scene_error.h"
#include "engine/screen_fit.h"
#include "engine/tap_guard.h"
#include "engine/tween.h"

class Node;
class Scene;
enum class KeyRole;
struct KeyChoice;

struct SceneType {
    std::string file;  // under assets/scenes
    std::function<std::unique_ptr<SceneController>(SceneContext&)> make;
    std::function<bool(const std::string&)> acceptsAction;
};

// A developer aid drawn over every scene (the pointer aid): each frame it is told where the pointer
// went down during that frame, if it did. Its pictures live in the app's overlay, its tweens in
// App::overlayTweens(), which run on the game clock across scene changes.
class OverlayTool {
public:
    virtual ~OverlayTool() = default;
    virtual void update(std::optional<Vec2> pressedAt) = 0;
};

class App {
public:
    static constexpr double FRAME_SECONDS = FrameClock::FRAME_SECONDS;
    // How often an idle window draws while only glows and pulses animate (TweenManager::animatingOnlyAmbient).
    static constexpr double kAmbientFrameSeconds = 1.0 / 15;

    App(std::filesystem::path assetsDir, Platform& platform, AudioOut& audio, ScreenFit fit);
    ~App();

    void registerScene(const std::string& name, SceneType type);

    // Loads a scene now (start of the program, the driver's `load`). Throws SceneError.
    void loadScene(const std::string& name);
    // Called while no scene exists, between the old scene's end and the new one's start (the soak
    // checks there that nothing of the old scene lives on).
    std::function<void()> onSceneGone;
    // Loads a scene at the end of the current frame (the game's own scene changes).
    void requestLoad(const std::string& name) { pendingLoad_ = name; }

    void frame();
    // Taps at a canvas point: the topmost button or blocker there takes it.
    void tapCanvas(Vec2 p);
    void tapPixel(float x, float y) { tapCanvas(fit_.toCanvas(x, y)); }
    // Taps the centre of the topmost reachable button with this action; false if there is none.
    bool press(const std::string& action);
    // Whether a tap now would be swallowed because a window, dialog or offer has only just appeared.
    bool tapsGuarded() const { return tapGuard_.guarded(now()); }
    // Where press() would tap (canvas units), if anywhere.
    std::optional<Vec2> pressPoint(const std::string& action) const;
    // A key pressed for one frame (SDL key names, lower case): keyPress, then the frame.
    void key(const std::string& name);
    bool keyDown(const std::string& name) const { return keysDown_.count(name) != 0; }

    // --- Desktop input (app_input.cpp) ---
    // A key went down: it counts as down during the next frame (the developer keys), and Space,
    // Enter, Escape and the arrows press buttons through the scene's key map (engine/key_map.h).
    // Tab (Shift+Tab backwards) and the arrows move a focus ring over what a tap could reach, and
    // Space or Enter press the focused button.
    void keyPress(const std::string& name, bool shift = false);
    // The mouse, in canvas units: a button acts on release inside the button it went down on; while
    // held it looks pressed, leaving it cancels; the button under the pointer looks hovered.
    void pointerDown(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerUp(Vec2 p);
    void pointerLeave();
    // Whether a click here would reach a button (the window shows the hand cursor).
    bool pointerOverButton() const;
    // The action of the button the keys have focused, while a tap could reach it; or empty.
    std::string focusedAction() const;

    Scene* scene() { return scene_.get(); }
    SceneController* controller() { return controller_.get(); }
    const std::string& sceneName() const { return sceneName_; }
    Node& overlay() { return *overlay_; }
    TweenManager& overlayTweens() { return overlayTweens_; }
    void addOverlayTool(std::unique_ptr<OverlayTool> tool) { overlayTools_.push_back(std::move(tool)); }
    Platform& platform() { return platform_; }
    AdService& ads() { return ads_; }
    const ScreenFit& fit() const { return fit_; }
    void setFit(const ScreenFit& fit);
    // For the scenes loaded from now on (SceneContext::desktopPlayers).
    void setDesktopPlayers(bool on) { desktopPlayers_ = on; }
    const nlohmann::json& settings() const { return *settings_; }
    // A text setting as a release configures it (a link), for the scenes loaded from now on.
    void configureSetting(const std::string& key, const std::string& value);
    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    int64_t frameIndex() const { return frame_; }
    double now() const { return static_cast<double>(frame_) * FRAME_SECONDS; }

    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() { return renderer_; }
    void render();
    // For an idle window: whether the picture may have changed since the last render, and how long
    // nothing is due (seconds; 0 when something moves, kAmbientFrameSeconds while only glows animate).
    bool needsRender();
    double idleSeconds() const;
    // The player asked to close the window: false while the scene keeps the game open to ask first.
    bool closeAsked() { return !controller_ || !controller_->holdClose(); }
    // The game asks to end (the quit dialog's yes); the window loop ends at the end of the frame.
    void quit() { quitAsked_ = true; }
    bool quitAsked() const { return quitAsked_; }
    // A short notice over everything (the desktop share sheet's "copied" message).
    void showNotice(const std::string& text, double seconds = 2.0);

    // The developer screenshot folder, from the settings (relative to the data folder).
    std::filesystem::path screenshotDir() const;
    // The player's screenshot key: the frame into `folder`, and a notice saying where (the folder as
    // `shownAs`, e.g. with ~ for the home folder).
    bool takePlayerScreenshot(const std::filesystem::path& folder, const std::string& shownAs = "");
    // Developer aids are on (the pointer aid of --dev-overlay): the window's `a` key takes the
    // developer screenshot; the driver's `key a` always does.
    bool developerAids() const { return !overlayTools_.empty(); }

private:
    void dispatch(const Node& button);
    std::vector<const Node*> tapRoots() const;  // the overlay first, then the scene
    // A tap at the button's centre reaches it: inside every clipping ancestor, under no blocker.
    bool takesTapAtCentre(const Node& button, const std::vector<const Node*>& roots) const;
    const Node* reachableButton(const std::string& action) const;
    void applyPendingLoad();
    uint64_t visualHash() const;
    // app_input.cpp
    struct ActiveChoice {
        const KeyChoice* choice = nullptr;
        std::vector<const Node*> buttons;  // the reachable ones, left to right, then top to bottom
    };
    std::optional<ActiveChoice> activeChoice() const;
    void choiceKey(const ActiveChoice& choice, KeyRole role);
    // Every button a tap could reach now, in reading order: top row first, left to right.
    std::vector<const Node*> reachableButtons() const;
    const Node* reachableFocus() const;
    void moveFocus(KeyRole role);
    const Node* hoveredButton() const;
    void buildFocusRing();
    void updateFocus();
    // Darkens the hovered or held button for one render; returns what to restore.
    std::vector<std::pair<Node*, Color>> applyButtonLooks();
    uint64_t looksKey() const;

    void takeDeveloperScreenshot();
    // Retries the save store's unsaved values and shows its notice for the player.
    void tendStore();

    std::filesystem::path assetsDir_;
    Platform& platform_;
    AudioOut& audio_;
    ScreenFit fit_;
    std::unique_ptr<nlohmann::json> settings_;  // assets/settings.json
    std::unique_ptr<Node> overlay_;
    Node* notice_ = nullptr;
    double noticeUntil_ = -1;
    AdService ads_;
    bool desktopPlayers_ = false;
    bool quitAsked_ = false;
    std::map<std::string, SceneType> types_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneContext> context_;  // lives as long as its scene, for controllers that keep it
    std::unique_ptr<SceneController> controller_;
    std::string sceneName_;
    std::optional<std::string> pendingLoad_;
    std::map<std::string, int> keysDown_;
    int64_t frame_ = 0;
    Renderer* renderer_ = nullptr;
    TapGuard tapGuard_;
    struct InputState {
        std::optional<Vec2> pointer;    // the mouse, while over the window
        const Node* held = nullptr;     // the button the mouse went down on (compared, never read)
        const Node* focus = nullptr;    // the button the keys picked (a node of this scene: cleared when it goes)
        Node* focusRing = nullptr;      // drawn around it, in the overlay
    } input_;
    std::optional<Vec2> pressedAt_;  // where the pointer last went down, until the next frame
    TweenManager overlayTweens_;
    std::vector<std::unique_ptr<OverlayTool>> overlayTools_;
    uint64_t lastRenderHash_ = 0;
    bool renderedOnce_ = false;
};

// A scene without a controller (fixtures, tools): its taps are logged as "action" events.
class LoggingController final : public SceneController {
public:
    explicit LoggingController(Platform& p) : platform_(p) {}
    void pushAction(const std::string& action) override;

private:
    Platform& platform_;
};
