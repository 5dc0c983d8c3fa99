// The yardstick for the window's start: a bare SDL2 program that opens the same window and
// renderer, loads one font, draws one line and presents one frame, then ends at once (as
// bench_window's first-present does: the figure is start to first present).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Each handle freed with SDL's own function when it goes (the program ends with _Exit, as the
// figure is start to first present).
struct Free {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;
}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    Owned<SDL_Window> window(SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_SHOWN));
    Owned<SDL_Renderer> owned(
        window ? SDL_CreateRenderer(window.get(), -1,
                                    SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr);
    if (window && !owned) owned.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    SDL_Renderer* renderer = owned.get();
    Owned<TTF_Font> font(TTF_OpenFont(FONT_FILE, 22));
    if (!renderer || !font) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 20, 23, 28, 255);
    SDL_RenderClear(renderer);
    if (Owned<SDL_Surface> text{
            TTF_RenderUTF8_Blended(font.get(), "Choose a mod", {255, 255, 255, 255})}) {
        Owned<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, text.get()));
        SDL_Rect dst{20, 20, text->w, text->h};
        SDL_RenderCopy(renderer, texture.get(), nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
    std::_Exit(0);
}
