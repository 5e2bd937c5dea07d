/*
 * Checks that saved progress survives restarts, crashes, damaged files and a second running copy
 * of the game. The file-backed store is tested on real SQLite files in temporary folders, mostly
 * by writing through one store object and reading through another, so that the values must have
 * come from disk. Record parsing, merging and the run state are tested without files, by calling
 * them directly or over an in-memory store. The parts meet in the two-copies test, where the
 * record merge function is installed into two stores open on one file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "data/records.h"
#include "data/run_state.h"
#include "data/save_keys.h"
#include "engine/sqlite_save_store.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test programs running at the same time apart, and the name keeps the tests
// of one process apart. The folder is wiped first because ids are reused and an earlier run may
// have left a save file there; nothing removes it afterwards.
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
        // The inner scope destroys this store before the next one opens, so the reads below it
        // can't be answered from this object's memory.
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
    // The fallback 7 differs from both values used so far, so a leftover 0 or an ignored fallback
    // would show.
    EXPECT_EQ(s.getInt("SOUND", 7), 7);
    EXPECT_EQ(s.getString("DATA_HAVING_ITEM", ""), "ITEM_FISH");
    s.removeAll();
    EXPECT_EQ(s.getString("DATA_HAVING_ITEM", "none"), "none");

    // The file is the fixed table: integers as SQLite integers, texts as texts.
    s.setInt("GETAD", 1);
    // The text looks like a number on purpose: a column with integer affinity would turn it into
    // an integer, and typeof would then report that.
    s.setString("DATA_LIER_TEXT", "1");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // A second connection reads while the store is still open, so both writes must already be
    // committed. Expecting exactly two rows also proves that removeAll cleared the earlier keys,
    // and the ordering makes the comparison stable.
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
    // The write happens in a child process, so that the kill ends the child and leaves the test
    // runner alive to inspect the file.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SqliteSaveStore s(dir / "save.db");
        s.setString("DATA_CLEAR_INFO", "0,1,0,0,0,0,0,0,0");
        raise(SIGKILL);  // no destructor, no close: only what was committed survives
        // Reached only if the signal failed to end the child. It leaves without running the rest
        // of the test in the child, and the parent then sees a normal exit and fails on
        // WIFSIGNALED.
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
        // A run of one letter lacks the header that every SQLite database starts with, so it can't
        // be opened as one.
        out << std::string(4096, 'z');
    }
    SqliteSaveStore s(dir / "save.db");
    ASSERT_FALSE(s.movedAside().empty());
    EXPECT_TRUE(fs::exists(s.movedAside()));
    std::string name = s.movedAside().filename().string();
    EXPECT_EQ(name.rfind("save.db.damaged-", 0), 0u);
    // Exactly 14 characters must follow the prefix; their content is not checked.
    EXPECT_EQ(name.size(), std::string("save.db.damaged-").size() + 14) << name;
    // The size matches the 4096 bytes written above, so the damaged content itself was kept, not
    // an empty substitute. The checks after it show that the store goes on working at the original
    // path.
    EXPECT_EQ(fs::file_size(s.movedAside()), 4096u);
    EXPECT_EQ(s.getInt("SOUND", 1), 1);
    s.setInt("SOUND", 0);
    EXPECT_EQ(s.getInt("SOUND", 1), 0);
}

// Every record of the store, one table: a field that does not read exactly as one of its values
// reads as that field's default; the other fields keep what was written.
TEST(Records, EveryListRecordReadsDamagedFieldsAsTheirDefaults) {
    // Most of these are near misses that a lenient number parser would accept, such as a leading
    // zero, a space, a plus sign or an exponent. 2147483648 is one more than a 32-bit int can
    // hold, and "4" is bad only for fields that don't allow 4.
    const std::vector<std::string> badFields{"x", "-1", "01", " 1", "1 ", "", "+1", "1.0", "2147483648", "4", "1e0"};
    for (const Records::Shape* shape : Records::allLists()) {
        MemorySaveStore store;
        EXPECT_EQ(Records::read(store, *shape), shape->defaults) << shape->key << ": missing";

        // The largest value of each field, as the game writes it, reads back as written.
        std::vector<int> top;
        // Taking the last entry as the largest relies on each allowed list being in ascending
        // order.
        for (const auto& allowed : shape->allowed) top.push_back(allowed.back());
        Records::write(store, *shape, top);
        EXPECT_EQ(Records::read(store, *shape), top) << shape->key;
        EXPECT_TRUE(Records::wellFormed(store.getString(shape->key, ""), *shape)) << shape->key;
        EXPECT_EQ(Records::parse(Records::joinInts(top) + ",1,1", *shape), top) << shape->key << ": extra fields";

        for (const std::string& bad : badFields) {
            std::vector<std::string> parts;
            for (int v : top) parts.push_back(std::to_string(v));
            // Skips a text only when its number is allowed and prints back as the same text. "01"
            // gives 1, which prints as "1", so it stays a bad case even where 1 is allowed; "4" is
            // skipped where 4 is allowed.
            if (std::find(shape->allowed[0].begin(), shape->allowed[0].end(), std::atoi(bad.c_str())) !=
                    shape->allowed[0].end() &&
                bad == std::to_string(std::atoi(bad.c_str())))
                continue;  // a value this field may hold
            parts[0] = bad;
            std::string text;
            for (size_t i = 0; i < parts.size(); ++i) text += (i ? "," : "") + parts[i];
            std::vector<int> want = top;
            // Only the first field is damaged, so it alone falls back while the others keep their
            // top values.
            want[0] = shape->defaults[0];
            EXPECT_EQ(Records::parse(text, *shape), want) << shape->key << " \"" << text << "\"";
            EXPECT_FALSE(Records::wellFormed(text, *shape)) << shape->key << " \"" << text << "\"";
        }
        // A short record: the missing fields read as their defaults.
        std::vector<int> want = shape->defaults;
        want[0] = top[0];
        EXPECT_EQ(Records::parse(std::to_string(top[0]), *shape), want) << shape->key << ": short";
        // A lone first field counts as incomplete for every list, so this check would fail for a
        // list shape with a single field.
        EXPECT_FALSE(Records::wellFormed(std::to_string(top[0]), *shape)) << shape->key << ": short";
    }
}

TEST(Records, EveryIntegerKeyReadsOutOfRangeValuesAsItsDefault) {
    for (const Records::IntShape* shape : Records::allInts()) {
        MemorySaveStore store;
        EXPECT_EQ(Records::read(store, *shape), shape->def) << shape->key;
        for (int v : shape->allowed) {
            store.setInt(shape->key, v);
            EXPECT_EQ(Records::read(store, *shape), v) << shape->key;
        }
        // Candidates around the usual small values plus both ends of the 32-bit range; those a key
        // does allow are passed over.
        for (int v : {-1, 2, 4, 7, INT32_MIN, INT32_MAX}) {
            if (std::find(shape->allowed.begin(), shape->allowed.end(), v) != shape->allowed.end()) continue;
            store.setInt(shape->key, v);
            EXPECT_EQ(Records::read(store, *shape), shape->def) << shape->key << " = " << v;
            EXPECT_FALSE(Records::wellFormed(v, *shape)) << shape->key << " = " << v;
        }
        // Replaces the integer under the same key with a text. Even "1", which would be a valid
        // number for many keys, must not be converted.
        store.setString(shape->key, "1");
        EXPECT_EQ(Records::read(store, *shape), shape->def) << shape->key << ": a text where an integer belongs";
    }
}

// The readings that once differed between scenes, now one meaning each.
TEST(Records, HintsAreLockedAndEndingsUnreachedUnlessExactlyOne) {
    // Each case parses a text against one shape. In "1,2,1" the middle 2 is not a hint value, so
    // it reads as 0 and gives 1,0,1. The last two cases show a field with gaps in its range: the
    // fourteenth flag accepts 6, but 5 falls back to 0 while the 1 after it is kept.
    struct Case {
        const Records::Shape& shape;
        std::string text;
        std::vector<int> want;
    } cases[] = {
        {Records::hints(2), "x,x,x", {0, 0, 0}},
        {Records::hints(-1), "-1,-1,-1", {0, 0, 0}},
        {Records::hints(0), "1,2,1", {1, 0, 1}},
        {Records::clearInfo(), "2,1,0,0,0,0,0,0,0", {0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {Records::items(), SaveKeys::DEF_ITEM, {1, 0, 0, 0, 0, 0, 0, 0, 0}},  // fourteen fields, nine read
        {Records::items(), "abc", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {Records::flags(), "0,0,0,0,0,0,0,0,0,0,0,0,0,6,0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}},
        {Records::flags(), "0,0,0,0,0,0,0,0,0,0,0,0,0,5,1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(Records::parse(c.text, c.shape), c.want) << c.shape.key << " " << c.text;
    MemorySaveStore store;
    store.setString(SaveKeys::DATA_HAVING_ITEM, "ITEM_BANANA");
    // A name that is not a known item reads as holding nothing.
    EXPECT_EQ(Records::readHeldItem(store), "ITEM_NONE");
    store.setString(SaveKeys::DATA_HAVING_ITEM, "ITEM_MIRROR");
    EXPECT_EQ(Records::readHeldItem(store), "ITEM_MIRROR");
    EXPECT_EQ(Records::joinInts({0, 1, 2}), "0,1,2");
    // The empty middle part must be kept; dropping it would shift later fields into the wrong
    // positions.
    EXPECT_EQ(Records::split("1,,2", ","), (std::vector<std::string>{"1", "", "2"}));
    EXPECT_EQ(Records::hintKey(3), "DATA_HINT_3");
    EXPECT_EQ(Records::hintKey(-1), "DATA_HINT_LIER");
}

TEST(RunState, ItemAndFlagUpdatesWriteTheirRecords) {
    MemorySaveStore store;
    RunState run(store);
    run.load();
    std::vector<std::pair<std::string, bool>> icon;
    // The callback stores into a local vector by reference, so the vector must outlive every
    // update made through this run.
    run.onHeldItemChanged = [&](const std::string& id, bool held) { icon.emplace_back(id, held); };
    EXPECT_EQ(run.havingItemName, "ITEM_NONE");
    EXPECT_EQ(run.item("ITEM_NONE"), 1);

    EXPECT_TRUE(run.updateValue("ITEM_FISH", RunState::UPDATE_GET));
    // Taking an item marks it 1 and moves the one held before from 1 to 3. ITEM_NONE counts as
    // held at the start, so the first field becomes 3 and the fish, second in the record, becomes
    // 1.
    EXPECT_EQ(store.getString("DATA_ITEM", ""), "3,1,0,0,0,0,0,0,0");
    EXPECT_EQ(store.getString("DATA_HAVING_ITEM", ""), "ITEM_FISH");

    run.updateValue("ITEM_FLOWER", RunState::UPDATE_GET);
    EXPECT_EQ(store.getString("DATA_ITEM", ""), "3,3,0,0,0,0,1,0,0");

    // Using the held item marks it 2 rather than 3 and leaves nothing held.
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

    // A separate run over the same store, used without load, starts from default flags. Changing
    // one flag writes the full fifteen-field record and leaves the item records alone, as the
    // reload below confirms.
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
    // The first field is out of range, the second valid and the third not a number; the remaining
    // flags are absent.
    store.setString("DATA_FLG", "2,1,x");
    store.setString("DATA_HAVING_ITEM", "ITEM_BANANA");
    RunState run(store);
    run.load();
    EXPECT_EQ(run.item("ITEM_NONE"), 1);
    EXPECT_EQ(run.item("ITEM_FISH"), 0);
    EXPECT_EQ(run.flg("DATA_CONV_FISH"), 0);
    EXPECT_EQ(run.flg("DATA_ANG_A_1"), 1) << "each field reads on its own";
    EXPECT_EQ(run.flg("DATA_ANG_A_2"), 0);
    EXPECT_EQ(run.flg("DATA_MIRROR"), 0) << "a short record";
    EXPECT_EQ(run.havingItemName, "ITEM_NONE");
}

// How a write joins what another copy stored meanwhile: the growing records keep the file's fields and
// add the ones this copy set since it last knew the record; everything else is the last writer's.
TEST(Records, MergeKeepsWhatOtherCopiesReachedAndTheirResets) {
    using V = std::optional<SaveValue>;
    // The three inputs are what this copy last knew, what it now writes and what the file holds,
    // with nullopt for a missing record. In a growing record a field ends up set if the file has
    // it, or if it is written now and was not known before. Known 1,0,0, written 1,0,1 and stored
    // 1,1,0 add only the third field to the file's two, giving 1,1,1. With nothing stored, the
    // known first field is dropped and 0,0,1 remains.
    struct Case {
        std::string key;
        V known;
        SaveValue written;
        V stored;
        SaveValue want;
        const char* why;
    } cases[] = {
        {"DATA_CLEAR_INFO", "1,0,0,0,0,0,0,0,0", "1,0,1,0,0,0,0,0,0", "1,1,0,0,0,0,0,0,0", "1,1,1,0,0,0,0,0,0",
         "both copies' endings"},
        {"DATA_CLEAR_INFO", std::nullopt, "0,0,0,0,1,0,0,0,0", std::nullopt, "0,0,0,0,1,0,0,0,0", "a first write"},
        {"DATA_CLEAR_INFO", "1,0,0,0,0,0,0,0,0", "1,0,1,0,0,0,0,0,0", std::nullopt, "0,0,1,0,0,0,0,0,0",
         "a reset made elsewhere holds for what this copy knew before it"},
        {"DATA_CLEAR_INFO", std::nullopt, "1,0,0,0,0,0,0,0,0", "x,1,1", "1,1,1,0,0,0,0,0,0",
         "a damaged field of the file reads as unreached"},
        {"DATA_HINT_4", "0,0,0", "0,1,0", "1,0,1", "1,1,1", "hints"},
        {"DATA_HINT_LIER", "0,0,0", "0,0,1", "1,0,0", "1,0,1", "the liar's hints"},
        {"DATA_HINT_0", "0,0,0", "1,0,0", "1,1,0", "1,1,0", "the title's first hint, already unlocked elsewhere"},
        {"DATA_PLACE_INDEX", "0,0,0,0,0,0,0,1,0", "0,0,0,0,0,0,1,1,0", "1,0,0,0,0,0,0,1,0", "1,0,0,0,0,0,1,1,0",
         "known towns"},
        {"DATA_LIER", 0, 1, std::nullopt, 1, "the liar found here"},
        {"DATA_LIER", 0, 0, 1, 1, "the liar found elsewhere"},
        {"DATA_LIER", 1, 1, std::nullopt, 0, "found before a reset made elsewhere"},
        {"SOUND", 1, 0, 1, 0, "a setting: the last writer's"},
        {"DATA_FLG", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
         "0,1,0,0,0,0,0,0,0,0,0,0,0,0,0", "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "a run record: this run's"},
        {"DATA_HAVING_ITEM", "ITEM_NONE", "ITEM_FISH", "ITEM_MIRROR", "ITEM_FISH", "the held item: this run's"},
        {"DATA_CLEAR_INFO", std::nullopt, 5, "1,0,0,0,0,0,0,0,0", 5, "a value of the wrong type is not joined"},
    };
    for (const auto& c : cases) EXPECT_EQ(Records::merge(c.key, c.known, c.written, c.stored), c.want) << c.why;
}

// Two copies of the game on one data folder, each with what it read at launch: neither loses what the
// other reached, and each reads the other's once it has written.
TEST(SqliteSaveStore, TwoCopiesOnOneFileJoinTheirGrowingRecords) {
    fs::path dir = freshDir("two_copies");
    {
        SqliteSaveStore seed(dir / "save.db");
        seed.setString("DATA_CLEAR_INFO", "1,0,0,0,0,0,0,0,0");
        seed.setInt("SOUND", 1);
    }
    // Both stores open before either writes, so both start out knowing just the seeded ending.
    SqliteSaveStore a(dir / "save.db"), b(dir / "save.db");
    a.setMergeRule(Records::merge);
    b.setMergeRule(Records::merge);
    {
        // The batch ends with this scope, so a's writes are in the file before b writes.
        SaveBatch batch(a);  // a batch commits its writes joined too
        a.setString("DATA_CLEAR_INFO", "1,1,0,0,0,0,0,0,0");
        a.setString("DATA_HINT_3", "0,1,0");
    }
    b.setString("DATA_CLEAR_INFO", "1,0,0,0,0,0,0,0,1");
    EXPECT_EQ(b.getString("DATA_CLEAR_INFO", ""), "1,1,0,0,0,0,0,0,1") << "b reads a's ending once it wrote";
    // b has not seen a's hint 0,1,0, yet the file must end up with 1,1,0.
    b.setString("DATA_HINT_3", "1,0,0");
    a.setInt("SOUND", 0);
    // b already knew 1 here, while the file holds a's 0. The write must still reach the file;
    // skipping it as unchanged would leave 0 there.
    b.setInt("SOUND", 1);  // the last writer's
    a.setString("DATA_CLEAR_INFO", "1,1,1,0,0,0,0,0,0");
    EXPECT_EQ(a.getString("DATA_CLEAR_INFO", ""), "1,1,1,0,0,0,0,0,1");
    SqliteSaveStore later(dir / "save.db");
    EXPECT_EQ(later.getString("DATA_CLEAR_INFO", ""), "1,1,1,0,0,0,0,0,1");
    EXPECT_EQ(later.getString("DATA_HINT_3", ""), "1,1,0");
    EXPECT_EQ(later.getInt("SOUND", -1), 1);

    // A reset in one copy: the other keeps only what it reaches after it.
    a.removeAll();
    // b's last write left it knowing 1,1,0, and the reset emptied the file, so only the third hint
    // counts as new and 0,0,1 is stored. Writing this key must not bring back the other records b
    // still remembers, which the missing endings record confirms.
    b.setString("DATA_HINT_3", "1,1,1");
    SqliteSaveStore afterReset(dir / "save.db");
    EXPECT_EQ(afterReset.getString("DATA_HINT_3", ""), "0,0,1");
    EXPECT_EQ(afterReset.getString("DATA_CLEAR_INFO", "none"), "none");
}
