#include "engine/sdl/sdl_face.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>

#include "engine/app.h"
#include "engine/data_folders.h"
#include "engine/driver.h"
#include "engine/game_data.h"
#include "engine/sdl/image_lib.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/sdl_window.h"
#include "engine/sqlite_save_store.h"

std::filesystem::path programDir() {
    // SDL hands over a string the caller must free, so it is copied into the path first. SDL_free
    // accepts null, so the fallback needs no branch of its own.
    char* base = SDL_GetBasePath();
    std::filesystem::path p = base ? base : "./";
    SDL_free(base);
    return p;
}

namespace {

// The saves' and the caches' folders (engine/data_folders.h), made if need be. Never the current
// folder: where none can be made the game plays from memory, and the save store says so once.
DataFolders prepareDataFolders(const RunOptions& options) {
    if (!options.dataDir.empty()) return {options.dataDir, options.dataDir};
    const passwd* user = getpwuid(getuid());
    DataFolders f = defaultDataFolders([](const char* name) { return std::getenv(name); },
                                       user && user->pw_dir ? user->pw_dir : "/nonexistent");
    std::error_code ec;
    std::filesystem::create_directories(f.data, ec);
    if (ec) {
        std::cerr << "hoshifuru: cannot make the data folder " << f.data.string() << " (" << ec.message()
                  << "); nothing will be kept\n";
    } else if (std::string left = moveOldDataFolder(f.data); !left.empty()) {
        std::cerr << "hoshifuru: " << left << "\n";
    }
    std::filesystem::create_directories(f.cache, ec);  // a cache that cannot be written is only slower
    return f;
}

struct SdlLibs {
    explicit SdlLibs(Uint32 flags) {
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        ok = SDL_Init(flags) == 0;
        if (!ok) std::cerr << "hoshifuru: SDL_Init failed: " << SDL_GetError() << "\n";
        TTF_Init();
    }
    ~SdlLibs() {
        TTF_Quit();
        quitImageLib();
        SDL_Quit();
    }
    bool ok;
};

// Where no display exists SDL falls back to its invisible offscreen driver and the game would run
// unseen: name the desktop's own driver, and none where there is no display at all.
const char* windowVideoDriver() {
    // A driver the user asked for wins. An empty variable counts as unset, here and below.
    if (const char* asked = SDL_getenv("SDL_VIDEODRIVER"); asked && *asked) return asked;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // With both variables set, as on a Wayland desktop that also serves X11 programs, x11 is
    // chosen.
    if (const char* x = SDL_getenv("DISPLAY"); x && *x) return "x11";
    if (const char* w = SDL_getenv("WAYLAND_DISPLAY"); w && *w) return "wayland";
    return nullptr;
#else
    return "";  // SDL's own choice is the desktop's
#endif
}

int runScript(Driver& driver, const std::string& script) {
    if (script == "-") return driver.runAll(std::cin, std::cerr);
    std::error_code ec;
    // Opening a folder as a stream can succeed on Linux and then read nothing, so folders are
    // refused first. A missing name gives false here without throwing, and fails at the open
    // below.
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
    const DataFolders folders = prepareDataFolders(options);
    const std::filesystem::path& dataDir = folders.data;
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
    }
    // Finding the fonts (on a first launch a fontconfig set-up, tens of milliseconds) goes on while
    // SDL, the save store and the window start.
    std::future<FoundFaces> faces = std::async(std::launch::async, locateFaces, folders.cache / kFacesAnswerFile);

    if (options.headless) {
        // Set drivers explicitly: no display and no sound device are needed, and SDL's probing is noise.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (!options.headless) {
        const char* driver = windowVideoDriver();
        if (!driver) {
            std::cerr << "hoshifuru: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                         "--headless runs the game without one\n";
            return 2;
        }
        if (*driver) SDL_setenv("SDL_VIDEODRIVER", driver, 1);
    }
    SdlLibs libs(options.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!libs.ok) {
        if (!options.headless) std::cerr << "hoshifuru: cannot open a window; --headless runs the game without one\n";
        return 2;
    }

    Platform platform(std::make_unique<SqliteSaveStore>(dataDir / "save.db"), dataDir, !options.offline);
    platform.events.keep(!options.script.empty());  // only a script's `events` reads them
    std::filesystem::path sounds = base / "sounds";
    std::unique_ptr<AudioOut> audio;
    if (options.headless) {
        audio = std::make_unique<RecorderAudio>(platform.events, [sounds](const std::string& clip) {
            return wavSeconds((sounds / (clip + ".wav")).string());
        });
    } else {
        audio = std::make_unique<MixerAudio>(platform.events, sounds);
    }

    // Headless frames default to a phone's 9:16; a window fits the screen unless a size is asked.
    const int frameW = options.width > 0 ? options.width : 720, frameH = options.height > 0 ? options.height : 1280;
    ScreenFit fit = ScreenFit::forSafeArea(frameW, frameH);
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<SdlRenderer> renderer;
    try {
        App app(assets, platform, *audio, fit);
        if (options.registerScenes) options.registerScenes(app);
        app.setDesktopPlayers(HOSHI_DESKTOP_PLAYERS && !options.headless);
        if (options.headless) {
            renderer = std::make_unique<SdlRenderer>(assets / "images", frameW, frameH);
        } else {
            window = std::make_unique<GameWindow>(
                app, *audio, GameWindow::Options{options.width, options.height, dataDir / "window.txt", assets / "icon.png"});
            if (!window->window()) {
                std::cerr << "hoshifuru: cannot open a window: " << window->error() << "\n";
                return 1;
            }
            int ow, oh;
            window->pixelSize(ow, oh);
            renderer = std::make_unique<SdlRenderer>(assets / "images", ow, oh, window->window());
            window->setRenderer(renderer.get());
            renderer->setMakeAhead(true);  // no frame of a shown window stops to rasterise
            app.setFit(ScreenFit::forSafeArea(ow, oh));
            platform.hooks.openURL = [assets](const std::string& url) {
                std::string target = isShippedPage(url) ? fileURL(assets / url) : url;
                return SDL_OpenURL(target.c_str()) == 0;
            };
            platform.hooks.toClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
            platform.hooks.toggleFullScreen = [&window] { window->toggleFullscreen(); };
        }
        if (!renderer->ready()) return 2;  // said why
        platform.hooks.showNotice = [&app](const std::string& text) { app.showNotice(text); };
        platform.hooks.saveFrame = [&renderer](const std::filesystem::path& file, bool opaque) {
            return renderer->savePNG(file, opaque);
        };
        app.setRenderer(renderer.get());
        CacheBudgets budgets = CacheBudgets::fromSettings(app.settings(), app.fit().widthPx, app.fit().heightPx);
        renderer->setBudgets(budgets);
        renderer->setCacheDir(folders.cache, budgets.diskBytes);
        renderer->fonts().useFaces(faces.get());
        if (!renderer->fonts().ok()) {
            std::cerr << "hoshifuru: no Japanese font: Noto Sans CJK JP is needed (Debian: fonts-noto-cjk)\n";
            return 2;
        }
        app.loadScene(options.scene);

        int rc = 0;
        if (options.soak) {
            rc = options.soak(app);
        } else if (options.headless) {
            Driver driver(app, std::cout);
            driver.knowsKey = isKeyName;
            if (!options.script.empty()) rc = runScript(driver, options.script);
        } else if (!options.script.empty()) {
            Driver driver(app, std::cout);
            driver.advanceFrames = [&window](int64_t frames) { window->run(frames); };
            driver.knowsKey = isKeyName;
            rc = runScript(driver, options.script);
        } else {
            window->run(-1);
        }
        renderer.reset();
        window.reset();
        return rc;
    } catch (const SceneError& e) {
        std::cerr << "hoshifuru: " << e.what() << "\n";
        renderer.reset();
        window.reset();
        return 2;
    } catch (const std::filesystem::filesystem_error& e) {
        // A name the system refuses (too long, a folder where a file belongs).
        std::cerr << "hoshifuru: " << e.what() << "\n";
        renderer.reset();
        window.reset();
        return 2;
    }
}
