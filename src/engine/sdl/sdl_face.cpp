#include "engine/sdl/sdl_face.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>

#include "engine/app.h"
#include "engine/driver.h"
#include "engine/frame_clock.h"
#include "engine/game_data.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sqlite_save_store.h"

std::filesystem::path programDir() {
    char* base = SDL_GetBasePath();
    std::filesystem::path p = base ? base : "./";
    SDL_free(base);
    return p;
}

namespace {

std::filesystem::path defaultDataDir() {
    char* pref = SDL_GetPrefPath("hoshifuru", "hoshifuru");
    std::filesystem::path p = pref ? pref : "./data";
    SDL_free(pref);
    return p;
}

struct SdlLibs {
    explicit SdlLibs(Uint32 flags) {
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        ok = SDL_Init(flags) == 0;
        if (!ok) std::cerr << "hoshifuru: SDL_Init failed: " << SDL_GetError() << "\n";
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }
    ~SdlLibs() {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    bool ok;
};

std::string keyName(SDL_Keycode k) {
    std::string n = SDL_GetKeyName(k);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

int runScript(Driver& driver, const std::string& script) {
    if (script == "-") return driver.runAll(std::cin, std::cerr);
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec)) {
        std::cerr << "hoshifuru: the script " << script << " is a folder\n";
        return 2;
    }
    std::ifstream in(script);
    if (!in) {
        std::cerr << "hoshifuru: cannot read the script " << script << "\n";
        return 2;
    }
    return driver.runAll(in, std::cerr);
}

class Window {
public:
    Window(App& app, SDL_Window* w, SdlRenderer& r) : app_(app), window_(w), renderer_(r) {}

    // Runs frames in real time: `frames` of them, or until the window closes (-1).
    bool run(int64_t frames) {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();  // time spent outside (reading a script line) is not game time
        double planned = 0;
        int64_t done = 0;
        while (frames < 0 || done < frames) {
            // Sleep in the event queue until the next frame is due, or longer while nothing is
            // scheduled at all: an idle screen costs next to nothing. A script's wait ends on time.
            double idle = app_.idleSeconds();
            double untilFrame = clock_.untilNextFrame();
            planned = idle > 0 ? std::max(idle - clock_.owed(), untilFrame) : untilFrame;
            if (frames >= 0) planned = std::min(planned, (frames - done) * App::FRAME_SECONDS - clock_.owed());
            SDL_Event e;
            bool got = SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>(std::ceil(planned * 1000))));
            while (got) {
                if (!handle(e)) return false;
                got = SDL_PollEvent(&e);
            }
            auto now = clock::now();
            int due = clock_.step(planned, std::chrono::duration<double>(now - last).count());
            last = now;
            for (; due > 0 && (frames < 0 || done < frames); --due, ++done) app_.frame();
            // Only a changed picture is drawn again (tweens of hidden windows change nothing seen).
            if (app_.needsRender()) {
                app_.render();
                renderer_.present();
            }
        }
        return true;
    }

private:
    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    int ww, wh, ow, oh;
                    SDL_GetWindowSize(window_, &ww, &wh);
                    SDL_GetWindowSizeInPixels(window_, &ow, &oh);
                    app_.tapPixel(static_cast<float>(e.button.x) * static_cast<float>(ow) / static_cast<float>(ww),
                                  static_cast<float>(e.button.y) * static_cast<float>(oh) / static_cast<float>(wh));
                }
                break;
            case SDL_KEYDOWN: {
                std::string k = keyName(e.key.keysym.sym);
                if (k == "f11") {
                    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                app_.queueKey(k);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int ow, oh;
                    SDL_GetWindowSizeInPixels(window_, &ow, &oh);
                    app_.setFit(ScreenFit::forSafeArea(ow, oh));
                }
                app_.render();
                renderer_.present();
                break;
            default: break;
        }
        return true;
    }
    App& app_;
    FrameClock clock_;
    SDL_Window* window_;
    SdlRenderer& renderer_;
};

}  // namespace

int runGame(const RunOptions& options) {
    auto candidates = gameDataCandidates(programDir(), HOSHI_DATA_DIR_FROM_PROGRAM, HOSHI_DATA_DIR);
    std::optional<std::filesystem::path> found = findGameData(candidates);
    if (!found) {
        std::cerr << "hoshifuru: " << missingGameDataMessage(candidates) << "\n";
        return 2;
    }
    std::filesystem::path base = *found;
    std::filesystem::path assets = base / "assets";
    std::filesystem::path dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);

    if (options.headless) {
        // Set drivers explicitly: no display and no sound device are needed, and SDL's probing is noise.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SdlLibs libs(options.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!libs.ok) return 1;

    Platform platform(std::make_unique<SqliteSaveStore>(dataDir / "save.db"), dataDir, !options.offline);
    std::filesystem::path sounds = base / "sounds";
    std::unique_ptr<AudioOut> audio;
    if (options.headless) {
        audio = std::make_unique<RecorderAudio>(platform.events, [sounds](const std::string& clip) {
            return wavSeconds((sounds / (clip + ".wav")).string());
        });
    } else {
        audio = std::make_unique<MixerAudio>(platform.events, sounds);
    }

    ScreenFit fit = ScreenFit::forSafeArea(options.width, options.height);
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    try {
        App app(assets, platform, *audio, fit);
        if (options.registerScenes) options.registerScenes(app);
        app.setDesktopPlayers(HOSHI_DESKTOP_PLAYERS && !options.headless);
        if (options.headless) {
            renderer = std::make_unique<SdlRenderer>(assets / "images", options.width, options.height);
        } else {
            window = SDL_CreateWindow("ミルテカ ホシフル", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                      options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!window) {
                std::cerr << "hoshifuru: cannot open a window: " << SDL_GetError() << "\n";
                return 1;
            }
            renderer = std::make_unique<SdlRenderer>(assets / "images", window);
            int ow, oh;
            SDL_GetWindowSizeInPixels(window, &ow, &oh);
            app.setFit(ScreenFit::forSafeArea(ow, oh));
            platform.hooks.openURL = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
            platform.hooks.toClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
        }
        if (!renderer->ready()) return 2;  // said why
        if (!renderer->fonts().ok()) {
            std::cerr << "hoshifuru: no Japanese font: Noto Sans CJK JP is needed (Debian: fonts-noto-cjk)\n";
            return 2;
        }
        platform.hooks.showNotice = [&app](const std::string& text) { app.showNotice(text); };
        platform.hooks.saveFrame = [&renderer](const std::filesystem::path& file) { return renderer->savePNG(file); };
        app.setRenderer(renderer.get());
        CacheBudgets budgets = CacheBudgets::fromSettings(app.settings(), app.fit().widthPx, app.fit().heightPx);
        renderer->setBudgets(budgets);
        renderer->setDataDir(platform.dataDir(), budgets.diskBytes);
        app.loadScene(options.scene);

        int rc = 0;
        if (options.soak) {
            rc = options.soak(app);
        } else if (options.headless) {
            Driver driver(app, std::cout);
            if (!options.script.empty()) rc = runScript(driver, options.script);
        } else {
            Window win(app, window, *renderer);
            if (!options.script.empty()) {
                Driver driver(app, std::cout);
                driver.advanceFrames = [&win](int64_t frames) { win.run(frames); };
                rc = runScript(driver, options.script);
            } else {
                win.run(-1);
            }
        }
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        return rc;
    } catch (const SceneError& e) {
        std::cerr << "hoshifuru: " << e.what() << "\n";
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        return 2;
    } catch (const std::filesystem::filesystem_error& e) {
        // A name the system refuses (too long, a folder where a file belongs).
        std::cerr << "hoshifuru: " << e.what() << "\n";
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        return 2;
    }
}
