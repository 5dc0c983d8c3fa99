/*
 * Draws into a surface's memory through a software renderer and reads the result back, as one
 * pixel or a PNG, flushing queued drawing first.
 */
#include "render/OffscreenTarget.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"

namespace Engine::Render {

OffscreenTarget::OffscreenTarget(int width_, int height_) : width(width_), height(height_) {
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    // Skipped without a surface, so the one check below catches either failure.
    if (surface) renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer)
        Engine::Log::Error(std::string("Cannot make an offscreen picture: ") + SDL_GetError());
}

uint32_t OffscreenTarget::PixelAt(int x, int y) const {
    if (!surface || x < 0 || y < 0 || x >= width || y >= height) return 0;
    if (renderer) SDL_RenderFlush(renderer.get());  // drawing is batched until flushed
    // Rows are stepped in bytes, since the pitch may exceed width * 4.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    uint8_t r, g, b, a;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    // Opaque red, stored as 0xffff0000, comes back as 0xff0000ff.
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

bool OffscreenTarget::SavePng(const std::string& path, std::string& error) const {
    if (!surface) {
        error = "no picture";
        return false;
    }
    // The surface can exist without a renderer; it is then saved as it stands.
    if (renderer) SDL_RenderFlush(renderer.get());
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace Engine::Render
