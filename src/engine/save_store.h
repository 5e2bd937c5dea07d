// The persistent key-value store: 32-bit integers and texts under text keys.
// Reads take the caller's default for a missing key (or a value of the other type).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

using SaveValue = std::variant<int32_t, std::string>;

// How a write joins what another copy of the game (a second window, another tab) stored since this
// copy last read the key: from the value this copy knew before it wrote, the value it writes and the
// value in the file now (missing: nullopt), the value to keep. Without a rule a write replaces.
using MergeRule = std::function<SaveValue(const std::string& key, const std::optional<SaveValue>& known,
                                          const SaveValue& written, const std::optional<SaveValue>& stored)>;

class SaveStore {
public:
    virtual ~SaveStore() = default;
    virtual int32_t getInt(const std::string& key, int32_t def) = 0;
    virtual void setInt(const std::string& key, int32_t value) = 0;
    virtual std::string getString(const std::string& key, const std::string& def) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void removeAll() = 0;

    // Writes between the two calls reach the file as one commit (use SaveBatch). Nested batches join
    // the outermost one.
    virtual void beginBatch() {}
    virtual void endBatch() {}
    // Tries again to write what a passing fault (a lock, a full disk) kept from the file.
    virtual void retry() {}
    // A sentence for the player, given once, when progress stops reaching the file; empty otherwise.
    virtual std::string takeNotice() { return {}; }
    // A store in memory has no other copy to join.
    virtual void setMergeRule(MergeRule) {}
};

// The writes of one player action, committed together when the scope ends: a kill leaves the state
// before or after the action, never half of it.
class SaveBatch {
public:
    explicit SaveBatch(SaveStore& store) : store_(store) { store_.beginBatch(); }
    ~SaveBatch() { store_.endBatch(); }
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

private:
    SaveStore& store_;
};

// A store held in memory only: unit tests and tools.
class MemorySaveStore final : public SaveStore {
public:
    int32_t getInt(const std::string& key, int32_t def) override;
    void setInt(const std::string& key, int32_t value) override { values_[key] = value; }
    std::string getString(const std::string& key, const std::string& def) override;
    void setString(const std::string& key, const std::string& value) override { values_[key] = value; }
    void remove(const std::string& key) override { values_.erase(key); }
    void removeAll() override { values_.clear(); }
    bool has(const std::string& key) const { return values_.count(key) != 0; }

private:
    std::map<std::string, std::variant<int32_t, std::string>> values_;
};
