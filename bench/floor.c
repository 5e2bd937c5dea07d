/* The floor a launch is measured against: the least a program can do to show this game's first
 * picture, bare SDL2 and SDL2_ttf opening Noto Sans CJK JP, drawing one Japanese line on a frame of
 * the game's size and saving it. bench/run builds it and times it beside the game's first launch.
 *
 *     floor WIDTH HEIGHT OUT.bmp
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>

static const char *kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: floor WIDTH HEIGHT OUT.bmp\n");
        return 2;
    }
    int w = atoi(argv[1]), h = atoi(argv[2]);
    if (SDL_Init(0) != 0 || TTF_Init() != 0) return 1;
    TTF_Font *font = TTF_OpenFont(kFont, h / 40);
    if (!font) {
        fprintf(stderr, "floor: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Surface *frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(frame, NULL, SDL_MapRGB(frame->format, 20, 24, 60));
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface *line = TTF_RenderUTF8_Blended(font, "宇宙人が来るのは七日目だよ。", white);
    SDL_Rect at = {w / 10, h / 2, 0, 0};
    SDL_BlitSurface(line, NULL, frame, &at);
    int rc = SDL_SaveBMP(frame, argv[3]) == 0 ? 0 : 1;
    SDL_FreeSurface(line);
    SDL_FreeSurface(frame);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return rc;
}
