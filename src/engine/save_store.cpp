/*
 * Looks up values in a map whose entries hold either an integer or a text, the type being decided
 * by the key's last write.
 */
#include "engine/save_store.h"

int32_t MemorySaveStore::getInt(const std::string& key, int32_t def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

std::string MemorySaveStore::getString(const std::string& key, const std::string& def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}
