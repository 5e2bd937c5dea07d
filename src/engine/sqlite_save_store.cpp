// Index: opening and telling damage from faults · moving a damaged file aside · reads · writes and retries.
#include "engine/sqlite_save_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <utility>
#include <vector>

namespace {

// At launch a lock held by another program is waited for a moment; during play a write never waits
// longer than this, so a frame is never held up.
constexpr int kOpenWaitMs = 200;
constexpr int kWriteWaitMs = 4;
// The layout this game reads and writes, as PRAGMA user_version; a higher number is a newer game's.
constexpr int kLayoutVersion = 0;

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteSaveStore::Fault classify(int rc, int sysErrno) {
    // SQLite reports a full disk met while setting up its shared memory as an I/O error.
    if (sysErrno == ENOSPC || sysErrno == EDQUOT) return SqliteSaveStore::Fault::Full;
    if (sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM) return SqliteSaveStore::Fault::ReadOnly;
    // A place the system cannot even look at (a link that loops, a file where a folder belongs).
    if (sysErrno == ELOOP || sysErrno == ENOTDIR || sysErrno == ENAMETOOLONG) return SqliteSaveStore::Fault::Io;
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return SqliteSaveStore::Fault::Busy;
        case SQLITE_FULL: return SqliteSaveStore::Fault::Full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH: return SqliteSaveStore::Fault::ReadOnly;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return SqliteSaveStore::Fault::Damaged;
        default: return SqliteSaveStore::Fault::Io;
    }
}

const char* reasonText(SqliteSaveStore::Fault f) {
    switch (f) {
        case SqliteSaveStore::Fault::Busy: return "another program holds a lock on it";
        case SqliteSaveStore::Fault::Full: return "the disk is full";
        case SqliteSaveStore::Fault::ReadOnly: return "it may not be written";
        case SqliteSaveStore::Fault::Damaged: return "it is damaged";
        case SqliteSaveStore::Fault::Newer: return "a newer version of the game saved it";
        default: return "an input/output error";
    }
}

// What the player reads, once.
std::string noticeText(SqliteSaveStore::Fault f) {
    const char* why = "セーブデータを読み書きできません";
    switch (f) {
        case SqliteSaveStore::Fault::Busy: why = "ほかのアプリがセーブデータを使っています"; break;
        case SqliteSaveStore::Fault::Full: why = "保存先の空き容量がありません"; break;
        case SqliteSaveStore::Fault::ReadOnly: why = "セーブデータに書き込めません"; break;
        case SqliteSaveStore::Fault::Damaged: why = "セーブデータが壊れています"; break;
        case SqliteSaveStore::Fault::Newer: why = "新しいバージョンで保存されたデータです"; break;
        default: break;
    }
    return std::string(why) + "\n進行状況を保存できません";
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// A prepared statement that finalizes itself at the end of its scope. Check `rc` before stepping;
// after a failed prepare `s` is null, which sqlite3_finalize accepts. `s` must stay declared
// before `rc`: members are initialised in that order, and the other way round the null would
// overwrite the handle just prepared.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    int rc;
    Stmt(sqlite3* db, const char* sql) : rc(sqlite3_prepare_v2(db, sql, -1, &s, nullptr)) {}
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    // The explicit length keeps embedded zero bytes, and SQLITE_TRANSIENT makes SQLite take its
    // own copy, so `v` need not outlive the call.
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* s, int i) {
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form. An
    // SQL NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// A stored value as the game reads it; out of range or of another type reads as missing, so as the
// reader's default.
std::optional<SaveValue> columnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(s, i);
            if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
            return std::nullopt;
        }
        case SQLITE_TEXT: return columnText(s, i);
        default: return std::nullopt;
    }
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
    return buf;
}

// Renames only when `to` does not exist yet, atomically, so a copy never replaces another.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL and ENOSYS mean that the flag or the call is not supported here, so the hard link is
    // tried next. Any other error is final and stays in errno for `moveAside` to read.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without RENAME_NOREPLACE: a hard link fails just as atomically on a taken name.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (errno != EMLINK && errno != ENOSYS) return false;
    // Nor hard links (the browser's in-memory files, where this page is the only writer): look first.
    std::error_code ec;
    if (std::filesystem::exists(to, ec) || ec) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// A path as an SQLite URI (file:...): every byte outside the plain set is percent-encoded.
std::string fileUri(const std::filesystem::path& p) {
    // A raw `?` or `#` would end the path inside a URI. "/data/a b#1.db" becomes
    // "file:/data/a%20b%231.db".
    std::string out = "file:";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

SqliteSaveStore::SqliteSaveStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    Opened r = openAndRead();
    if (r == Opened::Damaged) {
        std::string why = damageWhy_;
        if (moveAside()) {
            std::cerr << "hoshifuru: the save store " << file_ << " was damaged (" << why << "); moved it to "
                      << movedAside_ << " and started a new one\n";
            notice_ = "セーブデータが壊れていたので別名で残し、\n新しいデータで始めました";
            r = openAndRead();
        } else {
            fault_ = Fault::Damaged;
            faultTold_ = true;
            std::cerr << "hoshifuru: the save store " << file_ << " is damaged (" << why
                      << ") and could not be moved aside: " << std::strerror(errno)
                      << "; progress is kept in memory for this launch only\n";
            notice_ = noticeText(Fault::Damaged);
            return;
        }
    }
    if (r == Opened::Newer) {
        fault_ = Fault::Newer;
        faultTold_ = true;
        std::cerr << "hoshifuru: the save store " << file_ << " was saved by a newer version of the game; it is "
                  << "kept as it is, and this launch plays on from what it could read and saves nothing\n";
        notice_ = noticeText(Fault::Newer);
        return;
    }
    if (r != Opened::Ok) {
        closeDb();
        writable_ = false;
        fault_ = r == Opened::Damaged ? Fault::Damaged : classify(openRc_, openErrno_);
        faultTold_ = true;
        std::cerr << "hoshifuru: the save store " << file_ << " cannot be read (" << reasonText(fault_) << ": "
                  << sqlite3_errstr(openRc_) << "); the file is kept as it is, and this launch starts from "
                  << "the defaults and saves nothing\n";
        notice_ = noticeText(fault_);
    }
}

SqliteSaveStore::~SqliteSaveStore() {
    // An open batch would make `flush` return early, and this is the last chance to write what is
    // pending. The database must still be open for it, so `closeDb` comes after.
    batchDepth_ = 0;
    flush();
    closeDb();
}

// ---- Opening ----

SqliteSaveStore::Opened SqliteSaveStore::openAndRead() {
    Opened r = openWith(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, file_.string(), true);
    if (r == Opened::Ok && setupRc_ != SQLITE_OK) noteFault(setupRc_, setupErrno_);
    // A place that cannot even be looked at (a folder of mode 000, a link that loops) is left alone.
    std::error_code ec;
    if (r != Opened::Unreadable || !std::filesystem::exists(file_, ec)) {
        if (ec) openErrno_ = ec.value();
        return r;
    }
    // A lock is waited out by nobody: reading around it could see a half-written file.
    if (classify(openRc_, openErrno_) == Fault::Busy) return r;
    // A file or folder that may not be written (or a disk too full for SQLite's shared memory) is
    // still read, never moved; this launch then writes nothing.
    int first = openRc_, firstErrno = openErrno_;
    r = openWith(SQLITE_OPEN_READONLY, file_.string(), false);
    if (r != Opened::Ok && r != Opened::Newer)
        r = openWith(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, fileUri(file_) + "?immutable=1", false);
    openRc_ = first;
    openErrno_ = firstErrno;
    if (r == Opened::Newer) return r;
    if (r != Opened::Ok) return Opened::Unreadable;
    noteFault(first, firstErrno);
    return r;
}

SqliteSaveStore::Opened SqliteSaveStore::openWith(int flags, const std::string& name, bool judgeDamage) {
    closeDb();
    values_.clear();
    writable_ = false;
    tableReady_ = false;
    setupRc_ = SQLITE_OK;
    damageWhy_.clear();
    auto fail = [&](int rc) {
        openRc_ = rc;
        openErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
        if (damageWhy_.empty()) damageWhy_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDb();
        values_.clear();
        return isDamage(rc) && judgeDamage ? Opened::Damaged : Opened::Unreadable;
    };
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kOpenWaitMs);
    bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    // Judge and read before writing anything: a damaged file is moved aside exactly as it was found.
    int version = 0;
    if ((rc = readVersion(version)) != SQLITE_OK) return fail(rc);
    bool healthy = true;
    if ((rc = quickCheck(healthy)) != SQLITE_OK) return fail(rc);
    if (!healthy) return fail(SQLITE_CORRUPT);
    bool exists = false;
    if (version > kLayoutVersion) {
        // Another layout: read what reads as ours, and leave the file exactly as it is, even its WAL.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (checkShape(exists) != SQLITE_OK || !exists || readAll() != SQLITE_OK) values_.clear();
        closeDb();
        return Opened::Newer;
    }
    if ((rc = checkShape(exists)) != SQLITE_OK) return fail(rc);
    if (exists && (rc = readAll()) != SQLITE_OK) return fail(rc);
    tableReady_ = exists;
    if ((rc = exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    int writeRc = SQLITE_OK;
    if (!readOnly) {
        writeRc = exec(db_, "PRAGMA journal_mode=WAL");
        if (isDamage(writeRc)) return fail(writeRc);
    }
    if (!readOnly && writeRc == SQLITE_OK && !exists) {
        writeRc = exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
        if (isDamage(writeRc)) return fail(writeRc);
        tableReady_ = writeRc == SQLITE_OK;
    }
    // The values are read: from here on the file may be written, or retried until it can be.
    writable_ = !readOnly;
    setupRc_ = readOnly ? SQLITE_READONLY : writeRc;
    setupErrno_ = readOnly ? 0 : sqlite3_system_errno(db_);
    return Opened::Ok;
}

int SqliteSaveStore::checkShape(bool& exists) {
    exists = false;
    Stmt st(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (st.rc != SQLITE_OK) return st.rc;
    std::vector<std::pair<std::string, int>> columns;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) columns.emplace_back(columnText(st.s, 0), sqlite3_column_int(st.s, 1));
    if (rc != SQLITE_DONE) return rc;
    if (columns.empty()) return SQLITE_OK;
    exists = true;
    // Columns a later game added are ignored; a key that is not the whole primary key, or no value,
    // is no table of ours.
    bool key = false, value = false, otherKey = false;
    for (const auto& [name, pk] : columns) {
        key = key || (name == "key" && pk == 1);
        value = value || (name == "value" && pk == 0);
        otherKey = otherKey || (name != "key" && pk != 0);
    }
    if (!key || !value || otherKey) {
        damageWhy_ = "the prefs table has another shape";
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

int SqliteSaveStore::readVersion(int& version) {
    Stmt st(db_, "PRAGMA user_version");
    if (st.rc != SQLITE_OK) return st.rc;
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) version = sqlite3_column_int(st.s, 0);
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int SqliteSaveStore::quickCheck(bool& healthy) {
    Stmt st(db_, "PRAGMA quick_check");
    if (st.rc != SQLITE_OK) return st.rc;
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) rows.push_back(columnText(st.s, 0));
    if (rc != SQLITE_DONE) return rc;
    // A sound database answers with the single row "ok"; anything else counts as damage.
    healthy = rows == std::vector<std::string>{"ok"};
    if (!healthy) {
        // With several rows the second one gives the reason, otherwise the only one does, and just
        // its first line is kept for the log.
        std::string first = rows.size() > 1 ? rows[1] : rows.empty() ? "no answer" : rows.front();
        damageWhy_ = "quick_check: " + first.substr(0, first.find('\n'));
    }
    return SQLITE_OK;
}

int SqliteSaveStore::readAll() {
    Stmt st(db_, "SELECT key, value FROM prefs");
    if (st.rc != SQLITE_OK) return st.rc;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        if (auto v = columnValue(st.s, 1)) values_[columnText(st.s, 0)] = *v;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteSaveStore::closeDb() {
    if (db_) sqlite3_close_v2(db_);
    // Null makes a second call do nothing and keeps `flush` from using a closed connection.
    db_ = nullptr;
}

bool SqliteSaveStore::moveAside() {
    closeDb();
    std::string stamp = timestamp();
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file_;
        aside += ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        if (!renameNoReplace(file_, aside)) {
            if (errno == EEXIST) continue;
            return false;
        }
        movedAside_ = aside;
        // Its journal files belong to the damaged copy: replayed into the fresh store they would
        // bring the damage back.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::filesystem::path side = file_, sideAside = aside;
            side += suffix;
            sideAside += suffix;
            std::error_code ec;
            if (std::filesystem::exists(side, ec) && !renameNoReplace(side, sideAside))
                std::cerr << "hoshifuru: could not move " << side << " aside: " << std::strerror(errno) << "\n";
        }
        return true;
    }
    errno = EEXIST;
    return false;
}

// ---- Reads: always from memory ----

int32_t SqliteSaveStore::getInt(const std::string& key, int32_t def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // A value stored as text is not converted: asking for it as a number gives `def`.
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

std::string SqliteSaveStore::getString(const std::string& key, const std::string& def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

// ---- Writes ----

// The first change of a key since the last commit remembers what this copy knew of it.
SqliteSaveStore::Pending& SqliteSaveStore::pendingFor(const std::string& key) {
    auto [it, fresh] = pending_.try_emplace(key);
    if (fresh) {
        auto known = values_.find(key);
        if (known != values_.end()) it->second.known = known->second;
    }
    return it->second;
}

void SqliteSaveStore::set(const std::string& key, Value v) {
    pendingFor(key).value = v;
    values_[key] = std::move(v);
    flush();
}

void SqliteSaveStore::setFrom(const std::string& key, Value value, std::optional<Value> known) {
    Pending& p = pendingFor(key);
    p.known = std::move(known);
    p.value = value;
    values_[key] = std::move(value);
    flush();
}

void SqliteSaveStore::remove(const std::string& key) {
    pendingFor(key).value = std::nullopt;
    values_.erase(key);
    flush();
}

void SqliteSaveStore::removeAll() {
    values_.clear();
    // Earlier waiting writes are pointless once the table is emptied. Values set after this call
    // survive, because `writePending` clears the table before it writes `pending_`.
    pending_.clear();
    clearPending_ = true;
    flush();
}

void SqliteSaveStore::endBatch() {
    // Batches nest: at depth 2 the first call only counts down and the second one writes. A call
    // without an open batch is ignored.
    if (batchDepth_ > 0 && --batchDepth_ == 0) flush();
}

std::string SqliteSaveStore::takeNotice() {
    return std::exchange(notice_, {});
}

void SqliteSaveStore::flush() {
    // Returning early loses nothing: the changes stay in `pending_` and `clearPending_` until a
    // later `set`, `remove`, `endBatch` or `retry` gets through.
    if (batchDepth_ > 0 || !unsaved() || !writable_ || !db_) return;
    int rc = writePending();
    if (rc == SQLITE_OK) {
        // Forgotten only after a successful commit; after a failure the whole set is tried again.
        pending_.clear();
        clearPending_ = false;
        if (fault_ != Fault::None) {
            std::cerr << "hoshifuru: the save store " << file_ << " is written again\n";
            // `faultTold_` stays as it is, so a later fault is logged again but gives the player
            // no second notice.
            fault_ = Fault::None;
        }
        return;
    }
    noteFault(rc, sqlite3_system_errno(db_));
    // Damage found while playing: the file is left for the next launch to move aside.
    if (isDamage(rc)) writable_ = false;
}

int SqliteSaveStore::writePending() {
    sqlite3_busy_timeout(db_, kWriteWaitMs);
    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    if (!tableReady_) rc = exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
    if (rc == SQLITE_OK && clearPending_) rc = exec(db_, "DELETE FROM prefs");
    std::map<std::string, Value> merged;  // what this copy reads once the commit is in
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        std::optional<Value> value = it->second.value;
        if (value && merge_) {
            std::optional<Value> stored;
            if ((rc = readStored(key, stored)) != SQLITE_OK) break;
            Value joined = merge_(key, it->second.known, *value, stored);
            if (joined != *value) merged[key] = joined;
            value = std::move(joined);
        }
        Stmt st(db_, value ? "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)" : "DELETE FROM prefs WHERE key = ?1");
        if ((rc = st.rc) != SQLITE_OK) break;
        bindText(st.s, 1, key);
        if (value) {
            if (const auto* i = std::get_if<int32_t>(&*value)) sqlite3_bind_int64(st.s, 2, *i);
            else bindText(st.s, 2, std::get<std::string>(*value));
        }
        rc = sqlite3_step(st.s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    if (rc == SQLITE_OK) {
        tableReady_ = true;
        for (auto& [key, value] : merged) values_[key] = std::move(value);
    }
    return rc;
}

int SqliteSaveStore::readStored(const std::string& key, std::optional<Value>& out) {
    out.reset();
    Stmt st(db_, "SELECT value FROM prefs WHERE key = ?1");
    if (st.rc != SQLITE_OK) return st.rc;
    bindText(st.s, 1, key);
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
        out = columnValue(st.s, 0);
        rc = sqlite3_step(st.s);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteSaveStore::noteFault(int rc, int sysErrno) {
    Fault f = classify(rc, sysErrno);
    // A write that keeps failing for the same reason is logged once; a change, say from Busy to
    // Full, is logged again.
    if (f == fault_) return;  // said already
    fault_ = f;
    std::cerr << "hoshifuru: the save store " << file_ << " cannot be written (" << reasonText(f) << ": "
              << sqlite3_errstr(rc)<< "); this launch keeps its progress in memory"
              << (writable_ ? " and tries again\n" : " only\n");
    if (!faultTold_) {
        faultTold_ = true;
        notice_ = noticeText(f);
    }
}
