/*
 * Locates the regular and bold faces, opens them on demand and caches glyph advances and surfaces
 * by size, weight and character. The search runs at the first font() or identity() call unless
 * useFaces() has already supplied a result, so the answer file must be set before that. Fonts and
 * surfaces handed out stay the library's own and must not be freed by callers.
 */
#include "engine/sdl/fonts.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/file_read.h"

namespace {

// The answer of an earlier launch: two lines "path\tindex", regular then bold, both files still there.
bool readAnswer(const std::filesystem::path& file, FontFace& regular, FontFace& bold) {
    FileBytes saved = readFileCapped(file, 16 * 1024);  // two paths
    if (!saved.ok()) return false;
    std::istringstream in(saved.bytes);
    FontFace* faces[2] = {&regular, &bold};
    // Fills the faces as it reads, so a false return can leave them half set; locateFaces() clears
    // them before searching.
    for (FontFace* f : faces) {
        std::string line;
        if (!std::getline(in, line)) return false;
        // Splits at the last tab, so a path that itself contains a tab still reads back whole.
        size_t tab = line.rfind('\t');
        if (tab == std::string::npos) return false;
        f->path = line.substr(0, tab);
        try {
            // stoi throws on text that is no number or does not fit an int; either way the saved
            // answer is rejected.
            f->index = std::stoi(line.substr(tab + 1));
        } catch (const std::exception&) {
            return false;
        }
        std::error_code ec;
        if (f->path.empty() || !std::filesystem::is_regular_file(f->path, ec)) return false;
    }
    return true;
}

void writeAnswer(const std::filesystem::path& file, const FontFace& regular, const FontFace& bold) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename, so buffered text is written out
        // first.
        std::ofstream out(tmp, std::ios::trunc);
        out << regular.path << '\t' << regular.index << '\n' << bold.path << '\t' << bold.index << '\n';
        if (!out) return;
    }
    std::error_code ec;
    // Errors are dropped on purpose of the error_code form: without a saved answer the next launch
    // just searches again.
    std::filesystem::rename(tmp, file, ec);
}

}  // namespace

FontLibrary::FontLibrary() {
    if (!TTF_WasInit()) TTF_Init();
}

void FontLibrary::setAnswerFile(std::filesystem::path file) { answerFile_ = std::move(file); }

// Uses no FontLibrary state, so it can run ahead of need and its result be passed to useFaces().
// The regular path is empty when no face was found.
FoundFaces locateFaces(const std::filesystem::path& answerFile) {
    FoundFaces f;
    if (!answerFile.empty() && readAnswer(answerFile, f.regular, f.bold)) return f;
    f = {};  // nothing half read from the answer
    findSystemFaces(f.regular, f.bold);
    if (f.bold.path.empty()) f.bold = f.regular;
    // A failed search is not saved, so a font installed later is found at the next launch.
    if (!f.regular.path.empty() && !answerFile.empty()) writeAnswer(answerFile, f.regular, f.bold);
    return f;
}

// Marks the faces as located even if the paths are empty, which stops any later search. Call it
// before the first font() or identity(): an opened face is not reopened and a built identity is
// not rebuilt.
void FontLibrary::useFaces(const FoundFaces& faces) {
    located_ = true;
    regularPath_ = faces.regular.path;
    regularIndex_ = faces.regular.index;
    boldPath_ = faces.bold.path;
    boldIndex_ = faces.bold.index;
}

void FontLibrary::locate() {
    if (!located_) useFaces(locateFaces(answerFile_));
}

// One line per face, "path#index#size#time", so replacing a font file changes the string. It is
// built once and then kept.
const std::string& FontLibrary::identity() {
    if (!identity_.empty()) return identity_;
    locate();
    for (const auto& [path, index] : {std::pair{regularPath_, regularIndex_}, std::pair{boldPath_, boldIndex_}}) {
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        auto time = std::filesystem::last_write_time(path, ec);
        identity_ += path + "#" + std::to_string(index) + "#" + std::to_string(size) + "#" +
                     std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count()) +
                     "\n";
    }
    return identity_;
}

FontLibrary::~FontLibrary() {
    // Cached entries may be null for glyphs that failed; SDL_FreeSurface accepts that.
    for (auto& [k, s] : glyphs_) SDL_FreeSurface(s);
    for (Face* f : {&regular_, &bold_})
        if (f->font) TTF_CloseFont(f->font);
}

// The pointer is shared by all sizes of a weight: asking for 32 after 24 resizes the same font, so
// finish with one size before asking for the next. Returns null when the face is missing or cannot
// take the size.
TTF_Font* FontLibrary::font(int px, bool bold) {
    if (px < 1) px = 1;
    // One open face per weight, set to the size asked: opening the CJK collection costs milliseconds
    // each time, setting a size next to nothing.
    Face& face = bold ? bold_ : regular_;
    if (!face.opened) {
        // Set before the attempt, so a face that fails to open is not tried again on every call.
        face.opened = true;
        locate();
        const std::string& path = bold ? boldPath_ : regularPath_;
        face.font = path.empty() ? nullptr : TTF_OpenFontIndex(path.c_str(), px, bold ? boldIndex_ : regularIndex_);
        if (face.font) TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
        face.px = px;
    }
    // px changes only when SDL_ttf accepts the size. After a failure the sizes differ, so this
    // call returns null and the next one tries again.
    if (face.font && face.px != px && TTF_SetFontSize(face.font, px) == 0) face.px = px;
    return face.font && face.px == px ? face.font : nullptr;
}

float FontLibrary::advance(int px, bool bold, char32_t cp) {
    auto key = std::make_tuple(px, bold, cp);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    float adv = 0;
    if (TTF_Font* f = font(px, bold)) {
        int minx, maxx, miny, maxy, a = 0;
        if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &a) == 0) adv = static_cast<float>(a);
    }
    // A failure is cached too, as a width of 0.
    advances_[key] = adv;
    return adv;
}

// The surface is valid only until a later call empties the cache, so don't keep it. Null means the
// glyph could not be made, and that result is cached as well.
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
    // Glyphs are only read while a label is composed, so dropping them all is safe; a long play
    // through every screen and size must not grow without end.
    if (glyphBytes_ > kGlyphBudget) {
        for (auto& [k, g] : glyphs_) SDL_FreeSurface(g);
        glyphs_.clear();
        glyphBytes_ = 0;
    }
    // Added after the budget check, so the total can pass the budget by one glyph before the next
    // new glyph clears the cache. The surface just made is not yet in the map and survives the
    // clearing.
    if (s) glyphBytes_ += static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
    glyphs_[key] = s;
    return s;
}
