// The floor for drawing a scrolling list: a bare SDL2 window of the app's size that draws the
// same number of textured quads (list cards, pictures, labels) each time the mouse moves with
// the button held, and sleeps in SDL_WaitEvent otherwise. window_cpu.sh runs it beside the app.
//
// usage: minimal_quads WIDTH HEIGHT QUADS SECONDS SPRITE.png
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: minimal_quads WIDTH HEIGHT QUADS SECONDS SPRITE.png\n");
        return 2;
    }
    int w = std::atoi(argv[1]), h = std::atoi(argv[2]), quads = std::atoi(argv[3]);
    Uint32 until = Uint32(std::atof(argv[4]) * 1000);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal quads", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    SDL_Renderer* r =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* sprite = IMG_LoadTexture(r, argv[5]);
    if (!window || !r || !sprite) return 1;
    bool held = false, running = true;
    float offset = 0;
    int lastY = 0;
    Uint32 start = SDL_GetTicks();
    auto draw = [&] {
        SDL_SetRenderDrawColor(r, 20, 23, 28, 255);
        SDL_RenderClear(r);
        // Rows of cards, each with a picture and a label: the quads the app's list draws.
        for (int i = 0; i < quads; ++i) {
            int row = i / 4;
            float y = std::fmod(offset + float(row) * (float(h) / 8), float(h) + 100) - 50;
            SDL_FRect d{float(10 + (i % 4) * 8), y, float(w - 20 - (i % 4) * 16), float(h) / 10};
            SDL_RenderCopyF(r, sprite, nullptr, &d);
        }
        SDL_RenderPresent(r);
    };
    draw();
    while (running && SDL_GetTicks() - start < until) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        bool moved = false;
        do {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                held = true;
                lastY = e.button.y;
            }
            if (e.type == SDL_MOUSEBUTTONUP) held = false;
            if (e.type == SDL_MOUSEMOTION && held) {
                offset += float(e.motion.y - lastY);
                lastY = e.motion.y;
                moved = true;
            }
        } while (SDL_PollEvent(&e));
        if (moved) draw();
    }
    SDL_DestroyTexture(sprite);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
