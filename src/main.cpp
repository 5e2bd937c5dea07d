// hoshifuru: the game. Without arguments it opens a portrait window on the title.
#include <getopt.h>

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

const char* kUsage = "usage: hoshifuru [OPTION]...   (hoshifuru --help: every option)\n";

// The limits 64 to 8192 are typed out in this text, while the refusal for a bad --size builds them
// from kMinSide and kMaxSide. A change to either constant has to be repeated here by hand.
const char* kHelp =
    "usage: hoshifuru [OPTION]...\n"
    "Miruteka Hoshifuru, a Japanese adventure game: find the town where the alien lands within seven\n"
    "days. Without options it opens a portrait window on the title screen.\n"
    "\n"
    "  --data-dir=DIR   keep the saves, the share picture and the caches in DIR (default: the saves in\n"
    "                   $XDG_DATA_HOME/hoshifuru, the caches in $XDG_CACHE_HOME/hoshifuru)\n"
    "  --size=WxH       the window's size, or a headless frame's, in pixels, 64 to 8192 a side (default:\n"
    "                   a window the largest 9:16 that fits the screen, then its last size and place;\n"
    "                   headless 720x1280)\n"
    "  --scene=NAME     start in TitleScene (the default), GameScene, EndingScene or a scene file\n"
    "  --headless       no window and no sound device; a virtual clock that moves only when a script waits\n"
    "  --script=FILE    run the driver script FILE (-: standard input, a line at a time), then exit\n"
    "  --offline        start with the network reported unreachable\n"
    "  --dev-overlay    a developer aid, never on for players: a pointer picture that jumps to each tap,\n"
    "                   with rings that grow around it\n"
    "  --monkey=N       with --headless: the random-tap soak, N taps, checking the game after each step;\n"
    "                   exit status 1 when a check fails\n"
    "  --seed=S         the soak's seed (default 1): the same seed, the same run\n"
    "  --check-root     count the routes through the stories, print three numbers and exit\n"
    "  --version        print the version and exit\n"
    "  -h, --help       print this help and exit\n"
    "\n"
    "An option's value may follow it as the next argument (--size 720x1280) or after '='.\n"
    "Exit status: 0 success; 1 no window could be opened, or a soak check failed; 2 bad arguments, a bad\n"
    "script line, a broken or missing scene file, no game data, no display or no Japanese font;\n"
    "3 a script's press or where found no reachable button; 4 a script's node named a node the scene\n"
    "lacks. The manual: man 6 hoshifuru.\n";

// Each side of the safe area, in pixels: a phone's smallest button still fits at 64, and 8192 is
// already a 256 MB frame.
constexpr int kMinSide = 64, kMaxSide = 8192;
// Longer names are no file or scene of ours; the system would refuse them anyway, less clearly.
constexpr size_t kMaxName = 1024;

// Splits at the first 'x' and requires both halves to be whole numbers in range. "720x1280x2"
// fails because the second half, "1280x2", has text left after its number. A failed parse may
// already have written w or h, so the caller must not go on with them.
bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    auto num = [](const std::string& t, int& out) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        // from_chars stops quietly at the first character that is no digit, so the end pointer has
        // to be checked too; without that, "1280px" would pass as 1280.
        return ec == std::errc() && p == t.data() + t.size() && out >= kMinSide && out <= kMaxSide;
    };
    return num(s.substr(0, x), w) && num(s.substr(x + 1), h);
}

// Accepts zero and up. from_chars reads a minus sign, hence the last test; a number too large for
// long long comes back as an error in ec, and "1e6" fails because reading stops at the 'e'.
bool parseCount(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    RunOptions opt;
    // The plain registration; --dev-overlay swaps in a longer one once the options are read.
    opt.registerScenes = registerGameScenes;
    MonkeyOptions monkey;
    bool checkRoot = false;
    bool devOverlay = false;
    // Gives back 2, the status for bad arguments, so that "return refuse(...)" both reports the
    // reason and ends main before the game starts.
    auto refuse = [](const std::string& why) {
        std::cerr << "hoshifuru: " << why << "\n" << kUsage;
        return 2;
    };
    // Numbering from 256 keeps these clear of the character codes getopt_long also returns: 'h',
    // ':' and '?'.
    enum { OptDataDir = 256, OptSize, OptScene, OptHeadless, OptScript, OptOffline, OptDevOverlay, OptCheckRoot, OptMonkey, OptSeed, OptVersion };
    // With a null flag, getopt_long returns the last field of the entry. The all-zero entry marks
    // the end of the table and must stay last.
    const option longOptions[] = {
        {"data-dir", required_argument, nullptr, OptDataDir}, {"size", required_argument, nullptr, OptSize},
        {"scene", required_argument, nullptr, OptScene},      {"headless", no_argument, nullptr, OptHeadless},
        {"script", required_argument, nullptr, OptScript},    {"offline", no_argument, nullptr, OptOffline},
        {"dev-overlay", no_argument, nullptr, OptDevOverlay}, {"check-root", no_argument, nullptr, OptCheckRoot},
        {"monkey", required_argument, nullptr, OptMonkey},    {"seed", required_argument, nullptr, OptSeed},
        {"version", no_argument, nullptr, OptVersion},        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // our own messages, and the usage line after them
    // "+": options end at the first other argument, which is refused below; ":": a missing value
    // is told apart from an unknown option.
    for (int c, index = -1; (c = getopt_long(argc, argv, "+:h", longOptions, &index)) != -1; index = -1) {
        // The option as written (an unknown one, or one missing its value, is the last argument read).
        const std::string a = index >= 0 ? std::string("--") + longOptions[index].name : argv[optind - 1];
        // optarg is null for an option that takes no value, and a std::string must not be built
        // from null.
        std::string v = optarg ? optarg : "";
        // "--script --headless" forgot the script: a value is never another option ("-" alone is
        // standard input).
        const bool takesValue = c == OptDataDir || c == OptSize || c == OptScene || c == OptScript || c == OptMonkey || c == OptSeed;
        // The last argument read is the whole "--data-dir=-x" when the value follows '=', but only
        // "-x" when it stands by itself. So a leading dash is accepted in the first form and
        // refused in the second.
        const bool joined = std::string(argv[optind - 1]).find('=') != std::string::npos;
        if (takesValue && (v.empty() || (v[0] == '-' && v.size() > 1 && !joined))) return refuse(a + " needs a value");
        if (takesValue && v.size() > kMaxName)
            return refuse(a + " takes a name of at most " + std::to_string(kMaxName) + " bytes");
        switch (c) {
            case OptDataDir: opt.dataDir = v; break;
            case OptSize:
                if (!parseSize(v, opt.width, opt.height))
                    return refuse("--size needs WxH with each side from " + std::to_string(kMinSide) + " to " +
                                  std::to_string(kMaxSide) + " pixels, not \"" + v + "\"");
                break;
            case OptScene: opt.scene = v; break;
            case OptScript: opt.script = v; break;
            case OptMonkey:
                if (!parseCount(v, monkey.taps)) return refuse("--monkey needs a number of taps, not \"" + v + "\"");
                break;
            case OptSeed: {
                long long seed;
                if (!parseCount(v, seed)) return refuse("--seed needs a non-negative whole number, not \"" + v + "\"");
                // parseCount has already refused negative numbers, so the cast keeps the value.
                monkey.seed = static_cast<uint64_t>(seed);
                break;
            }
            case OptHeadless: opt.headless = true; break;
            case OptOffline: opt.offline = true; break;
            case OptDevOverlay: devOverlay = true; break;
            case OptCheckRoot: checkRoot = true; break;
            // This and --help act as soon as they are reached: a bad option before them is still
            // refused, while arguments after them are not looked at.
            case OptVersion: std::cout << "hoshifuru " HOSHI_VERSION "\n"; return 0;
            case 'h': std::cout << kHelp; return 0;
            case ':': return refuse(a + " needs a value");
            // Besides unknown options, '?' arrives here for a value given to an option that takes
            // none, as in "--headless=1", and for an ambiguous short form such as "--he", which
            // fits both headless and help.
            default: return refuse("bad argument \"" + a + "\"");
        }
    }
    if (optind < argc) return refuse(std::string("bad argument \"") + argv[optind] + "\"");
    // Combinations are checked only after the loop, so the order on the command line does not
    // matter: "--monkey=100 --headless" and the reverse both pass. A count of 0 asks for no soak
    // and skips these tests.
    if (monkey.taps > 0 && !opt.headless) return refuse("--monkey runs only with --headless");
    if (monkey.taps > 0 && !opt.script.empty()) return refuse("--monkey and --script do not go together");
    // The soak counts every tween alive at a scene change as one that outlived its scene.
    if (monkey.taps > 0 && devOverlay) return refuse("--monkey and --dev-overlay do not go together");
    // Replaces the registration set at the start of main, so it has to call registerGameScenes
    // itself or the game would have no scenes of its own registered.
    if (devOverlay) opt.registerScenes = [](App& app) {
        registerGameScenes(app);
        addPointerAid(app);
    };
    // Built after the loop because --seed may follow --monkey. The lambda holds its own copy of
    // the taps and the seed.
    if (monkey.taps > 0) opt.soak = [monkey](App& app) { return runMonkey(app, monkey, std::cout); };
    // Passing an error_code makes the file system queries below answer false on failure instead of
    // throwing.
    std::error_code ec;
    if (!opt.script.empty() && opt.script != "-" && std::filesystem::is_directory(opt.script, ec))
        return refuse("--script " + opt.script + " is a folder, not a script");
    // A folder that does not exist yet passes; only an existing path that is something else is
    // refused.
    if (!opt.dataDir.empty() && std::filesystem::exists(opt.dataDir, ec) && !std::filesystem::is_directory(opt.dataDir, ec))
        return refuse("--data-dir " + opt.dataDir.string() + " is not a folder");
    // Runs after the checks above, so a bad combination is refused here too, and returns without
    // calling runGame. The counts are read once start() has returned.
    if (checkRoot) {
        CheckRoot root;
        root.start();
        std::cout << root.sumRootCount << " " << root.successRootCount << " " << root.dic.size() << "\n";
        return 0;
    }
    // What runGame returns becomes the exit status of the program.
    return runGame(opt);
}
