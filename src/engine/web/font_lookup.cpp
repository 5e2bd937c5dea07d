// The browser build packs its own cut of the game's faces (scripts/build-web.sh).
#include "engine/sdl/fonts.h"

bool findSystemFaces(FontFace& regular, FontFace& bold) {
    regular = {"/fonts/NotoSansCJKjp-Regular.otf", 0};
    bold = {"/fonts/NotoSansCJKjp-Bold.otf", 0};
    return true;
}
