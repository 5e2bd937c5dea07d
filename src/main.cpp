// hoshifuru: the game. Without arguments it opens a portrait window on the title.
#include <charconv>
#include <iostream>
#include <string>

#include "engine/sdl/sdl_face.h"
#include "scenes/scene_registry.h"
#include "tools/check_root.h"

namespace {

const char* kUsage =
    "usage: hoshifuru [--data-dir DIR] [--size WxH] [--scene NAME] [--headless] [--script FILE|-]\n"
    "                 [--offline] [--check-root] [--version]\n";

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    auto num = [](const std::string& t, int& out) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return ec == std::errc() && p == t.data() + t.size() && out > 0 && out <= 16384;
    };
    return num(s.substr(0, x), w) && num(s.substr(x + 1), h);
}

}  // namespace

int main(int argc, char** argv) {
    RunOptions opt;
    opt.registerScenes = registerGameScenes;
    bool checkRoot = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--data-dir" && value(v)) opt.dataDir = v;
        else if (a == "--size" && value(v) && parseSize(v, opt.width, opt.height)) {}
        else if (a == "--scene" && value(v)) opt.scene = v;
        else if (a == "--script" && value(v)) opt.script = v;
        else if (a == "--headless") opt.headless = true;
        else if (a == "--offline") opt.offline = true;
        else if (a == "--check-root") checkRoot = true;
        else if (a == "--version") {
            std::cout << "hoshifuru " HOSHI_VERSION "\n";
            return 0;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "hoshifuru: bad argument \"" << a << "\"\n" << kUsage;
            return 2;
        }
    }
    if (checkRoot) {
        CheckRoot root;
        root.start();
        std::cout << root.sumRootCount << " " << root.successRootCount << " " << root.dic.size() << "\n";
        return 0;
    }
    return runGame(opt);
}
