#include "engine/sdl/sdl_window.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/file_read.h"
#include "engine/sdl/image_lib.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/x11_title.h"
#include "engine/user_dirs.h"
#include "engine/window_geometry.h"

namespace {

// A display that fails to answer is skipped, so an index here need not be SDL's display index. The
// result is never empty, which is what lets the constructor take usable[0] unchecked.
std::vector<WindowRect> usableAreas() {
    std::vector<WindowRect> out;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect u;
        if (SDL_GetDisplayUsableBounds(d, &u) == 0) out.push_back({u.x, u.y, u.w, u.h});
    }
    if (out.empty()) out.push_back({0, 0, 720, 1280});
    return out;
}


// The icon at a size window managers show well; the shipped picture is the 512-pixel share tile.
void setIcon(SDL_Window* window, const std::filesystem::path& file) {
    const ImageFunctions* img = file.empty() ? nullptr : imageLib();
    SDL_Surface* full = img ? img->load(file.c_str()) : nullptr;
    if (!full) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(full, nullptr, icon, nullptr);
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    SDL_FreeSurface(full);
}

// Lower-cases SDL's name, so "F11" becomes "f11". The unsigned char cast matters because tolower
// is undefined for negative values, which bytes of non-ASCII key names can be.
std::string keyName(SDL_Keycode k) {
    std::string n = SDL_GetKeyName(k);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

}  // namespace

GameWindow::GameWindow(App& app, AudioOut& audio, const Options& options)
    : app_(app), audio_(audio), options_(options) {
    std::vector<WindowRect> usable = usableAreas();
    std::optional<SavedWindow> remembered;
    // A few numbers: anything longer is no file of ours (a link to /dev/zero would never end).
    if (!options.geometryFile.empty())
        if (FileBytes saved = readFileCapped(options.geometryFile, 4096); saved.ok())
            remembered = rememberedWindow(saved.bytes, usable);
    const bool asked = options.width > 0 && options.height > 0;
    WindowRect r;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (asked) {
        r = placeSize(options.width, options.height, usable[0]);
    } else if (remembered) {
        // Asked for at creation, a place is where the window manager puts the frame's corner.
        r = remembered->rect;
        wantedFrame_ = remembered->rect;
        if (remembered->state == WindowState::Maximised) flags |= SDL_WINDOW_MAXIMIZED;
        if (remembered->state == WindowState::FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
        r = fitPortrait(usable[0]);
        fitting_ = true;
    }
    normal_ = r;

    const char* title = "ミルテカ ホシフル";
    window_ = SDL_CreateWindow(title, r.x, r.y, r.w, r.h, flags);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    setX11TitleUtf8(window_, title);
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    created_ = std::chrono::steady_clock::now();
    settleFrame();
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
}

GameWindow::~GameWindow() {
    if (!window_) return;
    // Must come before the window is destroyed, since the position and size are read from it.
    saveGeometry();
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
    SDL_DestroyWindow(window_);
}

// The window manager says how large its frame is only some time after the window is up. Once it has
// (or has had two seconds to), the default window is fitted again frame and all, and a remembered
// one is put where its frame was, whichever way this window manager read the place asked at creation.
void GameWindow::settleFrame() {
    if (settled_) return;
    WindowBorders b;
    const bool known = SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) == 0 &&
                       (b.top || b.left || b.bottom || b.right);
    if (!known && std::chrono::steady_clock::now() - created_ < std::chrono::milliseconds(2000)) return;
    settled_ = true;
    if (known) borders_ = b;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    if (fitting_ && known) {
        WindowRect inner = fitPortrait(usableAreas()[0], borders_);
        SDL_SetWindowSize(window_, inner.w, inner.h);
        SDL_SetWindowPosition(window_, inner.x, inner.y);
    } else if (wantedFrame_) {
        int x, y;
        SDL_GetWindowPosition(window_, &x, &y);
        int wantX = wantedFrame_->x + borders_.left, wantY = wantedFrame_->y + borders_.top;
        if (x != wantX || y != wantY) SDL_SetWindowPosition(window_, wantX, wantY);
    }
    noteNormalGeometry();
}

// The last place and size that were neither maximised nor full screen: what a maximised window
// comes back to, and what is kept for the next launch.
void GameWindow::noteNormalGeometry() {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
    SDL_GetWindowSize(window_, &normal_.w, &normal_.h);
}

void GameWindow::saveGeometry() const {
    if (options_.geometryFile.empty()) return;
    SavedWindow saved{{normal_.x - borders_.left, normal_.y - borders_.top, normal_.w, normal_.h}};
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & SDL_WINDOW_FULLSCREEN) saved.state = WindowState::FullScreen;
    else if (flags & SDL_WINDOW_MAXIMIZED) saved.state = WindowState::Maximised;
    std::ofstream out(options_.geometryFile);
    out << savedWindowText(saved);
}

void GameWindow::pixelSize(int& w, int& h) const { SDL_GetWindowSizeInPixels(window_, &w, &h); }

// Mouse events come in window units, while the fit works in pixels. On a high-density display with
// a window 720 units wide and 1440 pixels across, x = 100 becomes pixel 200. A zero-sized window
// uses a scale of 1 rather than dividing by zero.
Vec2 GameWindow::canvasAt(int x, int y) const {
    int ww, wh, pw, ph;
    SDL_GetWindowSize(window_, &ww, &wh);
    pixelSize(pw, ph);
    float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1;
    return app_.fit().toCanvas(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
}

bool GameWindow::run(int64_t frames) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();  // time spent outside (reading a script line) is not game time
    int64_t done = 0;
    while (frames < 0 || done < frames) {
        SDL_Event e;
        if (paused_) {
            // Nothing runs and nothing is drawn until the window is back; the time away is not game time.
            if (SDL_WaitEvent(&e)) {
                do {
                    if (!handle(e)) return false;
                } while (SDL_PollEvent(&e));
            }
            last = clock::now();
            continue;
        }
        // Sleep in the event queue until the next frame is due, or longer while nothing is scheduled:
        // an idle screen costs next to nothing. A script's wait ends on time.
        double idle = app_.idleSeconds();
        double planned = clock_.untilNextFrame();
        if (idle > 0) planned = std::max(idle - clock_.owed(), planned);
        if (frames >= 0) planned = std::min(planned, (frames - done) * App::FRAME_SECONDS - clock_.owed());
        bool got = SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>(std::ceil(planned * 1000))));
        while (got) {
            if (!handle(e)) return false;
            got = SDL_PollEvent(&e);
        }
        auto now = clock::now();
        int due = clock_.step(planned, std::chrono::duration<double>(now - last).count());
        last = now;
        for (; due > 0 && (frames < 0 || done < frames); --due, ++done) app_.frame();
        if (app_.quitAsked()) return false;
        settleFrame();
        updateCursor();
        drawIfChanged();
    }
    return true;
}

// Only a changed picture is drawn again.
void GameWindow::drawIfChanged() {
    if (!paused_ && app_.needsRender()) redraw();
}

// Draws without asking whether anything changed, even while paused, because resize and expose
// events need the picture back at once.
void GameWindow::redraw() {
    if (!renderer_) return;
    app_.render();
    renderer_->present();
    // After the first frame: decoding the 512-pixel tile would hold that frame up by milliseconds.
    if (!iconSet_) setIcon(window_, options_.iconFile);
    // Set whether or not the icon loaded, so it is tried only once.
    iconSet_ = true;
}

// F12, the desktop's screenshot key: into the pictures folder's hoshifuru/, or the data folder's
// screenshots/ on a desktop without one.
void GameWindow::takeScreenshot() {
    const EnvLookup env = processEnv();
    std::optional<std::filesystem::path> pictures = userPicturesDir(env);
    const std::filesystem::path folder = pictures ? *pictures / "hoshifuru" : app_.screenshotDir();
    app_.takePlayerScreenshot(folder, homeShortened(folder, env));
}

void GameWindow::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::updateCursor() {
    bool over = app_.pointerOverButton();
    // The cursor is touched only when the pointer crosses a button's edge, not on every pass of
    // the loop.
    if (over == handShown_) return;
    handShown_ = over;
    SDL_SetCursor(over ? hand_ : arrow_);
}

void GameWindow::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    audio_.setPaused(paused);
    // Reset on resuming, so the clock starts afresh rather than from its state before the pause.
    if (!paused) clock_.reset();
}

bool GameWindow::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: return !app_.closeAsked();  // false ends the loop
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) app_.pointerDown(canvasAt(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) app_.pointerUp(canvasAt(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION: app_.pointerMove(canvasAt(e.motion.x, e.motion.y)); break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;  // holding a key presses once
            std::string k = keyName(e.key.keysym.sym);
            const Uint16 mod = e.key.keysym.mod;
            // Alt+Enter is the desktop's other full-screen key; it must not also advance the talk.
            if (k == "f11" || ((mod & KMOD_ALT) && (k == "return" || k == "keypad enter"))) {
                toggleFullscreen();
                if (k != "f11") break;
            }
            if (k == "f12") {
                takeScreenshot();
                break;
            }
            if (k == "a" && !app_.developerAids()) break;  // a developer key, not the players'
            app_.keyPress(k, (mod & KMOD_SHIFT) != 0);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MOVED: noteNormalGeometry(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    noteNormalGeometry();
                    int w, h;
                    pixelSize(w, h);
                    if (renderer_) renderer_->resize(w, h);
                    app_.setFit(ScreenFit::forSafeArea(w, h));
                    redraw();
                    break;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                    if (renderer_) renderer_->exposed();
                    redraw();
                    break;
                case SDL_WINDOWEVENT_LEAVE: app_.pointerLeave(); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
                default: break;
            }
            setPaused(minimised_ || unfocused_);
            break;
        default: break;
    }
    return true;
}
