// The desktop's folders: where saves and caches go, and the move out of the old doubled folder.
#include "engine/data_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "temp_dir.h"

namespace {

// The lambda stands in for the environment: an unset name gives nullptr, while a name set to
// nothing gives an empty string, so the two cases stay distinct. The pointer it returns points
// into vars, which must outlive the call. The last argument is the home folder expected when HOME
// is missing or relative.
DataFolders foldersWith(const std::map<std::string, std::string>& vars) {
    return defaultDataFolders(
        [&](const char* n) -> const char* {
            auto it = vars.find(n);
            return it == vars.end() ? nullptr : it->second.c_str();
        },
        "/home/from-passwd");
}

void write(const std::filesystem::path& p, const std::string& text) {
    // An ofstream creates the file but not its folders, so the parents must exist first; folders
    // already there are fine.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A file that can't be opened reads as an empty string, so a match with non-empty text also proves
// that the file exists.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DataFolders, SavesAndCachesEachInTheirXdgFolderOnce) {
    // Each row sets the whole environment. In the third, "d" is relative and the cache value is
    // empty, so both paths fall back to those under HOME.
    const struct {
        const char* what;
        std::map<std::string, std::string> vars;
        const char *data, *cache;
    } cases[] = {
        {"the defaults", {{"HOME", "/home/a"}}, "/home/a/.local/share/hoshifuru", "/home/a/.cache/hoshifuru"},
        {"both set", {{"HOME", "/home/a"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}}, "/d/hoshifuru", "/c/hoshifuru"},
        {"relative values are ignored", {{"HOME", "/home/a"}, {"XDG_DATA_HOME", "d"}, {"XDG_CACHE_HOME", ""}},
         "/home/a/.local/share/hoshifuru", "/home/a/.cache/hoshifuru"},
        {"no HOME: the user's home folder", {}, "/home/from-passwd/.local/share/hoshifuru", "/home/from-passwd/.cache/hoshifuru"},
        {"a relative HOME is none", {{"HOME", "."}}, "/home/from-passwd/.local/share/hoshifuru", "/home/from-passwd/.cache/hoshifuru"},
    };
    for (const auto& c : cases) {
        DataFolders f = foldersWith(c.vars);
        EXPECT_EQ(f.data, c.data) << c.what;
        EXPECT_EQ(f.cache, c.cache) << c.what;
    }
}

TEST(DataFolders, TheOldDoubledFolderMovesUpWithNothingLost) {
    TempDir t;
    const auto data = t.path / "hoshifuru", old = data / "hoshifuru";
    write(old / "save.db", "db");
    write(old / "save.db-wal", "wal");
    write(old / "icon.png", "png");
    write(old / "screenshots" / "a.png", "shot");
    write(old / "raster-cache" / "x.raster", "cache");
    write(old / "fonts.txt", "faces");
    // An empty result means there is nothing to tell the player.
    EXPECT_EQ(moveOldDataFolder(data), "");
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_EQ(read(data / "save.db"), "db");
    EXPECT_EQ(read(data / "save.db-wal"), "wal") << "the journal goes with its database";
    EXPECT_EQ(read(data / "icon.png"), "png");
    EXPECT_EQ(read(data / "screenshots" / "a.png"), "shot");
    EXPECT_FALSE(std::filesystem::exists(data / "raster-cache")) << "caches do not come among the saves";
    EXPECT_FALSE(std::filesystem::exists(data / "fonts.txt"));
    EXPECT_EQ(moveOldDataFolder(data), "") << "nothing to do the next time";
}

TEST(DataFolders, AMoveCutShortIsFinishedAndATakenNameIsNeverOverwritten) {
    TempDir t;
    const auto data = t.path / "hoshifuru", old = data / "hoshifuru";
    // The last launch moved save.db, then stopped before its journal.
    write(data / "save.db", "db");
    // Only the journal is left in the old folder, so a save.db already in the new one must not end
    // the move early.
    write(old / "save.db-wal", "wal");
    EXPECT_EQ(moveOldDataFolder(data), "");
    EXPECT_EQ(read(data / "save.db-wal"), "wal");
    EXPECT_FALSE(std::filesystem::exists(old));

    // An older game played again and left saves of its own: both are kept, the player is told.
    write(old / "save.db", "older game's");
    write(old / "icon.png", "png");
    // save.db is now in both folders and icon.png only in the old one, so a single call meets a
    // taken name and a free one.
    const std::string told = moveOldDataFolder(data);
    EXPECT_NE(told.find("save.db"), std::string::npos) << told;
    // The two databases hold different text, so an overwrite in either direction would show.
    EXPECT_EQ(read(old / "save.db"), "older game's");
    EXPECT_EQ(read(data / "save.db"), "db");
    EXPECT_EQ(read(data / "icon.png"), "png") << "what is free still moves";
}
