/*
 * Runs the game one virtual frame at a time and owns what a frame acts on: the current scene with
 * its context and controller, and an overlay that outlives them. loadScene() builds those three in
 * that order and takes them down in reverse, since the context refers to the scene and a
 * controller may keep the context. A tap, whether given as a canvas point or as an action name,
 * ends in dispatch(), which passes the action to the controller or closes the ad video. After
 * drawing, render() keeps a hash of the picture, which needsRender() compares so that an idle
 * window can skip drawing.
 */
#include "engine/app.h"

#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <tuple>
#include <type_traits>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/file_read.h"
#include "engine/hit_test.h"
#include "engine/scene.h"

void LoggingController::pushAction(const std::string& action) {
    platform_.events.push({{"type", "action"}, {"action", action}});
}

// ads_ is handed the overlay here, so overlay_ must stay declared before it: members are built in
// that order and destroyed in reverse.
App::App(std::filesystem::path assetsDir, Platform& platform, AudioOut& audio, ScreenFit fit)
    : assetsDir_(std::move(assetsDir)),
      platform_(platform),
      audio_(audio),
      fit_(fit),
      settings_(std::make_unique<nlohmann::json>(nlohmann::json::object())),
      overlay_(std::make_unique<Node>(NodeKind::Panel, "")),
      ads_(platform, *overlay_) {
    const std::string file = (assetsDir_ / "settings.json").string();
    FileBytes read = readFileCapped(file, 1u << 20);  // ours is a few hundred bytes
    // A missing file is no error and leaves settings_ the empty object made above; any other read
    // failure stops the start.
    if (!read.ok() && !read.missing) throw SceneError(file + " " + read.error);
    if (read.ok()) {
        // The two trues make the parser throw on bad JSON and accept comments in the file.
        try {
            *settings_ = nlohmann::json::parse(read.bytes, nullptr, true, true);
        } catch (const nlohmann::json::exception& e) {
            throw SceneError(file + ": not valid JSON: " + e.what());
        }
        // Links, ad units and the screenshot folder are texts, cache sizes (..._MB) numbers: checked
        // once, here, so no reader meets a value of the wrong type.
        if (!settings_->is_object()) throw SceneError(file + ": must be an object of settings");
        for (auto it = settings_->begin(); it != settings_->end(); ++it) {
            const std::string& k = it.key();
            // "CACHE_MB" has 8 characters and its last 3, from index 5, are "_MB", so its value
            // must be a number of at least 0. A key that is just "_MB" fails the size test and
            // counts as a text.
            bool number = k.size() > 3 && k.compare(k.size() - 3, 3, "_MB") == 0;
            if (number && !(it.value().is_number() && it.value().template get<double>() >= 0))
                throw SceneError(file + ": setting \"" + k + "\" is not a number of megabytes");
            if (!number && !it.value().is_string()) throw SceneError(file + ": setting \"" + k + "\" is not a text");
        }
    }
    auto notice = std::make_unique<Node>(NodeKind::Image, "noticeObj");
    notice->size = {520, 80};
    notice->radius = 20;
    notice->fill = true;
    notice->color = {0.1f, 0.1f, 0.12f, 0.88f};
    notice->shown = false;
    auto text = std::make_unique<Node>(NodeKind::Text, "noticeText");
    text->size = {500, 70};
    text->fontSize = 24;
    notice->addChild(std::move(text));
    notice_ = overlay_->addChild(std::move(notice));
    buildFocusRing();
    // fit_ already holds this value, so no relayout follows; the call places the notice and the
    // banner. It reads notice_, so it must come after the notice is built.
    setFit(fit);
}

App::~App() {
    controller_.reset();
    if (scene_) {
        scene_->routines.clear();
        scene_->tweens.killAll();
    }
}

void App::setFit(const ScreenFit& fit) {
    bool changed = fit.widthPx != fit_.widthPx || fit.heightPx != fit_.heightPx;
    fit_ = fit;
    if (context_ && changed) {
        context_->safeAreaPx = {static_cast<float>(fit_.widthPx), static_cast<float>(fit_.heightPx)};
        if (controller_) controller_->relayout();
    }
    ads_.layout(fit_.visible.y);
    // High on the screen, clear of the buttons along the bottom that a notice answers.
    notice_->pos = {0, fit_.visible.y * 0.5f - 420};
}

void App::registerScene(const std::string& name, SceneType type) { types_[name] = std::move(type); }

void App::loadScene(const std::string& name) {
    SceneType type;
    if (auto it = types_.find(name); it != types_.end()) {
        type = it->second;
    } else if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
        type.file = name;  // a fixture scene given by its path
    } else {
        // An unregistered name gets a type without `make`, so the scene runs under a
        // LoggingController.
        type.file = name + ".json";
    }
    std::filesystem::path file = type.file;
    // A relative path is looked up under assets/scenes first and then as given, from the working
    // directory. If neither exists, the path under assets/scenes is kept. Passing `ec` keeps these
    // checks from throwing.
    if (file.is_relative()) file = assetsDir_ / "scenes" / file;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) && std::filesystem::exists(type.file, ec)) file = type.file;

    // The old scene goes first: its routines and tweens (which point into the controller), then the
    // controller, then the nodes.
    if (scene_) {
        scene_->routines.clear();
        scene_->tweens.killAll();
    }
    controller_.reset();
    context_.reset();
    scene_.reset();
    ads_.forgetScene();
    if (onSceneGone) onSceneGone();

    SceneLoadOptions opts;
    opts.imagesDir = assetsDir_ / "images";
    opts.acceptsAction = type.acceptsAction;
    // The old scene is already gone, so if this throws the app is left with no scene, context or
    // controller; frame() and render() check for that.
    scene_ = ::loadScene(name, file, opts);
    sceneName_ = name;
    if (renderer_) renderer_->sceneChanged();
    audio_.configure(scene_->audio);
    // The clocks are set before start() below, so that tweens and routines begun there count from
    // the current frame and not from zero.
    scene_->tweens.setTime(now());
    scene_->routines.setClock(frame_, now());
    platform_.events.push({{"type", "scene"}, {"name", name}});
    context_.reset(new SceneContext{*this, *scene_, platform_, audio_, ads_, *settings_,
                                    {static_cast<float>(fit_.widthPx), static_cast<float>(fit_.heightPx)},
                                    desktopPlayers_});
    if (type.make) controller_ = type.make(*context_);
    else controller_ = std::make_unique<LoggingController>(platform_);
    controller_->start();
    tapGuard_.setSeconds(scene_->numberOr("tapGuardSeconds", 0.0));
    tapGuard_.reset(tapRoots());
    // Both may still point at nodes of the scene just destroyed, and updateFocus() reads the
    // focused node at the end of the frame.
    input_.held = nullptr;
    input_.focus = nullptr;
}


void App::frame() {
    ++frame_;
    // Time comes from the frame count, so frame 90 is always 1.5 s however long the frames really
    // took. The tween clocks are set to it before the controller runs, since it may start tweens.
    double t = now();
    platform_.setNow(t);
    audio_.update(t);
    if (scene_) scene_->tweens.setTime(t);
    overlayTweens_.setTime(t);
    if (keyDown("a")) takeDeveloperScreenshot();
    if (controller_) controller_->update();
    if (scene_) scene_->routines.step(frame_, t);
    if (scene_) scene_->tweens.advance(t);
    ads_.update(t);
    // Taken and cleared in one step, so the tools hear of each press in one frame.
    std::optional<Vec2> pressed = std::exchange(pressedAt_, std::nullopt);
    for (auto& tool : overlayTools_) tool->update(pressed);
    overlayTweens_.advance(t);
    tendStore();
    if (notice_->shown && t >= noticeUntil_) notice_->shown = false;
    // keyPress() sets the count to 1, so a key is down for the whole of the next frame and is
    // dropped here at its end.
    for (auto it = keysDown_.begin(); it != keysDown_.end();) {
        if (--it->second <= 0) it = keysDown_.erase(it);
        else ++it;
    }
    // The guard and the focus are brought up to date after the load, so that they work on the
    // nodes of the new scene.
    applyPendingLoad();
    tapGuard_.track(tapRoots(), now());
    updateFocus();
}

void App::applyPendingLoad() {
    if (!pendingLoad_) return;
    std::string name = *pendingLoad_;
    // Cleared before loading, so that a load the new scene asks for in its start() is kept for the
    // next call, and one that throws is not tried again.
    pendingLoad_.reset();
    loadScene(name);
}

std::vector<const Node*> App::tapRoots() const {
    std::vector<const Node*> roots{overlay_.get()};
    if (scene_) roots.push_back(scene_->root.get());
    return roots;
}

// Every tap passes through here, from the mouse, the keys or a script, so the guard holds for all
// of them.
void App::dispatch(const Node& button) {
    if (tapGuard_.guarded(now())) return;
    if (button.action == "AD_CLOSE") {
        ads_.closeVideo();
    } else {
        if (controller_) controller_->pushAction(button.action);
        // A scene change the action asked for happens now, without waiting for the end of a frame.
        // It can destroy `button`, which must not be read from here on.
        applyPendingLoad();
    }
    // What the tap opened is guarded from a second tap in the same frame.
    tapGuard_.track(tapRoots(), now());
}

void App::tapCanvas(Vec2 p) {
    // Kept even when the tap hits nothing, since the overlay tools are told of every press.
    pressedAt_ = p;
    const Node* hit = hitTest(tapRoots(), p);
    if (hit && hit->isButton()) dispatch(*hit);
}

bool App::takesTapAtCentre(const Node& button, const std::vector<const Node*>& roots) const {
    Vec2 c = worldXform(button).centre;
    return reachableAt(button, c) && hitTest(roots, c) == &button;  // nothing else takes a tap there
}

// Several buttons may share an action; one that is covered or clipped at its centre is passed over
// for the next.
const Node* App::reachableButton(const std::string& action) const {
    std::vector<const Node*> roots = tapRoots();
    for (const Node* b : buttonsWithAction(roots, action))
        if (takesTapAtCentre(*b, roots)) return b;
    return nullptr;
}

std::optional<Vec2> App::pressPoint(const std::string& action) const {
    const Node* b = reachableButton(action);
    if (!b) return std::nullopt;
    return worldXform(*b).centre;
}

// True means a button was found, not that its action ran: dispatch() drops the tap while the guard
// is on, and keyPress() then tries no further action.
bool App::press(const std::string& action) {
    const Node* b = reachableButton(action);
    if (!b) return false;
    dispatch(*b);
    return true;
}

void App::key(const std::string& name) {
    keyPress(name);
    frame();
}

// The value goes in as a text and the constructor's check is not repeated, so the key must not be
// one ending in "_MB".
void App::configureSetting(const std::string& key, const std::string& value) { (*settings_)[key] = value; }

// The path is normalized before its start is compared: "shots/../../x" becomes "../x" and falls
// back to "screenshots". So does an absolute path, or a name that merely begins with two dots.
std::filesystem::path App::screenshotDir() const {
    std::filesystem::path dir = "screenshots";
    if (auto it = settings_->find("SCREENSHOT_DIR"); it != settings_->end() && it->is_string())
        dir = it->get<std::string>();
    // The folder is a developer setting, kept inside the data folder.
    if (dir.is_absolute() || dir.lexically_normal().string().rfind("..", 0) == 0) dir = "screenshots";
    return platform_.dataDir() / dir;
}

namespace {
// Local time, two digits each for month, day, hour, minute and second: with ".png" that is 14
// characters, which fit in `buf`. Two pictures within one second get the same name.
std::string screenshotName() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m%d%H%M%S.png", &tm);
    return buf;
}
}  // namespace

void App::takeDeveloperScreenshot() {
    render();
    platform_.screenshot(screenshotDir() / screenshotName());
}

bool App::takePlayerScreenshot(const std::filesystem::path& folder, const std::string& shownAs) {
    const std::filesystem::path file = folder / screenshotName();
    // The notice is not in the picture: the frame is drawn, saved, and only then told about.
    render();
    const bool ok = platform_.screenshot(file, true);
    // `shownAs` replaces the folder in the notice alone; the file is still saved in `folder`.
    const std::string where = shownAs.empty() ? file.string() : shownAs + "/" + file.filename().string();
    showNotice(ok ? "スクリーンショットを保存しました\n" + where : "スクリーンショットを保存できませんでした", 4.0);
    return ok;
}

void App::render() {
    if (!renderer_) return;
    // The looks are painted into the nodes themselves, so the colours must be put back after
    // drawing. Otherwise a hovered button would darken with each render, to 0.9 of its colour,
    // then 0.81.
    std::vector<std::pair<Node*, Color>> restore = applyButtonLooks();
    renderer_->render(scene_ ? scene_->root.get() : nullptr, overlay_.get(), fit_);
    for (auto& [node, color] : restore) node->color = color;
    // The hash is not stored for a held picture, so changes it has not shown still count as
    // undrawn.
    if (renderer_->held()) return;  // drawn again next frame
    lastRenderHash_ = visualHash();
    renderedOnce_ = true;
}

// A second notice replaces the first, text and end time alike. The text node must stay the
// notice's first child.
void App::showNotice(const std::string& text, double seconds) {
    notice_->children.front()->text = text;
    notice_->shown = true;
    noticeUntil_ = now() + seconds;
}

void App::tendStore() {
    SaveStore& store = platform_.store();
    // What a lock or a full disk kept from the file is tried again about once a second.
    if (frame_ % 60 == 0) store.retry();
    if (std::string notice = store.takeNotice(); !notice.empty()) {
        showNotice(notice, 5.0);
    }
}

namespace {
// The shifts make the result depend on order, so the same values in another order give another
// hash.
void mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
// Hashes the bits, not the value: 0.0 and -0.0 differ, which costs at most a needless drawing, and
// an unchanged NaN stays equal to itself.
void mixF(uint64_t& h, float f) {
    uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, sizeof f);
    mix(h, bits);
}
void mixField(uint64_t& h, float f) { mixF(h, f); }
void mixField(uint64_t& h, bool b) { mix(h, b); }
void mixField(uint64_t& h, const std::string& s) { mix(h, std::hash<std::string>{}(s)); }
void mixField(uint64_t& h, const Vec2& v) {
    mixF(h, v.x);
    mixF(h, v.y);
}
void mixField(uint64_t& h, const Color& c) {
    for (float f : {c.r, c.g, c.b, c.a}) mixF(h, f);
}
template <class E>
    requires std::is_enum_v<E>
void mixField(uint64_t& h, E e) {
    mix(h, static_cast<uint64_t>(e));
}

void hashTree(const Node& n, uint64_t& h) {
    // Mixed in before the early return, so that hiding or showing a node changes the hash.
    mix(h, n.shown);
    if (!n.shown) return;  // nothing under a hidden node is drawn
    std::apply([&h](const auto&... field) { (mixField(h, field), ...); }, n.drawnFields());
    for (const auto& c : n.children) hashTree(*c, h);
}
}  // namespace

uint64_t App::visualHash() const {
    uint64_t h = 1469598103934665603ULL;
    if (scene_) hashTree(*scene_->root, h);
    hashTree(*overlay_, h);
    // Hover and press colours exist in the tree just during render(), so they have to enter the
    // hash separately.
    mix(h, looksKey());
    return h;
}

bool App::needsRender() { return !renderedOnce_ || visualHash() != lastRenderHash_; }

double App::idleSeconds() const {
    if (!scene_) return 0.1;
    if (renderer_ && renderer_->held()) return 0;
    const bool ambient = scene_->tweens.animatingOnlyAmbient();
    if ((scene_->tweens.animating() && !ambient) || overlayTweens_.animating() || ads_.videoShowing() || notice_->shown ||
        !keysDown_.empty())
        return 0;
    double wake = scene_->routines.nextWake();
    // A glow needs a few pictures a second, not sixty: the frames between are run when it is drawn.
    double idle = ambient ? kAmbientFrameSeconds : 0.5;  // 0.5: also the pace of ad timers and polls
    // A negative wake means no routine is waiting for a time. With a wake 0.2 s ahead, 0.5 drops
    // to 0.2, while an ambient 1/15 stays; an overdue wake gives 0, not a negative wait.
    if (wake >= 0) idle = std::min(idle, std::max(0.0, wake - now()));
    return idle;
}
