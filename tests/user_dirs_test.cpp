/*
 * Checks how the pictures folder is found and how a path is shortened for display. Each test hands
 * the functions a made-up environment through envOf, so the real one plays no part. The lookup
 * cases share one temporary home, whose user-dirs.dirs is replaced before each call, and the last
 * lookup reads that file from a second folder.
 */
#include "engine/user_dirs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "temp_dir.h"

namespace {

EnvLookup envOf(std::map<std::string, std::string> vars) {
    // The map is captured by value because the lookup outlives the call that built it.
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace

TEST(UserDirs, ThePicturesFolderAsTheDesktopNamesIt) {
    TempDir home("hoshifuru_home");
    std::filesystem::create_directories(home.path / ".config");
    const std::string h = home.path.string();
    struct Case {
        const char* why;
        std::map<std::string, std::string> env;
        const char* userDirs;  // nullptr: no file
        std::optional<std::string> found;
    } cases[] = {
        {"the variable wins", {{"HOME", h}, {"XDG_PICTURES_DIR", "/srv/pics"}}, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/pics"},
        {"the file, $HOME expanded", {{"HOME", h}}, "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/写真\"\n",
         h + "/写真"},
        {"an absolute path in the file", {{"HOME", h}}, "XDG_PICTURES_DIR=\"/data/pics/\"\n", "/data/pics"},
        {"the home folder itself means none", {{"HOME", h}}, "XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
        {"a relative path is none", {{"HOME", h}}, "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"no file", {{"HOME", h}}, nullptr, std::nullopt},
        {"no home, no variable", {}, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // Without this, the cases with a null userDirs would still read the file the previous case
        // wrote. Removing a file that isn't there is no error.
        std::filesystem::remove(home.path / ".config" / "user-dirs.dirs");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the lookup.
        if (c.userDirs) std::ofstream(home.path / ".config" / "user-dirs.dirs") << c.userDirs;
        std::optional<std::filesystem::path> got = userPicturesDir(envOf(c.env));
        if (c.found) {
            ASSERT_TRUE(got.has_value()) << c.why;
            EXPECT_EQ(*got, std::filesystem::path(*c.found)) << c.why;
        } else {
            // The message is built only on failure, when got holds a path to print.
            EXPECT_FALSE(got.has_value()) << c.why << ": " << got->string();
        }
    }
    // XDG_CONFIG_HOME moves the file.
    TempDir config("hoshifuru_config");
    std::ofstream(config.path / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/elsewhere\"\n";
    EXPECT_EQ(userPicturesDir(envOf({{"HOME", h}, {"XDG_CONFIG_HOME", config.path.string()}})), std::filesystem::path("/elsewhere"));
}

TEST(UserDirs, AFolderIsShownWithTildeForHome) {
    // HOME ends in a slash here, yet the shortened path must keep exactly one after the tilde.
    const EnvLookup env = envOf({{"HOME", "/home/aki/"}});
    EXPECT_EQ(homeShortened("/home/aki/Pictures/hoshifuru", env), "~/Pictures/hoshifuru");
    EXPECT_EQ(homeShortened("/home/akiko/Pictures", env), "/home/akiko/Pictures") << "only the folder itself";
    EXPECT_EQ(homeShortened("/srv/pics", env), "/srv/pics");
}
