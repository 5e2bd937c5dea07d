// The game in a phone's browser. The canvas fills the viewport at the device's pixel ratio and the
// picture sits in the safe area inside the notch and home-bar insets; a touch is a tap (SDL sends
// no mouse copy of it) that acts on lifting, as a click does on the desktop; the data folder lives
// in IndexedDB; a hidden page stops the clock and the sound. The page drives the game through
// window.hoshifuru.run(line) (page/hoshifuru.js): with ?test in the address the clock moves only
// on `wait`, as headless, otherwise in real time.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/app.h"
#include "engine/driver.h"
#include "engine/frame_clock.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/sdl_face.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/tab_store.h"
#include "engine/web/browser.h"

namespace {

const std::filesystem::path kDataDir = "/data";  // mounted on IndexedDB by page/hoshifuru.js

std::string keyName(SDL_Keycode k) {
    std::string n = SDL_GetKeyName(k);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// The page's ad placement API as the ad service's network.
class PageAdNetwork final : public AdNetwork {
public:
    void request() override { browser::requestRewardedAd(); }
    void show() override { browser::showRewardedAd(); }
};

class WebGame {
public:
    // The save store is read here; start() does the rest.
    WebGame(const RunOptions& options, bool testClock)
        : options_(options),
          testClock_(testClock),
          platform_(std::make_unique<TabStore>(kDataDir / "save.db", browser::storeWriter(),
                                               TabStore::Hooks{[] { browser::saveDataFolder(); },
                                                               [](const std::string& m) { browser::sendToStoreWriter(m); }}),
                    kDataDir, browser::online() && !options.offline),
          audio_(platform_.events, "/sounds") {
        audio_.setLoadLater(true);  // after each scene's first frame, in tick()
    }

    // The game starts in steps, each a task of the page's own (the page answers in between, and no
    // one task runs as long as all of them): true when the last is done. Throws SceneError.
    bool start() {
        switch (startStep_++) {
            case 0: openCanvas(); return false;
            case 1: makeApp(); return false;
            default:
                app_->loadScene(options_.scene);
                lastTick_ = emscripten_get_now() / 1000.0;
                started_ = true;
                return true;
        }
    }
    bool started() const { return started_; }

private:
    void openCanvas() {
        // Without WebGL, SDL draws in software into a canvas of the CSS size, never more: a canvas at the
        // device's pixel ratio would show only its top left corner of the picture.
        Uint32 flags = SDL_WINDOW_RESIZABLE | (browser::hasWebGL() ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
        window_ = SDL_CreateWindow("ミルテカ ホシフル", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options_.width,
                                   options_.height, flags);
        if (!window_) throw SceneError(std::string("cannot open the canvas: ") + SDL_GetError());
        // WebGL draws a whole frame cheaply.
        renderer_ = std::make_unique<SdlRenderer>("/assets/images", window_);
    }

    void makeApp() {
        app_ = std::make_unique<App>("/assets", platform_, audio_, fitToSafeArea());
        if (options_.registerScenes) options_.registerScenes(*app_);
        // Players get no simulated advertising (as on the desktop): hints open at once, or, where the
        // page has the ad placement API, after its rewarded video. ?test pages keep the phone's.
        if (!testClock_ && browser::adPlacementReady()) {
            app_->ads().useNetwork(&adNetwork_);
        } else {
            app_->setDesktopPlayers(!testClock_);
        }
        platform_.setPageAddress(browser::pageAddress());
        platform_.hooks.openURL = [](const std::string& url) {
            browser::openInNewTab(url);
            return true;
        };
        platform_.hooks.shareSheet = [](const std::string& text, const std::string& link, const std::string& image) {
            return browser::share(text, link, image);
        };
        platform_.hooks.toClipboard = [](const std::string& text) { browser::copyToClipboard(text); };
        platform_.hooks.showNotice = [this](const std::string& text) { app_->showNotice(text); };
        platform_.hooks.saveFrame = [this](const std::filesystem::path& file, bool opaque) {
            return renderer_->savePNG(file, opaque);
        };
        app_->setRenderer(renderer_.get());
        // A player's frames never stop to rasterise: pictures are made between frames, a slice
        // at a time (tick()). The test clock's frames are drawn whole, as headless ones.
        renderer_->setMakeAhead(!testClock_);
        // No raster cache on disk: the data folder is IndexedDB, saved whole after each commit.
        renderer_->setBudgets(CacheBudgets::fromSettings(app_->settings()));
        driver_ = std::make_unique<Driver>(*app_, driverOut_);
        driver_->knowsKey = isKeyName;
        platform_.events.keep(testClock_);  // the browser tests read them; a player's page never does
        if (!testClock_) driver_->advanceFrames = [this](int frames) { waitUntil_ = app_->frameIndex() + frames; };
    }

public:

    // One animation frame of the page: input, then game frames for the real time that passed, then
    // pictures made ahead with what is left of the frame.
    void tick() {
        const auto started = RasterAhead::Clock::now();
        SDL_Event e;
        bool input = false;
        while (SDL_PollEvent(&e)) {
            handle(e);
            input = true;
        }
        bool due = true;
        if (!testClock_ && !paused_) {
            double now = emscripten_get_now() / 1000.0;
            double elapsed = now - lastTick_;
            // The page is called once a display frame. While only glows and colour loops move, a few
            // pictures a second do, as in the desktop's window (the frames between are run when one
            // is drawn); input is answered at once. More than was planned is a stall (a debugger),
            // which is caught up only so far.
            double planned = FrameClock::FRAME_SECONDS;
            if (double idle = app_->idleSeconds(); idle > 0) {
                planned = std::max(idle - clock_.owed(), clock_.untilNextFrame());
                due = input || elapsed >= planned;
            }
            if (due) {
                lastTick_ = now;
                for (int n = clock_.step(planned, elapsed); n > 0; --n) app_->frame();
            }
        }
        if (!paused_ && due) draw();
        // A clip decoded takes a while: one a frame, once the first is on screen.
        if (firstFrameShown_) audio_.loadNamedClips(1);
        askToKeepStorage();
        askForSounds();
        if (paused_) return;
        if (renderer_->makeAheadUntil(started + kAheadShare) && nothingMoves()) browser::soon();
    }

    // Pictures made ahead in a task between frames: while no frame moves, task after task.
    void makeAhead() {
        if (paused_) return;
        if (renderer_->makeAheadUntil(RasterAhead::Clock::now() + kAheadShare) && nothingMoves()) browser::soon();
    }

    // One driver command; the reply is JSON: {"code","message","lines":[...],"until"} where "until"
    // is the frame a real-time `wait` ends on (0 when the command is done).
    std::string run(const std::string& line) {
        driverOut_.str("");
        waitUntil_ = 0;
        DriverResult r;
        try {
            r = driver_->run(line);
        } catch (const SceneError& e) {
            r = {2, e.what()};
        }
        askToKeepStorage();
        askForSounds();
        nlohmann::json lines = nlohmann::json::array();
        std::istringstream out(driverOut_.str());
        for (std::string l; std::getline(out, l);) lines.push_back(l);
        draw();
        return nlohmann::json{{"code", r.exitCode}, {"message", r.message}, {"lines", lines}, {"until", waitUntil_}}
            .dump();
    }

    // The browser took the touch over (a system gesture): the finger's lifting, which SDL still
    // sends, presses nothing.
    void touchCancelled() {
        finger_.reset();
        app_->pointerLeave();
    }

    int64_t frameIndex() const { return app_->frameIndex(); }
    // A task's share of the pictures: a tap waits no longer, and four times it (a phone slower than
    // this machine) is still a short task.
    static constexpr auto kAheadShare = std::chrono::milliseconds(10);

    // Before the first frame the page's poster stands, and a held frame stands too: the time between
    // frames is all the pictures'.
    bool nothingMoves() const { return !firstFrameShown_ || renderer_->held(); }

    // The game frame from which on the canvas has shown every frame the game drew (-1: it stands on
    // an older one, or shows none yet).
    int64_t shownSince() const { return shownSince_; }
    Platform& platform() { return platform_; }
    TabStore& store() { return static_cast<TabStore&>(platform_.store()); }
    AdService& ads() { return app_->ads(); }

    // Where a frame pixel of the driver (`where`, `tap`) is on the page, in CSS pixels.
    std::string layout() const {
        return nlohmann::json{{"ratio", ratio_}, {"left", area_.x}, {"top", area_.y}, {"width", area_.w},
                              {"height", area_.h}}
            .dump();
    }

private:
    // The safe area in canvas pixels, and the screen fit for it.
    ScreenFit fitToSafeArea() {
        int cw = 0, ch = 0, ww = 0, wh = 0;
        SDL_GetWindowSizeInPixels(window_, &cw, &ch);
        SDL_GetWindowSize(window_, &ww, &wh);
        ratio_ = ww > 0 ? static_cast<double>(cw) / ww : 1.0;
        browser::Insets in = browser::safeAreaInsets();
        int left = static_cast<int>(in.left * ratio_ + 0.5), top = static_cast<int>(in.top * ratio_ + 0.5);
        int right = static_cast<int>(in.right * ratio_ + 0.5), bottom = static_cast<int>(in.bottom * ratio_ + 0.5);
        area_ = {left, top, std::max(1, cw - left - right), std::max(1, ch - top - bottom)};
        // The renderer draws into the safe area (the clear around it is the bars' black), and its
        // frame is what a screenshot reads.
        if (SDL_Renderer* r = SDL_GetRenderer(window_)) SDL_RenderSetViewport(r, &area_);
        return ScreenFit::forSafeArea(area_.w, area_.h);
    }

    // A player with an ending has saves worth keeping.
    void askToKeepStorage() {
        if (storageAsked_ || app_->sceneName() != "EndingScene") return;
        storageAsked_ = true;
        browser::keepStorage();
    }

    // The clips after the title's are made from the moment the player leaves it (a first tap on
    // the page asks for them sooner, page/hoshifuru.js).
    void askForSounds() {
        if (soundsAsked_ || app_->sceneName() == "TitleScene") return;
        soundsAsked_ = true;
        browser::titleLeft();
    }

    void draw() {
        if (!redraw_ && !app_->needsRender()) return;
        redraw_ = false;
        SDL_RenderSetViewport(SDL_GetRenderer(window_), &area_);
        app_->render();
        if (renderer_->held()) {  // the canvas keeps the last frame until the pictures are made
            shownSince_ = -1;
            return;
        }
        renderer_->present();
        if (shownSince_ < 0) shownSince_ = app_->frameIndex();
        if (!firstFrameShown_) {
            firstFrameShown_ = true;
            browser::firstFrameShown();
        }
    }

    // A canvas pixel as a point of the game's canvas.
    Vec2 canvasAt(float x, float y) const {
        return app_->fit().toCanvas(x - static_cast<float>(area_.x), y - static_cast<float>(area_.y));
    }
    // SDL gives a finger's place as a fraction of the viewport, the safe area, and pins a finger
    // outside it to its edge: such a finger is on the bars, off the game, where no button is.
    Vec2 fingerAt(const SDL_TouchFingerEvent& f) const {
        if (f.x <= 0 || f.x >= 1 || f.y <= 0 || f.y >= 1) return {1e6f, 1e6f};
        return app_->fit().toCanvas(f.x * static_cast<float>(area_.w), f.y * static_cast<float>(area_.h));
    }
    Vec2 mouseAt(int x, int y) const {
        return canvasAt(static_cast<float>(x * ratio_), static_cast<float>(y * ratio_));
    }

    // A finger is the desktop's mouse button: a button acts when the finger lifts inside the button
    // it went down on. One finger at a time; a lifted finger leaves nothing hovered. While the canvas
    // stands on an older frame (its pictures are being made), nothing is pressed: the player does
    // not see what is there.
    void handle(const SDL_Event& e) {
        const bool unseen = renderer_->held();
        switch (e.type) {
            case SDL_FINGERDOWN:
                if (finger_ || unseen) break;
                finger_ = e.tfinger.fingerId;
                app_->pointerDown(fingerAt(e.tfinger));
                break;
            case SDL_FINGERMOTION:
                if (finger_ == e.tfinger.fingerId) app_->pointerMove(fingerAt(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (finger_ != e.tfinger.fingerId) break;
                finger_.reset();
                app_->pointerUp(fingerAt(e.tfinger));
                app_->pointerLeave();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !unseen)
                    app_->pointerDown(mouseAt(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    app_->pointerUp(mouseAt(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) app_->pointerMove(mouseAt(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
                if (!unseen) app_->keyPress(keyName(e.key.keysym.sym), (e.key.keysym.mod & KMOD_SHIFT) != 0);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    app_->setFit(fitToSafeArea());
                    redraw_ = true;
                } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                    app_->pointerLeave();
                } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    pause(true);
                } else if (e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    pause(false);
                }
                break;
            default: break;
        }
    }

    // A hidden page keeps its place: no game time passes and the channels hold where they are.
    void pause(bool on) {
        if (on == paused_) return;
        paused_ = on;
        if (on) {
            Mix_Pause(-1);
            browser::saveDataFolder();
        } else {
            Mix_Resume(-1);
            lastTick_ = emscripten_get_now() / 1000.0;
            clock_.reset();
        }
    }

    RunOptions options_;
    bool testClock_;
    int startStep_ = 0;
    bool started_ = false;
    Platform platform_;
    MixerAudio audio_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<App> app_;
    std::ostringstream driverOut_;
    std::unique_ptr<Driver> driver_;
    PageAdNetwork adNetwork_;
    SDL_Rect area_{0, 0, 1, 1};
    std::optional<SDL_FingerID> finger_;  // the finger down on the canvas
    double ratio_ = 1;
    FrameClock clock_;
    double lastTick_ = 0;
    int64_t waitUntil_ = 0;
    int64_t shownSince_ = -1;
    bool paused_ = false;
    bool firstFrameShown_ = false;
    bool storageAsked_ = false;
    bool soundsAsked_ = false;
    bool redraw_ = true;  // a new canvas size needs a picture even when nothing in the game changed
};

WebGame* game = nullptr;  // lives as long as the page
WebGame* playing() { return game && game->started() ? game : nullptr; }

// The next step of the game's start, then the next in a task of its own; the frames once started.
void startNext(void*) {
    try {
        if (!game->start()) {
            emscripten_async_call(startNext, nullptr, 0);
            return;
        }
    } catch (const SceneError& e) {
        std::cerr << "hoshifuru: " << e.what() << "\n";
        return;
    }
    browser::gameReady();
    emscripten_set_main_loop([] { game->tick(); }, 0, 0);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hoshi_run(const char* line) {
    static std::string reply;
    reply = playing() ? game->run(line) : R"({"code":2,"message":"the game has not started","lines":[],"until":0})";
    return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE double hoshi_frame_index() { return playing() ? static_cast<double>(game->frameIndex()) : 0; }

EMSCRIPTEN_KEEPALIVE double hoshi_shown_since() { return playing() ? static_cast<double>(game->shownSince()) : -1; }

EMSCRIPTEN_KEEPALIVE const char* hoshi_layout() {
    static std::string reply;
    reply = playing() ? game->layout() : "{}";
    return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void hoshi_make_ahead() {
    if (playing()) game->makeAhead();
}

EMSCRIPTEN_KEEPALIVE void hoshi_touch_cancelled() {
    if (playing()) game->touchCancelled();
}

EMSCRIPTEN_KEEPALIVE void hoshi_set_online(int online) {
    if (game) game->platform().setReachable(online != 0);
}

// The save store's messages between the tabs (page/hoshifuru.js).
EMSCRIPTEN_KEEPALIVE void hoshi_store_receive(const char* message) {
    if (game) game->store().receive(message);
}

EMSCRIPTEN_KEEPALIVE const char* hoshi_store_values() {
    static std::string reply;
    reply = game ? game->store().values() : "{}";
    return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void hoshi_store_become_writer() {
    if (game) game->store().becomeWriter();
}

EMSCRIPTEN_KEEPALIVE void hoshi_ad_answer(int answer) {
    if (playing() && answer >= 0 && answer <= 3) game->ads().networkAnswer(static_cast<AdNetwork::Answer>(answer));
}

EMSCRIPTEN_KEEPALIVE void hoshi_share_failed(const char* text, const char* link) {
    if (game) game->platform().shareByClipboard(text, link);
}

}  // extern "C"

int runGame(const RunOptions& options) {
    // Touches are taps of their own; a mouse copy of each would tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // Web Audio is the only sound device; the page lets it play from the first tap.
    SDL_setenv("SDL_AUDIODRIVER", "emscripten", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "hoshifuru: SDL_Init failed: " << SDL_GetError() << "\n";
        return 1;
    }
    // Pictures and labels in order, nothing in depth: no depth buffer the size of the canvas to make.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    game = new WebGame(options, browser::pageFlag("test"));
    emscripten_async_call(startNext, nullptr, 0);
    return 0;
}
