// Textures by key within a budget in bytes (4 per pixel): past it, the least recently drawn go first,
// but never one drawn in the current frame (a frame that needs more than the budget gets it).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

class TextureCache {
public:
    struct Entry {
        SDL_Texture* tex = nullptr;  // null: the load failed (remembered, so it is not retried each frame)
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
        uint64_t lastScene = 0;
    };

    explicit TextureCache(size_t budgetBytes) : budget_(budgetBytes) {}
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The entry, marked as drawn in `frame`; null when there is none.
    Entry* find(const std::string& key, uint64_t frame);
    bool contains(const std::string& key) const { return index_.count(key) > 0; }
    // Takes ownership of `tex` (which may be null) and trims to the budget.
    Entry* insert(const std::string& key, SDL_Texture* tex, int w, int h, uint64_t frame);
    // Before `bytes` of new textures are made: evicts as their inserts would, but first, so that the
    // old textures and the new pixels they are made from are not all alive at once.
    void makeRoom(size_t bytes, uint64_t frame);
    // Scene changes: frees every entry the scene `scene` has not drawn.
    void releaseOlderScenes(uint64_t scene);
    // Takes effect at the next insert.
    void setBudget(size_t bytes);
    void setScene(uint64_t scene) { scene_ = scene; }
    void clear();

    size_t bytes() const { return bytes_; }
    size_t budget() const { return budget_; }
    size_t size() const { return index_.size(); }
    // How many textures were ever made for this cache (a cheap way to see that none was remade).
    uint64_t insertions() const { return insertions_; }

private:
    using List = std::list<std::pair<std::string, Entry>>;  // most recently drawn first
    void trim(size_t budget, uint64_t frame);
    void erase(List::iterator it);
    static size_t cost(const Entry& e) { return static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 4; }

    size_t budget_;
    size_t bytes_ = 0;
    uint64_t scene_ = 0;
    uint64_t insertions_ = 0;
    List order_;
    std::unordered_map<std::string, List::iterator> index_;
};
