// Scene files and the game's settings with a value of the wrong type are refused with the file and the
// node named, never an abort inside the JSON library; files read whole are bounded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/file_read.h"
#include "engine/scene.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

TEST(SceneFileChecks, WrongValueTypesNameTheFileAndTheNode) {
    struct Case {
        const char* json;
        const char* part;  // what the message must say
    } cases[] = {
        {R"({"root": {"name": 5}})", "\"name\" is not a text"},
        {R"({"root": {"name": "a", "children": [{"name": "b", "type": ["image"]}]}})", "a/..."},
        {R"({"root": {"name": "a", "alias": {}}})", "\"alias\" is not a text"},
        {R"({"root": {"name": "a", "text": 12}})", "node a"},
        {R"({"root": {"name": "a", "shown": "yes"}})", "node a"},
        {R"({"root": {"name": "a", "pos": {"x": 1}}})", "\"pos\" must be [x, y]"},
        {R"({"root": {"name": "a", "children": {"b": 1}}})", "\"children\" must be a list"},
        {R"({"root": {"name": "a"}, "settings": [1, 2]})", "\"settings\" must be an object"},
        {R"({"root": {"name": "a"}, "settingsIncludes": "x.json"})", "\"settingsIncludes\" must be a list"},
        {R"({"root": {"name": "a"}, "settingsIncludes": [7]})", "not a text"},
        {R"({"root": {"name": "a"}, "audio": [1]})", "\"audio\""},
        {R"({"root": {"name": "a"}, "audio": {"channels": [{"clip": 3}]}})", "\"audio\""},
    };
    fs::path dir = fs::temp_directory_path() / ("hoshifuru_scene_checks_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        fs::path file = dir / "bad.json";
        std::ofstream(file) << c.json;
        try {
            loadScene("Bad", file, {});
            ADD_FAILURE() << c.json << ": accepted";
        } catch (const SceneError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.part), std::string::npos) << c.json << " -> " << what;
        }
    }
    // A setting of the wrong type is named when the controller asks for it.
    std::ofstream(dir / "bad.json") << R"({"root": {"name": "a"}, "settings": {"testVol": "loud"}})";
    auto scene = loadScene("Bad", dir / "bad.json", {});
    EXPECT_THROW(scene->numberOr("testVol", 1.0), SceneError);
    EXPECT_EQ(scene->numberOr("missing", 2.5), 2.5);
    fs::remove_all(dir);
}

// The game's settings: links and ad units are texts, cache sizes non-negative numbers; anything else is
// refused at launch with the file and the setting named.
TEST(SettingsChecks, WrongValueTypesNameTheFileAndTheSetting) {
    struct Case {
        const char* json;
        const char* part;
    } cases[] = {
        {R"({"URL_REVIEW": 5})", "\"URL_REVIEW\" is not a text"},
        {R"({"SHARE_LINK": ["a", "b"]})", "\"SHARE_LINK\" is not a text"},
        {R"({"PICTURE_CACHE_MB": "big"})", "\"PICTURE_CACHE_MB\" is not a number of megabytes"},
        {R"({"PICTURE_CACHE_MB": -1})", "\"PICTURE_CACHE_MB\" is not a number of megabytes"},
        {R"([1, 2])", "must be an object"},
        {R"({"URL_REVIEW": )", "not valid JSON"},
    };
    TempDir assets("hoshifuru_settings_checks");
    Platform platform(std::make_unique<MemorySaveStore>(), assets.path, false);
    RecorderAudio audio(platform.events, nullptr);
    for (const auto& c : cases) {
        std::ofstream(assets.path / "settings.json", std::ios::trunc) << c.json;
        try {
            App app(assets.path, platform, audio, ScreenFit::forSafeArea(720, 1280));
            ADD_FAILURE() << c.json << ": accepted";
        } catch (const SceneError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find((assets.path / "settings.json").string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.part), std::string::npos) << c.json << " -> " << what;
        }
    }
}

// Files read whole are read with a bound: a folder, a device, a link to /dev/zero or a file past the
// cap give a reason, never an exception or a buffer that grows until memory runs out.
TEST(FileChecks, FilesAreReadWholeOnlyWithinTheirBound) {
    TempDir dir;
    std::ofstream(dir.path / "small") << "12345678";
    std::filesystem::create_symlink("/dev/zero", dir.path / "zero");
    std::filesystem::create_directories(dir.path / "folder");
    struct Case {
        const char* name;
        size_t cap;
        const char* error;  // empty: read whole
    } cases[] = {
        {"small", 8, ""},
        {"small", 7, "larger than 7 bytes"},
        {"zero", 4096, "not a plain file"},
        {"folder", 4096, "is a folder"},
        {"nothing", 4096, "is missing"},
    };
    for (const Case& c : cases) {
        FileBytes f = readFileCapped(dir.path / c.name, c.cap);
        EXPECT_NE(f.error.find(c.error), std::string::npos) << c.name << " " << c.cap << ": " << f.error;
        EXPECT_EQ(f.ok(), *c.error == '\0') << c.name << " " << c.cap;
        EXPECT_EQ(f.bytes, f.ok() ? "12345678" : "") << c.name;
        EXPECT_EQ(f.missing, std::string(c.name) == "nothing") << c.name;
    }
}
