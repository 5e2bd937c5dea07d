// hoshifuru: the game. Without arguments it opens a portrait window on the title.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/sdl/sdl_face.h"
#include "scenes/scene_registry.h"
#include "tools/check_root.h"
#include "tools/monkey.h"
#include "tools/new_behaviour_script.h"

namespace {

const char* kUsage =
    "usage: hoshifuru [--data-dir DIR] [--size WxH] [--scene NAME] [--headless] [--script FILE|-]\n"
    "                 [--offline] [--dev-overlay] [--check-root] [--version] [--monkey N [--seed S]]\n";

// Each side of the safe area, in pixels: a phone's smallest button still fits at 64, and 8192 is
// already a 256 MB frame.
constexpr int kMinSide = 64, kMaxSide = 8192;
// Longer names are no file or scene of ours; the system would refuse them anyway, less clearly.
constexpr size_t kMaxName = 1024;

// Splits at the first x, so "1080x1920" gives 1080 and 1920, while "64x64x" fails on the x left in
// its second half. The width may already be written when the height is refused, so the outputs
// count only on true.
bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    // from_chars stops at the first character that is no digit, so the end pointer has to be
    // checked too, or "64px" would pass as 64. An empty half is an error as well.
    auto num = [](const std::string& t, int& out) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return ec == std::errc() && p == t.data() + t.size() && out >= kMinSide && out <= kMaxSide;
    };
    return num(s.substr(0, x), w) && num(s.substr(x + 1), h);
}

// A minus sign parses and is then refused by the range test; a number too big for long long comes
// back as an error in ec.
bool parseCount(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    RunOptions opt;
    opt.registerScenes = registerGameScenes;
    MonkeyOptions monkey;
    bool checkRoot = false;
    bool devOverlay = false;
    auto refuse = [](const std::string& why) {
        std::cerr << "hoshifuru: " << why << "\n" << kUsage;
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        // An option's value is the next argument, unless that is another option ("-" alone is
        // standard input).
        auto value = [&] {
            // The tests run in this order so that nothing is read past the last argument or past
            // the end of an empty one. A negative number looks like an option here, so "--seed -5"
            // is reported as a missing value.
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || (argv[i + 1][0] == '-' && argv[i + 1][1] != '\0'))
                return false;
            // Moving i on keeps the loop from reading the value as an option. v is filled even
            // when it is too long, which is how the caller tells the two refusals apart.
            v = argv[++i];
            return v.size() <= kMaxName;
        };
        bool takesValue = a == "--data-dir" || a == "--size" || a == "--scene" || a == "--script" ||
                          a == "--monkey" || a == "--seed";
        if (takesValue && !value()) {
            if (v.size() > kMaxName) return refuse(a + " takes a name of at most " + std::to_string(kMaxName) + " bytes");
            return refuse(a + " needs a value");
        }
        if (a == "--data-dir") opt.dataDir = v;
        else if (a == "--size") {
            if (!parseSize(v, opt.width, opt.height))
                return refuse("--size needs WxH with each side from " + std::to_string(kMinSide) + " to " +
                              std::to_string(kMaxSide) + " pixels, not \"" + v + "\"");
        } else if (a == "--scene") opt.scene = v;
        else if (a == "--script") opt.script = v;
        else if (a == "--monkey") {
            if (!parseCount(v, monkey.taps)) return refuse("--monkey needs a number of taps, not \"" + v + "\"");
        } else if (a == "--seed") {
            // Left unset because a failed parse returns before it is read. Being signed, it limits
            // seeds to the upper bound of long long.
            long long seed;
            if (!parseCount(v, seed)) return refuse("--seed needs a non-negative whole number, not \"" + v + "\"");
            monkey.seed = static_cast<uint64_t>(seed);
        } else if (a == "--headless") opt.headless = true;
        else if (a == "--offline") opt.offline = true;
        else if (a == "--dev-overlay") devOverlay = true;
        else if (a == "--check-root") checkRoot = true;
        else if (a == "--version") {
            // Answers at once: arguments after this one are never looked at, but a bad one before
            // it has already been refused.
            std::cout << "hoshifuru " HOSHI_VERSION "\n";
            return 0;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            return refuse("bad argument \"" + a + "\"");
        }
    }
    // Combinations are checked after the loop, so the options may come in any order. "--monkey 0"
    // counts as no monkey at all and passes all three tests.
    if (monkey.taps > 0 && !opt.headless) return refuse("--monkey runs only with --headless");
    if (monkey.taps > 0 && !opt.script.empty()) return refuse("--monkey and --script do not go together");
    // The soak counts every tween alive at a scene change as one that outlived its scene.
    if (monkey.taps > 0 && devOverlay) return refuse("--monkey and --dev-overlay do not go together");
    // Replaces the plain registration set at the top, so it has to register the game's scenes
    // itself before adding the aid.
    if (devOverlay) opt.registerScenes = [](App& app) {
        registerGameScenes(app);
        addPointerAid(app);
    };
    // Captures a copy of the options, taken after the loop so that a --seed given after --monkey
    // is in it.
    if (monkey.taps > 0) opt.soak = [monkey](App& app) { return runMonkey(app, monkey, std::cout); };
    std::error_code ec;
    // With ec, a path that cannot be examined answers false instead of throwing. A script that
    // does not exist therefore passes this test.
    if (!opt.script.empty() && opt.script != "-" && std::filesystem::is_directory(opt.script, ec))
        return refuse("--script " + opt.script + " is a folder, not a script");
    // Only something that exists and is no folder is refused; a folder not there yet is let
    // through.
    if (!opt.dataDir.empty() && std::filesystem::exists(opt.dataDir, ec) && !std::filesystem::is_directory(opt.dataDir, ec))
        return refuse("--data-dir " + opt.dataDir.string() + " is not a folder");
    // Prints its three numbers and ends without reaching runGame, though the checks above still
    // apply.
    if (checkRoot) {
        CheckRoot root;
        root.start();
        std::cout << root.sumRootCount << " " << root.successRootCount << " " << root.dic.size() << "\n";
        return 0;
    }
    return runGame(opt);
}
