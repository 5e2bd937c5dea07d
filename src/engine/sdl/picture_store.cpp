#include "engine/sdl/picture_store.h"

#include <SDL_image.h>

#include <fstream>
#include <iostream>

#include "engine/sdl/parallel.h"
#include "engine/svg_size.h"

std::string PictureStore::Request::key() const {
    if (!isSvg(name)) return name;
    return name + "@" + std::to_string(w) + "x" + std::to_string(h) + (stretch ? "s" : "");
}

bool PictureStore::isSvg(const std::string& name) { return name.size() >= 4 && name.compare(name.size() - 4, 4, ".svg") == 0; }

PictureStore::Source& PictureStore::source(const std::string& name) {
    auto [it, fresh] = sources_.try_emplace(name);
    Source& s = it->second;
    if (!fresh) return s;
    // In one read: a stream copy goes a character at a time, which the browser build feels.
    std::ifstream in(imagesDir_ / name, std::ios::binary | std::ios::ate);
    std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (length <= 0) return s;
    s.text.resize(static_cast<size_t>(length));
    in.seekg(0);
    if (!in.read(s.text.data(), length)) {
        s.text.clear();
        return s;
    }
    s.hash = hash64(s.text.data(), s.text.size());
    if (auto size = svgNaturalSize(s.text)) {
        s.size = *size;
    } else {
        // Sizes in other units: measure a full raster, as the loader itself would size it.
        SDL_RWops* rw = SDL_RWFromConstMem(s.text.data(), static_cast<int>(s.text.size()));
        SDL_Surface* probe = rw ? IMG_LoadSVG_RW(rw) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (probe) {
            s.size = {static_cast<float>(probe->w), static_cast<float>(probe->h)};
            SDL_FreeSurface(probe);
        }
    }
    s.ok = s.size.x > 0 && s.size.y > 0;
    return s;
}

std::optional<Vec2> PictureStore::naturalSize(const std::string& name) {
    const Source& s = source(name);
    if (!s.ok) return std::nullopt;
    return s.size;
}

SDL_Surface* PictureStore::rasterise(const Source& src, const Request& r) const {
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
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, r.w, r.h);
    SDL_RWclose(rw);
    return s;
}

std::vector<SDL_Surface*> PictureStore::load(const std::vector<Request>& requests) {
    std::vector<SDL_Surface*> out(requests.size(), nullptr);
    // Sources are read here, in turn; the jobs below only read them.
    std::vector<const Source*> sources(requests.size(), nullptr);
    for (size_t i = 0; i < requests.size(); ++i)
        if (isSvg(requests[i].name)) sources[i] = &source(requests[i].name);
    parallelFor(static_cast<int>(requests.size()), [&](int i) {
        const Request& r = requests[static_cast<size_t>(i)];
        const Source* src = sources[static_cast<size_t>(i)];
        if (!src) {
            out[static_cast<size_t>(i)] = IMG_Load((imagesDir_ / r.name).c_str());
            return;
        }
        if (!src->ok) return;
        const std::string variant = r.stretch ? "stretch" : "cover";
        SDL_Surface* s = disk_ ? disk_->load(src->hash, r.w, r.h, variant) : nullptr;
        if (!s) {
            s = rasterise(*src, r);
            if (s && disk_) disk_->store(src->hash, r.w, r.h, variant, s);
        }
        out[static_cast<size_t>(i)] = s;
    });
    for (size_t i = 0; i < requests.size(); ++i)
        if (!out[i]) std::cerr << "hoshifuru: cannot load picture " << (imagesDir_ / requests[i].name).string() << "\n";
    return out;
}

std::vector<std::optional<RasterDiskCache::Hit>> PictureStore::cached(const std::vector<Request>& requests) {
    std::vector<std::optional<RasterDiskCache::Hit>> out(requests.size());
    if (!disk_) return out;
    for (size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        if (!isSvg(r.name)) continue;
        const Source& src = source(r.name);
        if (src.ok) out[i] = disk_->find(src.hash, r.w, r.h, r.stretch ? "stretch" : "cover");
    }
    return out;
}

bool PictureStore::readCached(const RasterDiskCache::Hit& hit, void* pixels, int pitch) {
    return disk_ && disk_->read(hit, pixels, pitch);
}
