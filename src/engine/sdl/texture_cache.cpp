/*
 * Keeps textures in a list ordered by last use, with a map from key to list position, so lookups
 * and evictions need no search through the list. `find` and `insert` stamp entries with the frame
 * and the scene; `trim` judges the back of the list by its frame stamp, and `releaseOlderScenes`
 * judges by the scene stamp.
 */
#include "engine/sdl/texture_cache.h"

TextureCache::Entry* TextureCache::find(const std::string& key, uint64_t frame) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator held in `index_` stays valid.
    order_.splice(order_.begin(), order_, it->second);
    it->second->second.lastFrame = frame;
    it->second->second.lastScene = scene_;
    return &it->second->second;
}

TextureCache::Entry* TextureCache::insert(const std::string& key, SDL_Texture* tex, int w, int h, uint64_t frame) {
    if (auto it = index_.find(key); it != index_.end()) erase(it->second);
    ++insertions_;
    Entry e;
    e.tex = tex;
    e.w = tex ? w : 0;
    e.h = tex ? h : 0;
    e.lastFrame = frame;
    e.lastScene = scene_;
    order_.emplace_front(key, e);
    index_[key] = order_.begin();
    bytes_ += cost(e);
    trim(budget_, frame);
    return &order_.front().second;
}

// With a budget of 100 and 30 bytes to come, this trims to 70.
void TextureCache::makeRoom(size_t bytes, uint64_t frame) { trim(bytes < budget_ ? budget_ - bytes : 0, frame); }

void TextureCache::trim(size_t budget, uint64_t frame) {
    while (bytes_ > budget && !order_.empty() && order_.back().second.lastFrame != frame) erase(std::prev(order_.end()));
}

void TextureCache::erase(List::iterator it) {
    bytes_ -= cost(it->second);
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    index_.erase(it->first);
    order_.erase(it);
}

void TextureCache::releaseOlderScenes(uint64_t scene) {
    for (auto it = order_.begin(); it != order_.end();) {
        // `erase` invalidates `it`, so its successor is taken first.
        auto next = std::next(it);
        if (it->second.lastScene != scene) erase(it);
        it = next;
    }
}

void TextureCache::setBudget(size_t bytes) { budget_ = bytes; }

void TextureCache::clear() {
    while (!order_.empty()) erase(order_.begin());
}
