/*
 * Turns picture names and sizes into surfaces. An SVG's text is read once into a shared table,
 * with its content hash and natural size; its raster then comes from the disk cache under that
 * hash, or is made from the text. load() fills the table on the calling thread before its
 * background jobs read it. A raster newly made there is remembered by its surface pointer, so that
 * release() passes it to the disk cache instead of freeing it. Other formats skip both table and
 * cache and are loaded straight from their files.
 */
#include "engine/sdl/picture_store.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>

#include "engine/file_read.h"
#include "engine/sdl/image_lib.h"
#include "engine/sdl/parallel.h"
#include "engine/svg_size.h"

// An SVG gets one key per size and fit: "a.svg" at 64 by 32, stretched, gives "a.svg@64x32s".
// Other pictures are keyed by name alone, whatever size is asked.
std::string PictureStore::Request::key() const {
    if (!isSvg(name)) return name;
    return name + "@" + std::to_string(w) + "x" + std::to_string(h) + (stretch ? "s" : "");
}

bool PictureStore::isSvg(const std::string& name) { return name.size() >= 4 && name.compare(name.size() - 4, 4, ".svg") == 0; }

// The entry is made before the file is read, so a file that failed is neither read nor reported
// again. load() holds pointers to entries while it adds more, so the container must not move its
// elements.
PictureStore::Source& PictureStore::source(const std::string& name) {
    auto [it, fresh] = sources_.try_emplace(name);
    Source& s = it->second;
    if (!fresh) return s;
    // Our largest picture is some 40 KB: a file far past that (or a folder) is no picture of ours.
    FileBytes f = readFileCapped(imagesDir_ / name, 16u << 20);
    if (!f.ok() || f.bytes.empty()) {
        if (!f.ok()) std::cerr << "hoshifuru: the picture " << (imagesDir_ / name).string() << " " << f.error << "\n";
        return s;
    }
    s.text = std::move(f.bytes);
    // Rasters on disk are found by this hash of the contents, so an edited picture does not match
    // its old ones.
    s.hash = hash64(s.text.data(), s.text.size());
    if (auto size = svgNaturalSize(s.text)) {
        s.size = *size;
    } else {
        // Sizes in other units: measure a full raster, as the loader itself would size it.
        const ImageFunctions* img = imageLib();
        SDL_RWops* rw = img ? SDL_RWFromConstMem(s.text.data(), static_cast<int>(s.text.size())) : nullptr;
        SDL_Surface* probe = rw ? img->loadSvg(rw) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (probe) {
            s.size = {static_cast<float>(probe->w), static_cast<float>(probe->h)};
            SDL_FreeSurface(probe);
        }
    }
    // Callers test this before using the size, which rasterSize() divides by.
    s.ok = s.size.x > 0 && s.size.y > 0;
    return s;
}

std::optional<Vec2> PictureStore::naturalSize(const std::string& name) {
    const Source& s = source(name);
    if (!s.ok) return std::nullopt;
    return s.size;
}

namespace {
// The SVG's text as the loader reads it for a request: stretched over exactly its size, or as it is.
template <class Load>
auto loadFor(const PictureStore::Source& src, const PictureStore::Request& r, Load load) -> decltype(load(nullptr)) {
    // Declared out here because the stream reads the text in place: it has to live until the load
    // is done.
    std::string stretched;
    const std::string* text = &src.text;
    if (r.stretch) {
        auto s = svgStretchedTo(src.text, r.w, r.h);
        if (!s) return nullptr;
        stretched = std::move(*s);
        text = &stretched;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
    if (!rw) return nullptr;
    auto made = load(rw);
    SDL_RWclose(rw);
    return made;
}
}  // namespace

SDL_Surface* PictureStore::rasterise(const Source& src, const Request& r) const {
    const ImageFunctions* img = imageLib();
    if (!img) return nullptr;
    return loadFor(src, r, [&](SDL_RWops* rw) { return img->loadSizedSvg(rw, r.w, r.h); });
}

#ifdef IMG_HAS_SVG_SLICES
IMG_SVGSlices* PictureStore::startSlices(const Source* src, const Request& r) const {
    if (!src || !src->ok || disk_) return nullptr;  // rasters kept on disk are read whole
    return loadFor(*src, r, [&](SDL_RWops* rw) { return IMG_SVGSlicesStart(rw, r.w, r.h); });
}
#endif

namespace {
const char* variantOf(const PictureStore::Request& r) { return r.stretch ? "stretch" : "cover"; }
}  // namespace

std::vector<SDL_Surface*> PictureStore::load(const std::vector<Request>& requests, const std::function<void()>& meanwhile) {
    std::vector<SDL_Surface*> out(requests.size(), nullptr);
    // Char rather than bool: jobs write neighbouring elements at the same time, and vector<bool>
    // packs them into shared bytes.
    std::vector<char> fresh(requests.size(), 0);
    // Sources are read here, in turn; the jobs below only read them.
    std::vector<const Source*> sources(requests.size(), nullptr);
    for (size_t i = 0; i < requests.size(); ++i)
        if (isSvg(requests[i].name)) sources[i] = &source(requests[i].name);
    // The largest picture takes longest: started first, it is not left to run alone at the end.
    std::vector<size_t> order(requests.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // By area, so 100 by 50 (5000) starts before 60 by 60 (3600); the 64-bit product keeps large
    // sizes from overflowing.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return int64_t{requests[a].w} * requests[a].h > int64_t{requests[b].w} * requests[b].h;
    });
    {
        BackgroundJobs jobs(static_cast<int>(requests.size()), [&](int k) {
            const size_t i = order[static_cast<size_t>(k)];
            bool made = false;
            // Stored under the request's own index, so the results keep the caller's order
            // whatever order the jobs ran in.
            out[i] = make(sources[i], requests[i], made);
            fresh[i] = made;
        });
        if (meanwhile) meanwhile();
        jobs.wait();
    }
    // Done after the jobs have ended, so the map of surfaces to keep needs no lock.
    for (size_t i = 0; i < requests.size(); ++i)
        if (fresh[i]) keepOnRelease(out[i], sources[i], requests[i]);
    return out;
}

const PictureStore::Source* PictureStore::prepare(const Request& r) { return isSvg(r.name) ? &source(r.name) : nullptr; }

// Sets `fresh` only for a raster made here, not for one read from disk, which would otherwise be
// stored again. A null `src` means a plain image file; an SVG without its source fails.
SDL_Surface* PictureStore::make(const Source* src, const Request& r, bool& fresh) const {
    fresh = false;
    SDL_Surface* s = nullptr;
    if (!src) {
        const ImageFunctions* img = isSvg(r.name) ? nullptr : imageLib();
        s = img ? img->load((imagesDir_ / r.name).c_str()) : nullptr;
    } else if (src->ok) {
        s = disk_ ? disk_->load(src->hash, r.w, r.h, variantOf(r)) : nullptr;
        if (!s) {
            s = rasterise(*src, r);
            fresh = s != nullptr;
        }
    }
    if (!s) std::cerr << "hoshifuru: cannot load picture " << (imagesDir_ / r.name).string() << "\n";
    return s;
}

void PictureStore::keepOnRelease(SDL_Surface* s, const Source* src, const Request& r) {
    if (s && src && disk_) toKeep_[s] = {src->hash, r.w, r.h, variantOf(r)};
}

std::optional<std::pair<int, int>> PictureStore::rasterSize(const Request& r) const {
    // Looks the source up without reading it: a picture not read before has no answer here.
    auto it = sources_.find(r.name);
    if (!isSvg(r.name) || it == sources_.end() || !it->second.ok || r.w <= 0 || r.h <= 0) return std::nullopt;
    if (r.stretch) return std::pair{r.w, r.h};  // the tag is rewritten to exactly that size
    // IMG_LoadSizedSVG_RW: the largest scale that fits the size asked, in floats, each side rounded up.
    const float iw = it->second.size.x, ih = it->second.size.y;
    // For example, a natural 101 by 50 asked at 200 by 25 scales by min(1.98, 0.5) = 0.5, and 50.5
    // rounds up to give 51 by 25.
    const float scale = std::min(static_cast<float>(r.w) / iw, static_cast<float>(r.h) / ih);
    return std::pair{static_cast<int>(std::ceil(iw * scale)), static_cast<int>(std::ceil(ih * scale))};
}

void PictureStore::release(SDL_Surface* s) {
    auto kept = toKeep_.find(s);
    if (kept == toKeep_.end()) {
        SDL_FreeSurface(s);
        return;
    }
    disk_->storeLater(kept->second.hash, kept->second.w, kept->second.h, kept->second.variant, s);
    // The entry must go with the surface: a later surface may get the same address and would be
    // stored under this picture's hash.
    toKeep_.erase(kept);
}

// Answers line up with the requests; a slot stays empty for a plain image, an unusable source or a
// raster not on disk.
std::vector<std::optional<RasterDiskCache::Hit>> PictureStore::cached(const std::vector<Request>& requests) {
    std::vector<std::optional<RasterDiskCache::Hit>> out(requests.size());
    if (!disk_) return out;
    for (size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        if (!isSvg(r.name)) continue;
        const Source& src = source(r.name);
        if (src.ok) out[i] = disk_->find(src.hash, r.w, r.h, variantOf(r));
    }
    return out;
}

bool PictureStore::readCached(const RasterDiskCache::Hit& hit, void* pixels, int pitch) {
    return disk_ && disk_->read(hit, pixels, pitch);
}
