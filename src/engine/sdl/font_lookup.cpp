// The desktop finds the game's faces through fontconfig.
#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "engine/sdl/fonts.h"

// Both faces from one fontconfig set-up: loading its configuration is the expensive part.
bool findSystemFaces(FontFace& regular, FontFace& bold) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        // No fontconfig set-up at all: look where Debian's fonts-noto-cjk puts the faces. A set-up
        // that answers without a CJK face is believed: the font is missing.
        auto at = [](const char* file) {
            std::error_code ec;
            return std::filesystem::is_regular_file(file, ec) ? FontFace{file, 0} : FontFace{};
        };
        regular = at("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
        bold = at("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
        return !regular.path.empty();
    }
    auto find = [config](const char* pattern, FontFace& out) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pat, &result);
        bool found = false;
        if (match) {
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            int idx = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
                std::string fam = reinterpret_cast<const char*>(family);
                // fontconfig falls back to any font; only the CJK face will do.
                if (fam.find("CJK") != std::string::npos) {
                    FcPatternGetInteger(match, FC_INDEX, 0, &idx);
                    out = {reinterpret_cast<const char*>(file), idx};
                    found = true;
                }
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        return found;
    };
    bool ok = find("Noto Sans CJK JP:style=Regular", regular);
    find("Noto Sans CJK JP:style=Bold", bold);
    FcConfigDestroy(config);
    return ok;
}
