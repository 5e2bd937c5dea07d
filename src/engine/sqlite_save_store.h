// The save store on disk: <data-dir>/save.db, table prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL).
//
// At open the whole table is read into memory; from then on reads never touch the disk, and every value
// written or removed in this launch stays in memory, so a write the disk refused never changes what the
// game reads next. Writes are committed before they return (WAL, synchronous=FULL), one commit per batch.
//
// Damage and passing faults are told apart:
// - Damaged (SQLite reports the file corrupt or not a database, quick_check fails, or prefs lacks its key
//   and value columns; other columns and tables are ignored): the file is moved aside as save.db.damaged-YYYYMMDDHHMMSS (a counter is added when that name
//   is taken, so no copy ever replaces another), never deleted, and a fresh store is used.
// - Busy, locked, full, read-only or I/O errors: the file is kept as it is. Writes wait at most a few
//   milliseconds for a lock, never a whole frame; what could not be written is retried later. A file
//   that could be read but not written is read and never moved; one that could not even be read is left
//   alone for this launch (nothing derived from defaults may overwrite it).
// - Newer (PRAGMA user_version above the layout this game knows): what can be read is read, the file is
//   never written, moved or checkpointed, and this launch plays from memory.
// Either way the player is told once, on screen, that progress cannot be saved and why.
//
// Another copy of the game may write the same file meanwhile: each write reads the key's stored value
// in its own transaction and keeps what the merge rule makes of it, which this copy then reads too.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/save_store.h"

struct sqlite3;

class SqliteSaveStore final : public SaveStore {
public:
    // Why progress does not reach the file.
    enum class Fault { None, Busy, Full, ReadOnly, Io, Damaged, Newer };

    explicit SqliteSaveStore(std::filesystem::path file);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    int32_t getInt(const std::string& key, int32_t def) override;
    void setInt(const std::string& key, int32_t value) override { set(key, value); }
    std::string getString(const std::string& key, const std::string& def) override;
    void setString(const std::string& key, const std::string& value) override { set(key, value); }
    void remove(const std::string& key) override;
    void removeAll() override;
    void beginBatch() override { ++batchDepth_; }
    void endBatch() override;
    void retry() override { flush(); }
    std::string takeNotice() override;
    void setMergeRule(MergeRule rule) override { merge_ = std::move(rule); }
    // A write another copy of the game made, from what that copy knew of the key: joined by the merge
    // rule as this copy's own writes are.
    void setFrom(const std::string& key, SaveValue value, std::optional<SaveValue> known);
    // Every value as this copy reads it.
    const std::map<std::string, SaveValue>& values() const { return values_; }

    // The path a damaged file was moved to at open, or empty.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    Fault fault() const { return fault_; }
    // Whether some value of this launch has not reached the file yet.
    bool unsaved() const { return clearPending_ || !pending_.empty(); }

private:
    using Value = SaveValue;
    // A change not in the file yet: the value (nullopt: removed) and the value this copy knew before
    // its first change since the last commit.
    struct Pending {
        std::optional<Value> value;
        std::optional<Value> known;
    };
    enum class Opened { Ok, Damaged, Unreadable, Newer };

    Opened openAndRead();
    Opened openWith(int flags, const std::string& name, bool judgeDamage);
    int checkShape(bool& exists);
    int readVersion(int& version);
    int quickCheck(bool& ok);
    int readAll();
    bool moveAside();
    void closeDb();
    Pending& pendingFor(const std::string& key);
    void set(const std::string& key, Value v);
    void flush();
    int writePending();
    int readStored(const std::string& key, std::optional<Value>& out);
    void noteFault(int rc, int sysErrno);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool writable_ = false;  // the file was read and may be written
    bool tableReady_ = false;
    std::map<std::string, Value> values_;
    std::map<std::string, Pending> pending_;
    MergeRule merge_;
    bool clearPending_ = false;
    int batchDepth_ = 0;
    Fault fault_ = Fault::None;
    int openRc_ = 0, openErrno_ = 0;      // why the file could not be read
    int setupRc_ = 0, setupErrno_ = 0;    // why it was read but cannot be written
    std::string damageWhy_;
    std::string notice_;
    bool faultTold_ = false;  // the player hears of a fault once a launch
    std::filesystem::path movedAside_;
};
