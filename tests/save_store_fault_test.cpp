// The save store on real files: damage is moved aside under a name no other copy has; locks, a full
// disk and a read-only file keep the file, keep this launch's values in memory and tell the player once.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>
#include <csignal>

#include "data/run_state.h"
#include "engine/sqlite_save_store.h"
#include "small_disk.h"

namespace fs = std::filesystem;
using Fault = SqliteSaveStore::Fault;

namespace {

fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("hoshifuru_fault_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A second program's connection to the same file.
struct Other {
    sqlite3* db = nullptr;
    explicit Other(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK); }
    ~Other() { sqlite3_close(db); }
    int exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
};

// A store file written by the game: a few keys, in rollback-journal or WAL mode.
void writeStore(const fs::path& file, const std::string& journal) {
    Other o(file);
    ASSERT_EQ(o.exec("PRAGMA journal_mode=" + journal), SQLITE_OK);
    ASSERT_EQ(o.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                     "INSERT INTO prefs VALUES('DATA_CLEAR_INFO', '1,1,1,1,1,1,1,1,0'), ('SOUND', 0)"),
              SQLITE_OK);
}

std::string stampAt(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
    return buf;
}

}  // namespace

// Each way a file can be damaged: moved aside byte for byte, and a fresh store that keeps its writes.
TEST(SaveStoreFaults, DamageIsMovedAsideAndAFreshStoreUsed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"not a database", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(4096, 'z'); }},
        {"garbage in the prefs table's own page",
         [](const fs::path& f) {
             {
                 Other o(f);
                 o.exec("PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
                 for (int i = 0; i < 40; ++i)
                     o.exec("INSERT INTO prefs VALUES('K" + std::to_string(i) + "', '" + std::string(60, 'v') + "')");
             }
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(4096 + 8);  // page 2 holds the table; the index that answers count(*) is elsewhere
             io << std::string(3000, '\xab');
         }},
        {"a prefs table without its key", [](const fs::path& f) { Other(f).exec("CREATE TABLE prefs(k, v)"); }},
        {"a prefs table keyed by two columns",
         [](const fs::path& f) { Other(f).exec("CREATE TABLE prefs(key, value, at, PRIMARY KEY(key, at))"); }},
    };
    for (const auto& c : cases) {
        fs::path dir = freshDir("damage");
        fs::path file = dir / "save.db";
        c.damage(file);
        std::string before = bytesOf(file);
        {
            SqliteSaveStore s(file);
            ASSERT_FALSE(s.movedAside().empty()) << c.name;
            EXPECT_TRUE(bytesOf(s.movedAside()) == before) << c.name << ": moved aside as it was found";
            EXPECT_EQ(s.fault(), Fault::None) << c.name;
            EXPECT_NE(s.takeNotice().find("別名"), std::string::npos) << c.name;
            EXPECT_EQ(s.getInt("SOUND", 1), 1) << c.name;
            s.setInt("SOUND", 0);
        }
        SqliteSaveStore again(file);
        EXPECT_TRUE(again.movedAside().empty()) << c.name;
        EXPECT_EQ(again.getInt("SOUND", 1), 0) << c.name << ": the fresh store keeps what was written";
    }
}

// Two damaged launches in the same second keep both copies.
TEST(SaveStoreFaults, AMovedAsideNameNeverReplacesAnother) {
    fs::path dir = freshDir("counter");
    fs::path file = dir / "save.db";
    std::time_t now = std::time(nullptr);
    for (std::time_t t : {now, now + 1}) std::ofstream(dir / ("save.db.damaged-" + stampAt(t))) << "earlier copy";
    std::ofstream(file, std::ios::binary) << std::string(2048, 'x');
    SqliteSaveStore s(file);
    ASSERT_FALSE(s.movedAside().empty());
    EXPECT_EQ(bytesOf(s.movedAside()), std::string(2048, 'x'));
    for (std::time_t t : {now, now + 1}) EXPECT_EQ(bytesOf(dir / ("save.db.damaged-" + stampAt(t))), "earlier copy");
    EXPECT_NE(s.movedAside().filename().string().find('-', std::string("save.db.damaged-").size()), std::string::npos)
        << s.movedAside();
}

// Another program holds the file locked at launch: nothing is moved, nothing overwritten.
TEST(SaveStoreFaults, ALockAtLaunchKeepsTheFileAndSavesNothing) {
    // Another program's exclusive lock: a transaction in rollback-journal mode, and a WAL file held in
    // exclusive locking mode (which once kept the launch waiting 2 s before moving the file aside).
    struct Case {
        const char* journal;
        std::vector<const char*> hold;
    } cases[] = {
        {"DELETE", {"BEGIN EXCLUSIVE"}},
        {"WAL", {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN IMMEDIATE", "UPDATE prefs SET value = 1 WHERE key = 'SOUND'",
                 "COMMIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        fs::path dir = freshDir(std::string("lock_launch_") + c.journal);
        fs::path file = dir / "save.db";
        writeStore(file, c.journal);
        std::string before;
        {
            Other holder(file);
            for (const char* sql : c.hold) ASSERT_EQ(holder.exec(sql), SQLITE_OK) << sql;
            before = bytesOf(file);
            auto start = std::chrono::steady_clock::now();
            SqliteSaveStore s(file);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            EXPECT_LT(ms, 1000) << "the launch waited " << ms << " ms for the lock (it waits a moment, not seconds)";
            EXPECT_TRUE(s.movedAside().empty());
            EXPECT_EQ(s.fault(), Fault::Busy);
            EXPECT_NE(s.takeNotice().find("ほかのアプリ"), std::string::npos);
            // This launch plays on from the defaults, in memory.
            s.setString("DATA_CLEAR_INFO", "0,0,1,0,0,0,0,0,0");
            EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "0,0,1,0,0,0,0,0,0");
            holder.exec("ROLLBACK");
            s.retry();  // a record built on defaults must never reach the real file
        }
        // (The WAL holder's own commit reaches the main file when it closes.)
        if (std::string(c.journal) == "DELETE") {
            EXPECT_TRUE(bytesOf(file) == before) << "the locked file is untouched";
        }
        SqliteSaveStore later(file);
        EXPECT_TRUE(later.movedAside().empty());
        EXPECT_EQ(later.getString("DATA_CLEAR_INFO", ""), "1,1,1,1,1,1,1,1,0");
    }
}

// A lock during play: the write gives up within milliseconds, reads see it, and it lands later.
TEST(SaveStoreFaults, ALockDuringPlayNeverStallsAndIsRetried) {
    fs::path dir = freshDir("lock_play");
    fs::path file = dir / "save.db";
    writeStore(file, "WAL");
    SqliteSaveStore s(file);
    ASSERT_EQ(s.fault(), Fault::None);
    EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "1,1,1,1,1,1,1,1,0");
    Other holder(file);
    ASSERT_EQ(holder.exec("BEGIN IMMEDIATE"), SQLITE_OK);

    auto start = std::chrono::steady_clock::now();
    {
        SaveBatch batch(s);  // a new run's removals
        s.remove("DATA_FLG");
        s.remove("DATA_ITEM");
        s.setString("DATA_HAVING_ITEM", "ITEM_FISH");
    }
    s.setString("DATA_CLEAR_INFO", "1,1,1,1,1,1,1,1,1");
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 200) << "two writes against a lock took " << ms << " ms";
    EXPECT_EQ(s.fault(), Fault::Busy);
    EXPECT_TRUE(s.unsaved());
    EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(s.getString("DATA_HAVING_ITEM", ""), "ITEM_FISH");
    EXPECT_NE(s.takeNotice().find("進行状況を保存できません"), std::string::npos);
    s.setInt("SOUND", 1);
    EXPECT_EQ(s.takeNotice(), "") << "the player is told once";

    holder.exec("ROLLBACK");
    s.retry();
    EXPECT_FALSE(s.unsaved());
    EXPECT_EQ(s.fault(), Fault::None);
    SqliteSaveStore other(file);
    EXPECT_EQ(other.getString("DATA_CLEAR_INFO", ""), "1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(other.getString("DATA_HAVING_ITEM", ""), "ITEM_FISH");
    EXPECT_EQ(other.getInt("SOUND", 0), 1);
}

// A full disk, during play and at launch, on a tiny tmpfs.
TEST(SaveStoreFaults, AFullDiskKeepsTheFileAndTheValues) {
    fs::path dir = freshDir("full");
    SmallDisk disk(dir, "512k");
    if (!disk.error.empty()) GTEST_SKIP() << disk.error;
    fs::path file = dir / "save.db";
    auto fillDisk = [&] {
        std::ofstream filler(dir / "filler", std::ios::binary);
        std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush()) {}
    };
    {
        SqliteSaveStore s(file);
        s.setString("DATA_CLEAR_INFO", "1,1,1,1,1,1,1,1,0");
    }
    fillDisk();
    {
        SqliteSaveStore s(file);  // launched on a full disk
        EXPECT_TRUE(s.movedAside().empty());
        EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "1,1,1,1,1,1,1,1,0");
        EXPECT_EQ(s.fault(), Fault::Full);
        EXPECT_NE(s.takeNotice().find("空き容量"), std::string::npos);
        s.setString("DATA_HAVING_ITEM", "ITEM_WEAPON");
        EXPECT_EQ(s.getString("DATA_HAVING_ITEM", ""), "ITEM_WEAPON");
    }
    fs::remove(dir / "filler");
    {
        SqliteSaveStore s(file);
        ASSERT_EQ(s.fault(), Fault::None);
        EXPECT_TRUE(s.movedAside().empty());
        EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "1,1,1,1,1,1,1,1,0");
        fillDisk();  // and now full during play
        s.setString("DATA_HAVING_ITEM", std::string(64 * 1024, 'h'));
        s.setString("DATA_CLEAR_INFO", "1,1,1,1,1,1,1,1,1");
        EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "1,1,1,1,1,1,1,1,1") << "the ending reaches the next scene";
        EXPECT_EQ(s.fault(), Fault::Full);
        EXPECT_NE(s.takeNotice().find("空き容量"), std::string::npos);
        EXPECT_TRUE(s.unsaved());
        fs::remove(dir / "filler");
        s.retry();
        EXPECT_FALSE(s.unsaved());
    }
    SqliteSaveStore s(file);
    EXPECT_TRUE(s.movedAside().empty());
    EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "1,1,1,1,1,1,1,1,1");
}

// A store the game may read but not write is read, and never moved.
TEST(SaveStoreFaults, AReadOnlyStoreIsReadNeverMoved) {
    for (const char* journal : {"DELETE", "WAL"}) {
        fs::path dir = freshDir(std::string("readonly_") + journal);
        fs::path file = dir / "save.db";
        writeStore(file, journal);
        std::string before = bytesOf(file);
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Root writes anywhere: the reader is a child process that gives up root first.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (getuid() == 0) {
                const passwd* nobody = getpwnam("nobody");
                if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(10);
            } else {
                chmod(dir.c_str(), 0555);
            }
            SqliteSaveStore s(file);
            int bad = 0;
            if (!s.movedAside().empty()) bad |= 1;
            if (s.getString("DATA_CLEAR_INFO", "") != "1,1,1,1,1,1,1,1,0") bad |= 2;
            if (s.fault() != Fault::ReadOnly) bad |= 4;
            s.setInt("SOUND", 1);
            if (s.getInt("SOUND", 0) != 1) bad |= 8;
            if (s.takeNotice().find("書き込めません") == std::string::npos) bad |= 16;
            _exit(bad);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        chmod(dir.c_str(), 0755);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << journal << ": failed checks (bits): " << WEXITSTATUS(status);
        EXPECT_TRUE(bytesOf(file) == before) << journal;
    }
}

// The ray gun purchase is two item changes in one commit: killed at any moment, the store holds the
// money or the gun, never the money spent with nothing held.
TEST(SaveStoreFaults, AKilledPurchaseIsNeverHalfDone) {
    fs::path dir = freshDir("kill_purchase");
    fs::path file = dir / "save.db";
    std::mt19937 rng(5);
    int torn = 0, bought = 0;
    for (int k = 0; k < 50; ++k) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SqliteSaveStore store(file);
            for (;;) {
                RunState run(store);
                run.load();
                SaveBatch purchase(store);
                if (run.item("ITEM_WEAPON") == RunState::UPDATE_GET) {
                    store.remove("DATA_ITEM");
                    store.remove("DATA_HAVING_ITEM");
                } else {
                    if (run.havingItemName != "ITEM_MONEY") run.updateValue("ITEM_MONEY", RunState::UPDATE_GET);
                    run.updateValue("ITEM_MONEY", RunState::UPDATE_USE);
                    run.updateValue("ITEM_WEAPON", RunState::UPDATE_GET);
                }
            }
        }
        usleep(2000 + rng() % 20000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        SqliteSaveStore after(file);
        ASSERT_EQ(after.fault(), Fault::None);
        ASSERT_TRUE(after.movedAside().empty());
        RunState run(after);
        run.load();
        bool spent = run.item("ITEM_MONEY") == RunState::UPDATE_USE;
        bool armed = run.item("ITEM_WEAPON") == RunState::UPDATE_GET && run.havingItemName == "ITEM_WEAPON";
        torn += spent != armed;
        bought += armed;
    }
    EXPECT_EQ(torn, 0) << "kills that left the purchase half done";
    EXPECT_GT(bought, 0) << "no kill landed after a purchase";
}

// A place the game cannot even look at: the launch plays on from memory and says so once, and the
// place is left as it was found.
TEST(SaveStoreFaults, APlaceThatCannotBeCheckedPlaysFromMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> make;  // gives the store's file
        bool asNobody;
    } cases[] = {
        {"save.db a link to itself",
         [](const fs::path& dir) {
             fs::create_symlink("save.db", dir / "save.db");
             return dir / "save.db";
         },
         false},
        {"a data folder of mode 000",
         [](const fs::path& dir) {
             writeStore(dir / "save.db", "WAL");
             return dir / "save.db";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = freshDir("unchecked");
        fs::path file = c.make(dir);
        auto listing = [&] {
            chmod(dir.c_str(), 0755);
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        std::vector<std::string> before = listing();
        std::string bytes = fs::is_symlink(file) ? "" : bytesOf(file);
        if (c.asNobody) chmod(dir.c_str(), 0);
        // Root looks anywhere: the game is a child process that gives up root first.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (c.asNobody && getuid() == 0) {
                const passwd* nobody = getpwnam("nobody");
                if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(10);
            }
            int bad = 0;
            try {
                SqliteSaveStore s(file);
                if (!s.movedAside().empty()) bad |= 1;
                if (s.fault() == Fault::None || s.fault() == Fault::Damaged) bad |= 2;
                if (s.takeNotice().find("保存できません") == std::string::npos) bad |= 4;
                s.setString("DATA_CLEAR_INFO", "0,0,1,0,0,0,0,0,0");
                if (s.getString("DATA_CLEAR_INFO", "") != "0,0,1,0,0,0,0,0,0") bad |= 8;
                if (!s.takeNotice().empty()) bad |= 16;  // once
            } catch (const std::exception&) {
                bad |= 32;
            }
            _exit(bad);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the store ended the process";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
        EXPECT_EQ(listing(), before) << "nothing made or moved beside it";
        if (!fs::is_symlink(file)) {
            EXPECT_TRUE(bytesOf(file) == bytes);
        }
    }
}

// A newer game's store: unknown columns and tables are read around; a layout version above ours is
// kept byte for byte (its WAL too), read where it reads as ours, never written and never called damaged.
TEST(SaveStoreFaults, ANewerLayoutIsKeptAndPlayedFromMemory) {
    fs::path dir = freshDir("newer");
    fs::path file = dir / "save.db";
    {
        Other o(file);
        ASSERT_EQ(o.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL, updated INTEGER DEFAULT 0);"
                         "CREATE TABLE journeys(day, town);"
                         "INSERT INTO prefs VALUES('DATA_CLEAR_INFO', '1,0,1,0,0,0,0,0,0', 7), ('SOUND', 0, 7)"),
                  SQLITE_OK);
        {
            SqliteSaveStore older(file);  // today's layout with a column and a table more
            EXPECT_TRUE(older.movedAside().empty());
            EXPECT_EQ(older.fault(), Fault::None);
            EXPECT_EQ(older.takeNotice(), "");
            EXPECT_EQ(older.getString("DATA_CLEAR_INFO", ""), "1,0,1,0,0,0,0,0,0");
            older.setInt("SOUND", 1);
        }
        EXPECT_EQ(SqliteSaveStore(file).getInt("SOUND", 0), 1) << "written around the extra column";
        ASSERT_EQ(o.exec("PRAGMA user_version=2; UPDATE prefs SET value = 0 WHERE key = 'SOUND'"), SQLITE_OK);
        std::string db = bytesOf(file), wal = bytesOf(dir / "save.db-wal");
        ASSERT_FALSE(wal.empty()) << "the newer game's last commit is still in its WAL";
        {
            SqliteSaveStore s(file);
            EXPECT_TRUE(s.movedAside().empty());
            EXPECT_EQ(s.fault(), Fault::Newer);
            std::string notice = s.takeNotice();
            EXPECT_NE(notice.find("新しいバージョン"), std::string::npos) << notice;
            EXPECT_EQ(notice.find("壊れ"), std::string::npos) << notice;
            EXPECT_EQ(s.getString("DATA_CLEAR_INFO", ""), "1,0,1,0,0,0,0,0,0");
            EXPECT_EQ(s.getInt("SOUND", 1), 0);
            s.setInt("SOUND", 1);
            s.retry();
            EXPECT_EQ(s.getInt("SOUND", 0), 1) << "played from memory";
        }
        EXPECT_TRUE(bytesOf(file) == db);
        EXPECT_TRUE(bytesOf(dir / "save.db-wal") == wal);
    }
    // Even a layout that keeps nothing where ours does is not damage.
    fs::path other = freshDir("newer_shape") / "save.db";
    Other(other).exec("PRAGMA user_version=9; CREATE TABLE prefs(k, v)");
    std::string before = bytesOf(other);
    {
        SqliteSaveStore s(other);
        EXPECT_EQ(s.fault(), Fault::Newer);
        EXPECT_TRUE(s.movedAside().empty());
        EXPECT_EQ(s.getInt("SOUND", 1), 1);
    }
    EXPECT_TRUE(bytesOf(other) == before);
}
