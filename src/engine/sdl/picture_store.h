// Pictures as pixels: SVG rasterised at the size asked (or read back from the disk cache) and PNG
// loaded, several at once on a few threads. Owns no textures: the renderer makes those.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/node.h"
#include "engine/sdl/raster_disk_cache.h"

class PictureStore {
public:
    // One raster: `w` x `h` pixels; `stretch` draws the picture's view box over exactly that size,
    // otherwise it keeps its own aspect (w x h is then its natural size scaled).
    struct Request {
        std::string name;
        int w = 0, h = 0;
        bool stretch = false;
        std::string key() const;
    };

    explicit PictureStore(std::filesystem::path imagesDir) : imagesDir_(std::move(imagesDir)) {}
    // Where rasters are kept between launches (the renderer's; null: nowhere).
    void setDiskCache(RasterDiskCache* disk) { disk_ = disk; }

    static bool isSvg(const std::string& name);
    // The SVG's own size in pixels, or nothing when the file cannot be read.
    std::optional<Vec2> naturalSize(const std::string& name);
    // One surface per request, in order (null where it failed, with a message naming the file). They
    // are made on a few threads, the largest first; `meanwhile` runs on the calling thread as they are.
    std::vector<SDL_Surface*> load(const std::vector<Request>& requests, const std::function<void()>& meanwhile = {});
    // What the SVG loader makes: 32-bit RGBA.
    static constexpr Uint32 kRasterFormat = SDL_PIXELFORMAT_RGBA32;
    // The size load() will rasterise a request to, worked out as the SVG loader does (nothing for a PNG
    // or a picture not read yet), so that its texture can be made while the raster is.
    std::optional<std::pair<int, int>> rasterSize(const Request& r) const;
    // Done with a surface load() gave: a new raster goes to the disk cache, written in the background
    // (which frees it later); any other is freed now.
    void release(SDL_Surface* s);
    // What the disk cache holds for each request, its pixels not yet read (none where it holds nothing),
    // so that they can be read straight into a texture; and the reading, safe from several threads.
    std::vector<std::optional<RasterDiskCache::Hit>> cached(const std::vector<Request>& requests);
    bool readCached(const RasterDiskCache::Hit& hit, void* pixels, int pitch);

    // A picture's file as read (SVG) or to be read (PNG). Read on the caller's thread; made on any.
    struct Source {
        bool ok = false;
        std::string text;
        uint64_t hash = 0;
        Vec2 size;
    };
    // The source a request is made from (null for an SVG that cannot be read, or for a PNG); stays
    // where it is for the store's life.
    const Source* prepare(const Request& r);
    // One surface, from the disk cache or rasterised (`fresh`), or the PNG loaded: safe on several
    // threads at once. Null when it failed.
    SDL_Surface* make(const Source* src, const Request& r, bool& fresh) const;
    // A surface make() rasterised goes to the disk cache when released.
    void keepOnRelease(SDL_Surface* s, const Source* src, const Request& r);
#ifdef IMG_HAS_SVG_SLICES
    // An SVG to rasterise a slice at a time, for a thread that shows frames between the slices (the
    // browser's only one): the pixels make() would give. Null for a PNG, a picture that cannot
    // be read, or a failure (make() then says why).
    IMG_SVGSlices* startSlices(const Source* src, const Request& r) const;
#endif

private:
    Source& source(const std::string& name);
    SDL_Surface* rasterise(const Source& src, const Request& r) const;

    std::filesystem::path imagesDir_;
    std::unordered_map<std::string, Source> sources_;
    struct Keep {
        uint64_t hash;
        int w, h;
        const char* variant;
    };
    std::unordered_map<SDL_Surface*, Keep> toKeep_;
    RasterDiskCache* disk_ = nullptr;
};
