// The floor for drawing a dragged list: a bare SDL2 window that draws the quads of one picture of
// the app's mod list (read from a frame file, see mod_list_frame.txt) each time the mouse moves
// with the button held, at most once a frame like the app's loop, and sleeps in SDL_WaitEvent
// otherwise. The list cannot move (it fits its viewport), so a drag pulls it with the same
// rubber band the app shows. window_cpu.sh runs it beside the app under the same drag.
//
// usage: minimal_quads FRAME_FILE SPRITE.png SECONDS
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each handle freed with SDL's own function when it goes.
struct Free {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

// The textures a frame draws with, by name.
std::map<std::string, Owned<SDL_Texture>> textures;

struct Quad {
    SDL_Texture* texture = nullptr;  // null: a flat colour
    SDL_Color colour{255, 255, 255, 255};
    bool blend = false, inList = false;
    SDL_FRect rect{};
};

struct Frame {
    int width = 0, height = 0;
    SDL_Rect viewport{};
    std::vector<Quad> quads;
};

// Every texture is the sprite scaled to the size the app's texture has.
Owned<SDL_Texture> MakeTexture(SDL_Renderer* r, SDL_Surface* sprite, int w, int h) {
    Owned<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return nullptr;
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(sprite, nullptr, s.get(), nullptr);
    return Owned<SDL_Texture>(SDL_CreateTextureFromSurface(r, s.get()));
}

bool Load(const char* file, SDL_Renderer* r, SDL_Surface* sprite, Frame& frame) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        if (kind == "window") {
            words >> frame.width >> frame.height;
            continue;
        }
        if (kind == "viewport") {
            words >> frame.viewport.x >> frame.viewport.y >> frame.viewport.w >> frame.viewport.h;
            continue;
        }
        Quad q;
        std::string region;
        if (kind == "tex") {
            std::string name, size;
            int blend = 1;
            words >> name >> size >> blend;
            int w = 0, h = 0;
            if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2) return false;
            Owned<SDL_Texture>& t = textures[name];
            if (!t) t = MakeTexture(r, sprite, w, h);
            if (!t) return false;
            q.texture = t.get();
            q.blend = blend != 0;
        } else if (kind == "fill") {
            std::string rgba;
            words >> rgba;
            unsigned long c = std::strtoul(rgba.c_str(), nullptr, 16);
            q.colour = {Uint8(c >> 24), Uint8(c >> 16), Uint8(c >> 8), Uint8(c)};
            q.blend = q.colour.a < 255;
        } else {
            return false;
        }
        words >> region >> q.rect.x >> q.rect.y >> q.rect.w >> q.rect.h;
        if (!words) return false;
        q.inList = region == "list";
        frame.quads.push_back(q);
    }
    return frame.width > 0 && frame.height > 0 && !frame.quads.empty();
}

// A pull past the edge shows less than the finger moved, more so the further it goes.
float RubberBand(float pulled, float view) {
    float shown = (1 - 1 / (std::fabs(pulled) * 0.55f / view + 1)) * view;
    return std::copysign(shown, pulled);
}

void Draw(SDL_Renderer* r, const Frame& frame, float offset) {
    SDL_SetRenderDrawColor(r, 14, 16, 20, 255);
    SDL_RenderClear(r);
    bool clipped = false;
    for (const Quad& q : frame.quads) {
        if (q.inList != clipped) {
            SDL_RenderSetClipRect(r, q.inList ? &frame.viewport : nullptr);
            clipped = q.inList;
        }
        SDL_FRect d = q.rect;
        if (q.inList) d.y += offset;
        SDL_BlendMode mode = q.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        if (q.texture) {
            SDL_SetTextureBlendMode(q.texture, mode);
            SDL_RenderCopyF(r, q.texture, nullptr, &d);
        } else {
            SDL_SetRenderDrawBlendMode(r, mode);
            SDL_SetRenderDrawColor(r, q.colour.r, q.colour.g, q.colour.b, q.colour.a);
            SDL_RenderFillRectF(r, &d);
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderPresent(r);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: minimal_quads FRAME_FILE SPRITE.png SECONDS\n");
        return 2;
    }
    Uint32 until = Uint32(std::atof(argv[3]) * 1000);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaling, as the app asks
    Owned<SDL_Surface> sprite(IMG_Load(argv[2]));
    if (!sprite) return 1;
    // The window's size first: textures need the renderer, the renderer the window.
    std::ifstream probe(argv[1]);
    int w = 0, h = 0;
    for (std::string line; std::getline(probe, line);)
        if (std::sscanf(line.c_str(), "window %d %d", &w, &h) == 2) break;
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "minimal_quads: no window size in %s\n", argv[1]);
        return 2;
    }
    Owned<SDL_Window> window(SDL_CreateWindow("minimal quads", SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN));
    Owned<SDL_Renderer> renderer(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    SDL_Renderer* r = renderer.get();
    Frame frame;
    if (!window || !r || !Load(argv[1], r, sprite.get(), frame)) {
        std::fprintf(stderr, "minimal_quads: cannot set up: %s\n", SDL_GetError());
        return 1;
    }
    bool held = false, running = true;
    float pulled = 0;
    int lastY = 0;
    unsigned long pictures = 0;
    Uint32 start = SDL_GetTicks();
    Draw(r, frame, 0);
    while (running && SDL_GetTicks() - start < until) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        Uint32 frameStart = SDL_GetTicks();
        bool moved = false;
        do {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                held = true;
                lastY = e.button.y;
            }
            if (e.type == SDL_MOUSEBUTTONUP) {
                held = false;
                pulled = 0;
                moved = true;
            }
            if (e.type == SDL_MOUSEMOTION && held) {
                pulled += float(e.motion.y - lastY);
                lastY = e.motion.y;
                moved = true;
            }
        } while (SDL_PollEvent(&e));
        if (!moved) continue;
        Draw(r, frame, RubberBand(pulled, float(frame.viewport.h)));
        ++pictures;
        Uint32 spent = SDL_GetTicks() - frameStart;
        if (spent < 16) SDL_Delay(16 - spent);
    }
    std::printf("minimal_quads: %lu pictures of %zu quads\n", pictures, frame.quads.size());
    textures.clear();
    renderer.reset();
    window.reset();
    SDL_Quit();
    return 0;
}
