// The save store on disk: <data-dir>/save.db, table prefs(key, value).
// Every write is committed before it returns (WAL, synchronous=FULL). A file that is not a readable
// database is moved aside as save.db.damaged-YYYYMMDDHHMMSS, never deleted, and a fresh store is used.
#pragma once
#include <filesystem>
#include <string>

#include "engine/save_store.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteSaveStore final : public SaveStore {
public:
    // Opens or creates the store; on failure to use even a fresh file the store keeps values in
    // memory for this run and says so on standard error.
    explicit SqliteSaveStore(const std::filesystem::path& file);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    int32_t getInt(const std::string& key, int32_t def) override;
    void setInt(const std::string& key, int32_t value) override;
    std::string getString(const std::string& key, const std::string& def) override;
    void setString(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    void removeAll() override;

    // The path a damaged file was moved to at open, or empty.
    const std::filesystem::path& movedAside() const { return movedAside_; }

private:
    bool open(const std::filesystem::path& file);
    void close();
    sqlite3_stmt* prepare(const char* sql);
    void report(const char* what);

    sqlite3* db_ = nullptr;
    std::filesystem::path movedAside_;
    MemorySaveStore fallback_;  // only used when no database could be opened
};
