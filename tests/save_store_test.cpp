#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "data/records.h"
#include "data/run_state.h"
#include "data/save_keys.h"
#include "engine/sqlite_save_store.h"

namespace fs = std::filesystem;

namespace {

fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("hoshifuru_test_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

}  // namespace

TEST(SqliteSaveStore, ReadsDefaultsWritesTypedValuesAndRemoves) {
    fs::path dir = freshDir("basic");
    {
        SqliteSaveStore s(dir / "save.db");
        EXPECT_EQ(s.getInt("SOUND", 1), 1);
        EXPECT_EQ(s.getString("DATA_FLG", "x"), "x");
        s.setInt("SOUND", 0);
        s.setString("DATA_HAVING_ITEM", "ITEM_FISH");
        s.setString("it's; DROP TABLE prefs;--", "a'b\"c");  // keys and values are data, never SQL
        EXPECT_EQ(s.getString("SOUND", "text default"), "text default") << "an integer key is not a text";
    }
    SqliteSaveStore s(dir / "save.db");
    EXPECT_EQ(s.getInt("SOUND", 1), 0);
    EXPECT_EQ(s.getString("DATA_HAVING_ITEM", ""), "ITEM_FISH");
    EXPECT_EQ(s.getString("it's; DROP TABLE prefs;--", ""), "a'b\"c");
    s.remove("SOUND");
    EXPECT_EQ(s.getInt("SOUND", 7), 7);
    EXPECT_EQ(s.getString("DATA_HAVING_ITEM", ""), "ITEM_FISH");
    s.removeAll();
    EXPECT_EQ(s.getString("DATA_HAVING_ITEM", "none"), "none");

    // The file is the fixed table: integers as SQLite integers, texts as texts.
    s.setInt("GETAD", 1);
    s.setString("DATA_LIER_TEXT", "1");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM prefs ORDER BY key", -1, &st, nullptr);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"DATA_LIER_TEXT:text", "GETAD:integer"}));
}

TEST(SqliteSaveStore, AWriteSurvivesKillNine) {
    fs::path dir = freshDir("kill");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SqliteSaveStore s(dir / "save.db");
        s.setString("DATA_CLEAR_INFO", "0,1,0,0,0,0,0,0,0");
        raise(SIGKILL);  // no destructor, no close: only what was committed survives
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    SqliteSaveStore s(dir / "save.db");
    EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "0,1,0,0,0,0,0,0,0");
}

TEST(SqliteSaveStore, GarbageFileIsMovedAsideNeverDeleted) {
    fs::path dir = freshDir("garbage");
    {
        std::ofstream out(dir / "save.db", std::ios::binary);
        out << std::string(4096, 'z');
    }
    SqliteSaveStore s(dir / "save.db");
    ASSERT_FALSE(s.movedAside().empty());
    EXPECT_TRUE(fs::exists(s.movedAside()));
    std::string name = s.movedAside().filename().string();
    EXPECT_EQ(name.rfind("save.db.damaged-", 0), 0u);
    EXPECT_EQ(name.size(), std::string("save.db.damaged-").size() + 14) << name;
    EXPECT_EQ(fs::file_size(s.movedAside()), 4096u);
    EXPECT_EQ(s.getInt("SOUND", 1), 1);
    s.setInt("SOUND", 0);
    EXPECT_EQ(s.getInt("SOUND", 1), 0);
}

TEST(Records, ParseJoinAndDefaults) {
    struct Case {
        std::string text;
        size_t count;
        std::string def;
        std::vector<int> want;
    } cases[] = {
        {"3,1,0,0,0,0,0,0,0", 9, SaveKeys::DEF_ITEM, {3, 1, 0, 0, 0, 0, 0, 0, 0}},
        {SaveKeys::DEF_ITEM, 9, SaveKeys::DEF_ITEM, {1, 0, 0, 0, 0, 0, 0, 0, 0}},  // fourteen fields, nine read
        {"abc", 9, SaveKeys::DEF_ITEM, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1,2", 9, SaveKeys::DEF_ITEM, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1,-2,0", 3, SaveKeys::DEF_HINT, {0, 0, 0}},
        {"1, 2,0", 3, SaveKeys::DEF_HINT, {0, 0, 0}},
        {"", 3, SaveKeys::DEF_HINT, {0, 0, 0}},
        {"0,1,0", 3, SaveKeys::DEF_HINT, {0, 1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Records::parseInts(c.text, c.count, c.def), c.want) << c.text;
    EXPECT_EQ(Records::joinInts({0, 1, 2}), "0,1,2");
    EXPECT_EQ(Records::splitFields("1,,2"), (std::vector<std::string>{"1", "", "2"}));
    EXPECT_EQ(Records::hintKey(3), "DATA_HINT_3");
    EXPECT_EQ(Records::hintKey(-1), "DATA_HINT_LIER");
}

TEST(RunState, ItemAndFlagUpdatesWriteTheirRecords) {
    MemorySaveStore store;
    RunState run(store);
    run.load();
    std::vector<std::pair<std::string, bool>> icon;
    run.onHeldItemChanged = [&](const std::string& id, bool held) { icon.emplace_back(id, held); };
    EXPECT_EQ(run.havingItemName, "ITEM_NONE");
    EXPECT_EQ(run.item("ITEM_NONE"), 1);

    EXPECT_TRUE(run.updateValue("ITEM_FISH", RunState::UPDATE_GET));
    EXPECT_EQ(store.getString("DATA_ITEM", ""), "3,1,0,0,0,0,0,0,0");
    EXPECT_EQ(store.getString("DATA_HAVING_ITEM", ""), "ITEM_FISH");

    run.updateValue("ITEM_FLOWER", RunState::UPDATE_GET);
    EXPECT_EQ(store.getString("DATA_ITEM", ""), "3,3,0,0,0,0,1,0,0");

    run.updateValue("ITEM_FLOWER", RunState::UPDATE_USE);
    EXPECT_EQ(run.havingItemName, "ITEM_NONE");
    EXPECT_EQ(store.getString("DATA_HAVING_ITEM", ""), "ITEM_NONE");
    EXPECT_EQ(store.getString("DATA_ITEM", ""), "3,3,0,0,0,0,2,0,0") << "ITEM_NONE keeps its 3";
    EXPECT_EQ(icon.back(), (std::pair<std::string, bool>{"ITEM_NONE", false}));

    // The phone puzzle: the locked phone goes, the unlocked one is held.
    run.updateValue("ITEM_PHONE_LOCK", RunState::UPDATE_GET);
    run.updateValue("ITEM_PHONE_LOCK", RunState::UPDATE_DISCARD);
    run.updateValue("ITEM_PHONE_UNLOCK", RunState::UPDATE_GET);
    EXPECT_EQ(run.item("ITEM_PHONE_LOCK"), 3);
    EXPECT_EQ(run.item("ITEM_PHONE_UNLOCK"), 1);
    EXPECT_EQ(run.havingItemName, "ITEM_PHONE_UNLOCK");

    RunState flags(store);
    flags.updateFlg("DATA_ANGRY", 6);
    EXPECT_EQ(store.getString("DATA_FLG", ""), "0,0,0,0,0,0,0,0,0,0,0,0,0,6,0");

    RunState reloaded(store);
    reloaded.load();
    EXPECT_EQ(reloaded.flg("DATA_ANGRY"), 6);
    EXPECT_EQ(reloaded.havingItemName, "ITEM_PHONE_UNLOCK");
    EXPECT_EQ(reloaded.item("ITEM_FLOWER"), 2);
}

TEST(RunState, DamagedRecordsReadAsDefaults) {
    MemorySaveStore store;
    store.setString("DATA_ITEM", "abc");
    store.setString("DATA_FLG", "1,2,3");
    store.setString("DATA_HAVING_ITEM", "ITEM_BANANA");
    RunState run(store);
    run.load();
    EXPECT_EQ(run.item("ITEM_NONE"), 1);
    EXPECT_EQ(run.item("ITEM_FISH"), 0);
    EXPECT_EQ(run.flg("DATA_CONV_FISH"), 0);
    EXPECT_EQ(run.havingItemName, "ITEM_NONE");
}
