// The web build's SDL2_image draws an SVG a slice at a time (scripts/web/patches): every picture
// of the game, at two sizes, drawn in slices of several sizes, must come out byte for byte as
// IMG_LoadSizedSVG_RW draws it whole. Built by the web build (cmake/web.cmake), run under node by
// scripts/test-web.sh: svg_slices_test.js IMAGES_DIR.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SDL_Surface* whole(const std::string& text, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

SDL_Surface* inSlices(const std::string& text, int w, int h, int rows) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    IMG_SVGSlices* slices = IMG_SVGSlicesStart(rw, w, h);
    SDL_RWclose(rw);
    if (!slices) return nullptr;
    while (IMG_SVGSlicesDraw(slices, rows)) {
    }
    return IMG_SVGSlicesTake(slices);
}

// The first differing pixel's place, or nothing.
std::string differs(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b) return a == b ? "" : "one of them failed";
    if (a->w != b->w || a->h != b->h) return "sizes differ";
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const unsigned char*>(a->pixels) + y * a->pitch;
        const auto* rb = static_cast<const unsigned char*>(b->pixels) + y * b->pitch;
        if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4) == 0) continue;
        for (int x = 0; x < a->w; ++x)
            if (std::memcmp(ra + x * 4, rb + x * 4, 4) != 0) return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: svg_slices_test IMAGES_DIR\n";
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(argv[1]))
        if (e.path().extension() == ".svg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::cerr << "svg_slices_test: no SVG under " << argv[1] << "\n";
        return 2;
    }
    int failed = 0, checked = 0;
    for (const auto& file : files) {
        const std::string text = readAll(file);
        SDL_Surface* natural = whole(text, 0, 0);
        if (!natural) {
            std::cerr << file.string() << ": not drawn whole: " << IMG_GetError() << "\n";
            ++failed;
            continue;
        }
        // Its own size, and a phone's (the title's sky is drawn some 2400 rows tall).
        const int sizes[2][2] = {{natural->w, natural->h},
                                 {static_cast<int>(std::ceil(natural->w * 2.625)), static_cast<int>(std::ceil(natural->h * 2.625))}};
        SDL_FreeSurface(natural);
        for (int k = 0; k < 2; ++k) {
            const auto& size = sizes[k];
            SDL_Surface* reference = whole(text, size[0], size[1]);
            // Slices of a row's worth (stopped inside every fill, stroke and pass), of a few rows,
            // of a frame's share of time at the phone's size, and one slice of all of it.
            for (int rows : {1, 7, 61, 1 << 30}) {
                SDL_Surface* sliced = inSlices(text, size[0], size[1], rows);
                std::string why = differs(reference, sliced);
                ++checked;
                if (!why.empty()) {
                    std::cerr << file.string() << " at " << size[0] << "x" << size[1] << " in slices of " << rows
                              << " rows: " << why << "\n";
                    ++failed;
                }
                SDL_FreeSurface(sliced);
            }
            SDL_FreeSurface(reference);
        }
    }
    std::cout << "svg_slices_test: " << files.size() << " pictures, " << checked << " drawings in slices, " << failed
              << " differing\n";
    return failed == 0 ? 0 : 1;
}
