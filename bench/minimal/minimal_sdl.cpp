// The yardstick for the window's start: a bare SDL2 program that opens the same window and
// renderer, loads one font, draws one line and presents one frame, then ends at once (as
// bench_window's first-present does: the figure is start to first present).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    TTF_Font* font = TTF_OpenFont(FONT_FILE, 22);
    if (!renderer || !font) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 20, 23, 28, 255);
    SDL_RenderClear(renderer);
    if (SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Choose a mod", {255, 255, 255, 255})) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
        SDL_Rect dst{20, 20, text->w, text->h};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(text);
    }
    SDL_RenderPresent(renderer);
    std::_Exit(0);
}
