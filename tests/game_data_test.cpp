/*
 * Checks how the game's data folder is found: a list of candidates is built from the program's
 * folder, a relative path and an absolute one, and the search returns the first candidate that
 * holds assets/settings.json, or nothing. The search runs on a temporary tree that is removed
 * before and after use, while the other tests compare paths and text only.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/game_data.h"

namespace fs = std::filesystem;

namespace {

// A fake install: <root>/usr/games for the program, <root>/usr/share/games/hoshifuru for the data.
struct Tree {
    fs::path root = fs::temp_directory_path() / ("hoshifuru_game_data_" + std::to_string(getpid()));
    Tree() {
        fs::remove_all(root);
        fs::create_directories(root / "usr/games");
    }
    ~Tree() { fs::remove_all(root); }
    void addData(const fs::path& dir) const {
        fs::create_directories(dir / "assets");
        std::ofstream(dir / "assets/settings.json") << "{}";
    }
};

}  // namespace

TEST(GameData, CandidatesGoFromTheProgramToTheRelativeThenTheAbsoluteFolder) {
    auto c = gameDataCandidates("/opt/x/usr/games", "../share/games/hoshifuru", "/usr/share/games/hoshifuru");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], fs::path("/opt/x/usr/games"));
    // The ".." cancels "games", and fs::path compares element by element, so a joined path that
    // still held "games/.." would not be equal.
    EXPECT_EQ(c[1], fs::path("/opt/x/usr/share/games/hoshifuru"));
    EXPECT_EQ(c[2], fs::path("/usr/share/games/hoshifuru"));
}

TEST(GameData, FindsTheFirstFolderThatHoldsTheSettings) {
    Tree t;
    fs::path bin = t.root / "usr/games";
    fs::path installed = t.root / "usr/share/games/hoshifuru";
    auto c = gameDataCandidates(bin, "../share/games/hoshifuru", t.root / "elsewhere");

    EXPECT_FALSE(findGameData(c)) << "nothing installed yet";
    fs::create_directories(bin / "assets");  // a folder without settings is not game data
    EXPECT_FALSE(findGameData(c));

    t.addData(installed);
    EXPECT_EQ(findGameData(c), installed) << "an unpacked package finds its data relative to the program";

    // The installed folder keeps its settings, so both candidates now match and the order of the
    // list decides.
    t.addData(bin);
    EXPECT_EQ(findGameData(c), bin) << "a build tree's own data comes first";
}

TEST(GameData, MissingDataNamesEveryFolderTried) {
    EXPECT_EQ(missingGameDataMessage({"/a", "/b", "/c"}), "no game data (assets/settings.json) in /a, /b or /c");
    EXPECT_EQ(missingGameDataMessage({"/a"}), "no game data (assets/settings.json) in /a");
}
