#include "engine/sqlite_save_store.h"

#include <sqlite3.h>

#include <ctime>
#include <iostream>

namespace {

struct Stmt {
    sqlite3_stmt* s;
    ~Stmt() { sqlite3_finalize(s); }
};

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
    return buf;
}

}  // namespace

SqliteSaveStore::SqliteSaveStore(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (open(file)) return;
    close();
    if (std::filesystem::exists(file)) {
        std::filesystem::path aside = file;
        aside += ".damaged-" + timestamp();
        std::filesystem::rename(file, aside, ec);
        if (!ec) {
            movedAside_ = aside;
            std::cerr << "hoshifuru: the save store " << file << " was not readable; moved it to " << aside
                      << " and started a new one\n";
            // Its journal files belong to the damaged copy, not to the new store.
            for (const char* suffix : {"-wal", "-shm"}) {
                std::filesystem::path side = file;
                side += suffix;
                std::filesystem::path sideAside = aside;
                sideAside += suffix;
                if (std::filesystem::exists(side)) std::filesystem::rename(side, sideAside, ec);
            }
        }
    }
    if (open(file)) return;
    close();
    std::cerr << "hoshifuru: could not open the save store " << file << "; progress is kept for this run only\n";
}

SqliteSaveStore::~SqliteSaveStore() { close(); }

bool SqliteSaveStore::open(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // A readable header is not enough: the table itself must answer.
    Stmt probe{prepare("SELECT count(*) FROM prefs")};
    return probe.s && sqlite3_step(probe.s) == SQLITE_ROW;
}

void SqliteSaveStore::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3_stmt* SqliteSaveStore::prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
        report("prepare");
        return nullptr;
    }
    return s;
}

void SqliteSaveStore::report(const char* what) {
    std::cerr << "hoshifuru: save store " << what << " failed: " << (db_ ? sqlite3_errmsg(db_) : "no database")
              << "\n";
}

int32_t SqliteSaveStore::getInt(const std::string& key, int32_t def) {
    if (!db_) return fallback_.getInt(key, def);
    Stmt st{prepare("SELECT value FROM prefs WHERE key = ?1")};
    if (!st.s) return def;
    bindText(st.s, 1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW || sqlite3_column_type(st.s, 0) != SQLITE_INTEGER) return def;
    sqlite3_int64 v = sqlite3_column_int64(st.s, 0);
    if (v < INT32_MIN || v > INT32_MAX) return def;
    return static_cast<int32_t>(v);
}

std::string SqliteSaveStore::getString(const std::string& key, const std::string& def) {
    if (!db_) return fallback_.getString(key, def);
    Stmt st{prepare("SELECT value FROM prefs WHERE key = ?1")};
    if (!st.s) return def;
    bindText(st.s, 1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW || sqlite3_column_type(st.s, 0) != SQLITE_TEXT) return def;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
}

void SqliteSaveStore::setInt(const std::string& key, int32_t value) {
    if (!db_) return fallback_.setInt(key, value);
    Stmt st{prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)")};
    if (!st.s) return;
    bindText(st.s, 1, key);
    sqlite3_bind_int64(st.s, 2, value);
    if (sqlite3_step(st.s) != SQLITE_DONE) report("write");
}

void SqliteSaveStore::setString(const std::string& key, const std::string& value) {
    if (!db_) return fallback_.setString(key, value);
    Stmt st{prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)")};
    if (!st.s) return;
    bindText(st.s, 1, key);
    bindText(st.s, 2, value);
    if (sqlite3_step(st.s) != SQLITE_DONE) report("write");
}

void SqliteSaveStore::remove(const std::string& key) {
    if (!db_) return fallback_.remove(key);
    Stmt st{prepare("DELETE FROM prefs WHERE key = ?1")};
    if (!st.s) return;
    bindText(st.s, 1, key);
    if (sqlite3_step(st.s) != SQLITE_DONE) report("remove");
}

void SqliteSaveStore::removeAll() {
    if (!db_) return fallback_.removeAll();
    Stmt st{prepare("DELETE FROM prefs")};
    if (st.s && sqlite3_step(st.s) != SQLITE_DONE) report("remove all");
}
