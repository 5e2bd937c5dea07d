// The key names a script's `key` may press, in every face that has SDL's keys (the window, headless,
// the browser's).
#include <SDL.h>

#include "engine/sdl/sdl_face.h"

bool isKeyName(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos && SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}
