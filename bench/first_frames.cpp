// The frames a player meets the first time each screen opens, on an empty raster cache, drawn as a
// shown window draws them (pictures made ahead on worker threads, frames paced at 60 a second, a
// real 2 s pause between screens): the title to the town after START, the map's first opening and
// an ending's first 4 s. Prints one JSON line per moment: the worst frame and the frames over 16.7 ms.
//
//     first_frames WIDTH HEIGHT [--inline]    (--inline: pictures made on the frame that needs them)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "session.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 60.0;

struct Worst {
    double worstMs = 0;
    int over = 0;
    int frames = 0;
};

// Frames for `seconds` of game time, each paced to 1/60 s of real time, timed update and draw.
Worst timedFrames(Session& s, double seconds, const std::function<void()>& first = {}) {
    Worst w;
    const int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) {
        auto start = Clock::now();
        if (i == 0 && first) first();
        s.frame();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        w.worstMs = std::max(w.worstMs, ms);
        w.over += ms > kBudgetMs;
        ++w.frames;
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    return w;
}

void pressOrSay(Session& s, const char* action) {
    if (!s.press(action)) std::fprintf(stderr, "first_frames: no %s to press in %s\n", action, s.app.sceneName().c_str());
}

void playerPause() { std::this_thread::sleep_for(std::chrono::seconds(2)); }

void print(const char* moment, int w, int h, const Worst& r) {
    std::printf("{\"moment\": \"%s\", \"size\": \"%dx%d\", \"worst_ms\": %.2f, \"over_budget\": %d, \"frames\": %d}\n",
                moment, w, h, r.worstMs, r.over, r.frames);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool inlineOnly = argc == 4 && std::string(argv[3]) == "--inline";
    if (argc != 3 && !inlineOnly) {
        std::fprintf(stderr, "usage: first_frames WIDTH HEIGHT [--inline]\n");
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    auto dir = std::filesystem::temp_directory_path() / ("hoshifuru_first_frames_" + std::to_string(getpid()));
    auto run = [&](const std::function<void(Session&)>& play) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Session s(w, h);
        s.renderer.setCacheDir(dir, CacheBudgets::fromSettings(s.app.settings(), w, h).diskBytes);
        s.renderer.setMakeAhead(!inlineOnly);
        s.drawEveryFrame = false;
        play(s);
    };
    run([&](Session& s) {
        s.app.loadScene("TitleScene");
        timedFrames(s, 2.5);  // the launch's own first frame, then the title's fade-in
        playerPause();
        print("title_to_town", w, h, timedFrames(s, 3.5, [&] { pressOrSay(s, "START"); }));
        s.wait(3);  // the first day's card
        playerPause();
        print("map_first_open", w, h, timedFrames(s, 1.0, [&] { pressOrSay(s, "MAP"); }));
    });
    run([&](Session& s) {
        s.app.loadScene("TitleScene");
        timedFrames(s, 1.0);
        playerPause();
        print("ending_first_4s", w, h, timedFrames(s, 4.0, [&] { s.app.loadScene("EndingScene"); }));
    });
    std::filesystem::remove_all(dir);
}
