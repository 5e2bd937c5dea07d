// The save store in the browser: SQLite on Emscripten's in-memory file system, written through to
// IndexedDB after every committed change, so a reload or a closed home-screen app keeps it.
#pragma once
#include <functional>
#include <memory>

#include "engine/save_store.h"

class WriteThroughStore final : public SaveStore {
public:
    WriteThroughStore(std::unique_ptr<SaveStore> store, std::function<void()> persist)
        : store_(std::move(store)), persist_(std::move(persist)) {}

    int32_t getInt(const std::string& key, int32_t def) override { return store_->getInt(key, def); }
    std::string getString(const std::string& key, const std::string& def) override {
        return store_->getString(key, def);
    }
    void setInt(const std::string& key, int32_t value) override {
        store_->setInt(key, value);
        persist_();
    }
    void setString(const std::string& key, const std::string& value) override {
        store_->setString(key, value);
        persist_();
    }
    void remove(const std::string& key) override {
        store_->remove(key);
        persist_();
    }
    void removeAll() override {
        store_->removeAll();
        persist_();
    }

private:
    std::unique_ptr<SaveStore> store_;
    std::function<void()> persist_;
};
