// The old-style window title property (WM_NAME) in UTF-8. SDL writes it in the locale's encoding,
// which in a C locale turns a Japanese title into Latin-1 mojibake for every tool that reads
// WM_NAME (taskbars, xprop, some window managers); _NET_WM_NAME, which SDL writes right, is kept.
#pragma once
#include <SDL.h>

// Does nothing off X11.
void setX11TitleUtf8(SDL_Window* window, const char* title);
