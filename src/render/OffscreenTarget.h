#pragma once
// An offscreen picture of the screen: a 32-bit ARGB surface (the blitters' fastest format) with
// SDL's software renderer on it. Needs no display and no video subsystem, so headless runs can take
// screenshots.
#include <cstdint>
#include <string>

#include "render/SdlHandles.h"

namespace Engine::Render {

class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Ok() const { return renderer != nullptr; }
    SDL_Renderer* Renderer() const { return renderer.get(); }
    SDL_Surface* Surface() const { return surface.get(); }
    int Width() const { return width; }
    int Height() const { return height; }
    // 0xRRGGBBAA of a pixel (0 outside).
    uint32_t PixelAt(int x, int y) const;
    // False (with `error`) when the file cannot be written.
    bool SavePng(const std::string& path, std::string& error) const;

private:
    int width, height;
    SurfaceHandle surface;
    RendererHandle renderer;  // declared last: goes before the surface it draws on
};

}  // namespace Engine::Render
