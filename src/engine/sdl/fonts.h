// Noto Sans CJK JP through SDL_ttf, found with fontconfig (desktop) or packed (web); glyphs cached per
// pixel size.
//
// Implemented: Regular and Bold faces, found on first use with one fontconfig set-up and the answer
// kept in a file for the next launch; advances for layout, glyph surfaces cached per size and weight.
// Missing: kerning (Japanese text sets solid), a shared atlas texture (glyphs are composed into one
// surface per text label instead, which the renderer caches as a texture).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "engine/text_layout.h"

// One face of the game's font: its file and the face's index in it (an empty path: not found).
struct FontFace {
    std::string path;
    int index = 0;
};
// Where the system keeps the Regular and Bold faces: fontconfig on desktop, the packed files in the
// browser. False when the Regular face was not found.
bool findSystemFaces(FontFace& regular, FontFace& bold);
// Where in the data folder the faces found are kept between launches.
inline constexpr const char* kFacesAnswerFile = "fonts.txt";
struct FoundFaces {
    FontFace regular, bold;
};
// The faces an earlier launch kept in `answerFile`, or else the system's (then kept there for the
// next launch). Touches nothing else: it may run on a thread of its own while the game starts.
FoundFaces locateFaces(const std::filesystem::path& answerFile);

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Where the fonts found are remembered between launches (empty: ask fontconfig every launch).
    void setAnswerFile(std::filesystem::path file);
    // The faces locateFaces found (on another thread, while SDL and the window started).
    void useFaces(const FoundFaces& faces);
    bool ok() {
        locate();
        return !regularPath_.empty();
    }
    // Which files the faces come from, as they are now (path, index, size, time): labels set in them
    // and kept on disk are good while this stays the same.
    const std::string& identity();
    // Whether a face has been opened: false while every label came ready-made.
    bool anyFaceOpened() const { return regular_.opened || bold_.opened; }
    // The face set to this pixel size; valid until the next call with another size.
    TTF_Font* font(int px, bool bold);
    // The glyph in white, its box one advance wide and one line (ascent + descent) high.
    SDL_Surface* glyph(int px, bool bold, char32_t cp);
    float advance(int px, bool bold, char32_t cp);

private:
    void locate();

    std::filesystem::path answerFile_;
    std::string identity_;
    bool located_ = false;
    std::string regularPath_, boldPath_;
    int regularIndex_ = 0, boldIndex_ = 0;
    struct Face {
        TTF_Font* font = nullptr;
        int px = 0;
        bool opened = false;
    };
    Face regular_, bold_;
    static constexpr size_t kGlyphBudget = 2u << 20;
    size_t glyphBytes_ = 0;
    std::map<std::tuple<int, bool, char32_t>, SDL_Surface*> glyphs_;
    std::map<std::tuple<int, bool, char32_t>, float> advances_;
};

class FontMetrics final : public GlyphMetrics {
public:
    FontMetrics(FontLibrary& lib, int px, bool bold) : lib_(lib), px_(px), bold_(bold) {}
    float advance(char32_t cp) override { return lib_.advance(px_, bold_, cp); }

private:
    FontLibrary& lib_;
    int px_;
    bool bold_;
};
