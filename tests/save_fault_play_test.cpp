// A run played while the save store cannot be written from start to end (another program's write lock,
// a full disk): nothing this launch writes reaches the file, and still the story goes as if it had.
// START's removals, the item in hand and the ending's clear record all reach the next scene. The lock
// once made the new run start with the last run's fish; the full disk made the fish play the unarmed
// ending and forget the clear record.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <fstream>

#include "data/records.h"
#include "engine/sqlite_save_store.h"
#include "scene_harness.h"
#include "scenes/ending/ending_mgr.h"
#include "scenes/game/game_mgr.h"
#include "small_disk.h"

namespace {

// The last run ended holding the fish; one ending was reached before.
void writeLastRun(const std::filesystem::path& file) {
    SqliteSaveStore last(file);
    last.setString("DATA_HAVING_ITEM", "ITEM_FISH");
    last.setString("DATA_ITEM", "0,1,0,0,0,0,0,0,0");
    last.setString("DATA_CLEAR_INFO", "1,0,0,0,0,0,0,0,0");
}

// START, a fish got in this run and carried from town 4 into the landing town on the night before the
// last day, and its ending; `noticePart` is what the player must be told, once.
void playOneRun(SceneHarness& h, const std::string& noticePart) {
    auto& store = static_cast<SqliteSaveStore&>(h.platform.store());
    h.app.loadScene("TitleScene");
    h.wait(1.1);
    h.press("START");
    h.wait(2.1);
    ASSERT_EQ(h.app.sceneName(), "GameScene");
    auto* game = dynamic_cast<GameMgr*>(h.app.controller());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->havingItemName(), "ITEM_NONE") << "the last run's fish is gone";
    EXPECT_EQ(game->run.item("ITEM_FISH"), GameMgr::UPDATE_NO);
    const Node* notice = nullptr;
    forEachNode(h.app.overlay(), [&notice](const Node& n) {
        if (n.name == "noticeObj") notice = &n;
    });
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->shown);
    const std::string& said = notice->children.front()->text;
    EXPECT_NE(said.find("進行状況を保存できません"), std::string::npos) << said;
    EXPECT_NE(said.find(noticePart), std::string::npos) << said;

    auto move = [&h](int town) {
        h.press("MAP");
        h.press("place:" + std::to_string(town));
        h.wait(0.3);
        h.press("MAP_MOVE");
        h.press("CONFIRM_OK");
    };
    h.wait(4.1);
    move(4);
    h.wait(5.1);
    game->updateValue("ITEM_FISH", GameMgr::UPDATE_GET);
    game->dayCount = 5;
    game->isHiru = false;
    move(3);
    h.wait(6.5);
    ASSERT_EQ(h.app.sceneName(), "EndingScene");
    EXPECT_EQ(dynamic_cast<EndingMgr&>(*h.app.controller()).itemName, "ITEM_FISH");
    EXPECT_EQ(Records::read(store, Records::clearInfo()), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(store.unsaved());
    EXPECT_FALSE(notice->shown) << "told once, not at every write";
}

}  // namespace

TEST(PlayOnAStoreThatCannotBeWritten, AnotherProgramsWriteLock) {
    TempDir dir("hoshifuru_locked_play");
    const std::filesystem::path file = dir.path / "save.db";
    writeLastRun(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    SceneHarness h(std::make_unique<SqliteSaveStore>(file));
    playOneRun(h, "ほかのアプリ");

    // Once the lock goes, what this launch kept in memory lands in the file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    h.wait(1.5);
    EXPECT_FALSE(static_cast<SqliteSaveStore&>(h.platform.store()).unsaved());
    SqliteSaveStore later(file);
    EXPECT_EQ(later.getString("DATA_CLEAR_INFO", ""), "1,1,0,0,0,0,0,0,0");
}

TEST(PlayOnAStoreThatCannotBeWritten, AFullDisk) {
    TempDir dir("hoshifuru_full_play");
    SmallDisk disk(dir.path, "512k");
    if (!disk.error.empty()) GTEST_SKIP() << disk.error;
    const std::filesystem::path file = dir.path / "save.db";
    writeLastRun(file);
    {
        std::ofstream filler(dir.path / "filler", std::ios::binary);
        std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush()) {}
    }
    SceneHarness h(std::make_unique<SqliteSaveStore>(file));
    playOneRun(h, "空き容量");
}
