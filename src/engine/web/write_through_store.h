// The save store in the browser: SQLite on Emscripten's in-memory file system, written through to
// IndexedDB after every commit (a write outside a batch, the end of a batch), so a reload or
// a closed home-screen app keeps it.
// A retry that finally gets a refused write into the file is a commit too.
#pragma once
#include <functional>
#include <memory>

#include "engine/sqlite_save_store.h"

class WriteThroughStore final : public SaveStore {
public:
    WriteThroughStore(std::unique_ptr<SqliteSaveStore> store, std::function<void()> persist)
        : store_(std::move(store)), persist_(std::move(persist)) {}

    int32_t getInt(const std::string& key, int32_t def) override { return store_->getInt(key, def); }
    std::string getString(const std::string& key, const std::string& def) override {
        return store_->getString(key, def);
    }
    void setInt(const std::string& key, int32_t value) override {
        store_->setInt(key, value);
        committed();
    }
    void setString(const std::string& key, const std::string& value) override {
        store_->setString(key, value);
        committed();
    }
    void remove(const std::string& key) override {
        store_->remove(key);
        committed();
    }
    void removeAll() override {
        store_->removeAll();
        committed();
    }
    void beginBatch() override {
        ++depth_;
        store_->beginBatch();
    }
    void endBatch() override {
        store_->endBatch();
        --depth_;
        committed();
    }
    void retry() override {
        bool waiting = store_->unsaved();
        store_->retry();
        if (waiting && !store_->unsaved()) persist_();
    }
    std::string takeNotice() override { return store_->takeNotice(); }
    void setMergeRule(MergeRule rule) override { store_->setMergeRule(std::move(rule)); }

private:
    void committed() {
        if (depth_ == 0) persist_();
    }
    std::unique_ptr<SqliteSaveStore> store_;
    std::function<void()> persist_;
    int depth_ = 0;
};
