// The save store shared by copies of the game of which one at a time writes the file: the tabs of one
// game in a browser, the writer being the tab that holds the page's lock. The writer keeps the file as
// SqliteSaveStore does. Every other copy keeps its values in memory and sends each change, with what
// it knew of the key, to the writer, which joins it into the file by the merge rule; after each save
// the writer tells them all its values, with how far it has taken each copy's changes. A copy whose
// changes the writer has not taken yet keeps them, and sends them again when it becomes the writer.
//
// Messages are JSON texts:
//   {"kind":"changes","from":ID,"seq":N,"ops":[{"op":"set","key":K,"value":V,"known":V|null},
//                                              {"op":"remove","key":K},{"op":"clear"}]}
//   {"kind":"values","values":{K:V,...},"applied":{ID:N,...}}     (V: a number or a text)
#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/sqlite_save_store.h"

class TabStore final : public SaveStore {
public:
    struct Hooks {
        std::function<void()> persist;                    // the writer's file changed: save it
        std::function<void(const std::string&)> toWriter;  // another copy's changes, for the writer
    };
    TabStore(std::filesystem::path file, bool writer, Hooks hooks);

    int32_t getInt(const std::string& key, int32_t def) override;
    std::string getString(const std::string& key, const std::string& def) override;
    void setInt(const std::string& key, int32_t value) override { set(key, value); }
    void setString(const std::string& key, const std::string& value) override { set(key, value); }
    void remove(const std::string& key) override;
    void removeAll() override;
    void beginBatch() override;
    void endBatch() override;
    void retry() override;
    std::string takeNotice() override;
    void setMergeRule(MergeRule rule) override;

    bool writer() const { return store_ != nullptr; }
    // A message of another copy: the writer takes changes, the others take values.
    void receive(const std::string& message);
    // The writer's values message.
    std::string values() const;
    // From now on this copy writes the file, which is as the last writer left it.
    void becomeWriter();

private:
    void set(const std::string& key, SaveValue value);
    void change(nlohmann::json op);
    void committed();
    void sendChanges();
    void apply(const nlohmann::json& op);
    void take(const nlohmann::json& message);

    std::filesystem::path file_;
    Hooks hooks_;
    MergeRule merge_;
    std::unique_ptr<SqliteSaveStore> store_;  // the writer's
    std::map<std::string, int> applied_;      // the writer's: the last changes taken from each copy
    // Another copy's: its values, its changes of the batch under way, those not taken yet.
    std::map<std::string, SaveValue> memory_;
    nlohmann::json batch_ = nlohmann::json::array();
    std::deque<nlohmann::json> untaken_;
    std::string id_;
    int seq_ = 0;
    int depth_ = 0;
    std::string notice_;
};
