/*
 * Holds string and 32-bit integer saves behind one interface in two modes, told apart throughout
 * by whether store_ is set. With it, reads and writes go straight to the SQLite store and each
 * finished change asks for a persist. Without it, reads come from memory_, and a change is applied
 * there, gathered in batch_ and sent as a numbered message that waits in untaken_ until a values
 * message confirms its number. becomeWriter moves a copy from the second mode to the first by
 * replaying those waiting messages.
 */
#include "engine/tab_store.h"

#include <random>

using nlohmann::json;

namespace {

json toJson(const SaveValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    return std::get<std::string>(v);
}

// An integer outside 32 bits, such as 3000000000, falls through to nothing, as do null, fractions
// and booleans; callers skip such a value or treat it as unknown.
std::optional<SaveValue> fromJson(const json& j) {
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    }
    if (j.is_string()) return j.get<std::string>();
    return std::nullopt;
}

std::string newId() {
    std::random_device rd;
    return std::to_string(rd()) + "-" + std::to_string(rd());
}

}  // namespace

TabStore::TabStore(std::filesystem::path file, bool writer, Hooks hooks)
    : file_(std::move(file)), hooks_(std::move(hooks)), id_(newId()) {
    if (writer) {
        store_ = std::make_unique<SqliteSaveStore>(file_);
        return;
    }
    // The file as it was when this copy started; the writer's values follow.
    SqliteSaveStore read(file_);
    memory_ = read.values();
    notice_ = read.takeNotice();
}

int32_t TabStore::getInt(const std::string& key, int32_t def) {
    if (store_) return store_->getInt(key, def);
    auto it = memory_.find(key);
    // A value stored under the other type counts as absent, so the default comes back.
    const auto* v = it == memory_.end() ? nullptr : std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

std::string TabStore::getString(const std::string& key, const std::string& def) {
    if (store_) return store_->getString(key, def);
    auto it = memory_.find(key);
    const auto* v = it == memory_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void TabStore::set(const std::string& key, SaveValue value) {
    if (store_) {
        if (const auto* i = std::get_if<int32_t>(&value)) store_->setInt(key, *i);
        else store_->setString(key, std::get<std::string>(value));
        committed();
        return;
    }
    // Looked up before change() overwrites it, since the writer's merge needs the value this copy
    // saw last; null says the key was absent.
    auto known = memory_.find(key);
    change({{"op", "set"}, {"key", key}, {"value", toJson(value)},
            {"known", known == memory_.end() ? json() : toJson(known->second)}});
}

void TabStore::remove(const std::string& key) {
    if (store_) {
        store_->remove(key);
        committed();
        return;
    }
    change({{"op", "remove"}, {"key", key}});
}

void TabStore::removeAll() {
    if (store_) {
        store_->removeAll();
        committed();
        return;
    }
    change({{"op", "clear"}});
}

void TabStore::beginBatch() {
    ++depth_;
    if (store_) store_->beginBatch();
}

void TabStore::endBatch() {
    // An end without a beginning is ignored, so the depth never goes negative.
    if (depth_ == 0) return;
    --depth_;
    if (store_) {
        store_->endBatch();
        committed();
    } else if (depth_ == 0) {
        sendChanges();
    }
}

void TabStore::retry() {
    if (!store_) return;
    // Asked before the retry, because only a step from unsaved to saved gives the page something
    // new to persist.
    bool waiting = store_->unsaved();
    store_->retry();
    if (waiting && !store_->unsaved()) hooks_.persist();
}

std::string TabStore::takeNotice() {
    if (!notice_.empty()) return std::exchange(notice_, {});
    return store_ ? store_->takeNotice() : std::string();
}

void TabStore::setMergeRule(MergeRule rule) {
    // Kept even without a store, so that becomeWriter can hand it on.
    merge_ = rule;
    if (store_) store_->setMergeRule(std::move(rule));
}

void TabStore::committed() {
    // Inside a batch nothing is persisted; endBatch lowers the depth first, so ten sets in one
    // batch persist once, at the outermost end.
    if (depth_ == 0) hooks_.persist();
}

// Another copy: the change is its own at once, and the writer's once taken.
void TabStore::change(json op) {
    apply(op);
    batch_.push_back(std::move(op));
    if (depth_ == 0) sendChanges();
}

void TabStore::sendChanges() {
    if (batch_.empty()) return;
    // Numbers start at 1, which leaves 0 to mean that nothing was taken yet. The exchange leaves
    // an empty array ready for the next batch.
    json message{{"kind", "changes"}, {"from", id_}, {"seq", ++seq_}, {"ops", std::exchange(batch_, json::array())}};
    untaken_.push_back(message);
    hooks_.toWriter(message.dump());
}

// One change on the values in memory, as the writer makes it on the file (merge rule aside).
void TabStore::apply(const json& op) {
    const std::string kind = op.value("op", "");
    if (kind == "clear") {
        memory_.clear();
    } else if (kind == "remove") {
        memory_.erase(op.value("key", ""));
    } else if (auto v = fromJson(op.value("value", json()))) {
        memory_[op.value("key", "")] = *v;
    }
}

void TabStore::receive(const std::string& text) {
    // With exceptions off, malformed text parses to a discarded value, which is not an object.
    json message = json::parse(text, nullptr, false);
    if (!message.is_object()) return;
    try {
        take(message);
    } catch (const json::exception&) {
        // A message of another version of the page: nothing of it is taken.
    }
}

void TabStore::take(const json& message) {
    const std::string kind = message.value("kind", "");
    if (store_ && kind == "changes") {
        // One commit for one batch of the other copy, joined by the merge rule.
        {
            SaveBatch batch(*store_);
            for (const json& op : message.value("ops", json::array())) {
                if (!op.is_object()) continue;
                const std::string what = op.value("op", "");
                const std::string key = op.value("key", "");
                if (what == "clear") store_->removeAll();
                else if (what == "remove") store_->remove(key);
                else if (auto v = fromJson(op.value("value", json()))) store_->setFrom(key, *v, fromJson(op.value("known", json())));
            }
        }
        applied_[message.value("from", "")] = message.value("seq", 0);
        hooks_.persist();
    } else if (!store_ && kind == "values") {
        // With 3, 4 and 5 waiting and 4 applied, 3 and 4 are dropped and 5 stays. A writer that
        // does not list this copy gives 0, which drops nothing.
        int taken = message.value("applied", json::object()).value(id_, 0);
        while (!untaken_.empty() && untaken_.front().value("seq", 0) <= taken) untaken_.pop_front();
        // Rebuilt from empty so that keys the writer removed disappear here too.
        memory_.clear();
        const json values = message.value("values", json::object());
        for (const auto& [key, value] : values.items())
            if (auto v = fromJson(value)) memory_[key] = *v;
        // What the writer has not taken yet stays this copy's.
        for (const json& changes : untaken_)
            for (const json& op : changes.at("ops")) apply(op);
        // Last, because the batch under way is newer than anything sent.
        for (const json& op : batch_) apply(op);
    }
}

std::string TabStore::values() const {
    json values = json::object();
    if (store_)
        for (const auto& [key, value] : store_->values()) values[key] = toJson(value);
    return json{{"kind", "values"}, {"values", values}, {"applied", applied_}}.dump();
}

void TabStore::becomeWriter() {
    if (store_) return;
    store_ = std::make_unique<SqliteSaveStore>(file_);
    // Set before the replay, whose changes are joined by this rule.
    if (merge_) store_->setMergeRule(merge_);
    {
        SaveBatch batch(*store_);
        // take() accepts changes only once store_ is set, hence the store is opened first.
        for (const json& changes : untaken_) take(changes);
    }
    untaken_.clear();
    memory_.clear();
    hooks_.persist();
}
