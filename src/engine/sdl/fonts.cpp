#include "engine/sdl/fonts.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <iostream>

namespace {

bool findFont(const char* pattern, std::string& path, int& index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pat, &result);
    bool found = false;
    if (match) {
        FcChar8* file = nullptr;
        int idx = 0;
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
            std::string fam = reinterpret_cast<const char*>(family);
            // fontconfig falls back to any font; only the CJK face will do.
            if (fam.find("CJK") != std::string::npos) {
                FcPatternGetInteger(match, FC_INDEX, 0, &idx);
                path = reinterpret_cast<const char*>(file);
                index = idx;
                found = true;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(config);
    return found;
}

}  // namespace

FontLibrary::FontLibrary() {
    if (!TTF_WasInit()) TTF_Init();
    if (!findFont("Noto Sans CJK JP:style=Regular", regularPath_, regularIndex_)) {
        const char* fallback = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
        if (std::filesystem::exists(fallback)) regularPath_ = fallback;
    }
    if (!findFont("Noto Sans CJK JP:style=Bold", boldPath_, boldIndex_)) {
        const char* fallback = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
        if (std::filesystem::exists(fallback)) boldPath_ = fallback;
        else {
            boldPath_ = regularPath_;
            boldIndex_ = regularIndex_;
        }
    }
    if (regularPath_.empty()) std::cerr << "hoshifuru: Noto Sans CJK JP not found (install fonts-noto-cjk)\n";
}

FontLibrary::~FontLibrary() {
    for (auto& [k, s] : glyphs_) SDL_FreeSurface(s);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* FontLibrary::font(int px, bool bold) {
    if (px < 1) px = 1;
    auto key = std::make_pair(px, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFontIndex(path.c_str(), px, bold ? boldIndex_ : regularIndex_);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

float FontLibrary::advance(int px, bool bold, char32_t cp) {
    auto key = std::make_tuple(px, bold, cp);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    float adv = 0;
    if (TTF_Font* f = font(px, bold)) {
        int minx, maxx, miny, maxy, a = 0;
        if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &a) == 0) adv = static_cast<float>(a);
    }
    advances_[key] = adv;
    return adv;
}

SDL_Surface* FontLibrary::glyph(int px, bool bold, char32_t cp) {
    auto key = std::make_tuple(px, bold, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    SDL_Surface* s = nullptr;
    if (TTF_Font* f = font(px, bold)) {
        SDL_Surface* g = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        if (g) {
            s = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(g);
        }
    }
    glyphs_[key] = s;
    return s;
}
