#pragma once
// Owners for SDL's handles: each frees its handle with SDL's own function when it goes, so no
// code frees one by hand. Declared without SDL's headers; the deleters live in SdlHandles.cpp.
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace Engine::Render {

struct SdlDeleter {
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Surface* surface) const;
    void operator()(SDL_Texture* texture) const;
    void operator()(SDL_Window* window) const;
    void operator()(TTF_Font* font) const;
};

using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;
using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using FontHandle = std::unique_ptr<TTF_Font, SdlDeleter>;

// A picture decoded with SDL_image: a file, or the bytes behind a sprite's "memory:" name. Null
// (with IMG_GetError) when it does not decode.
SurfaceHandle LoadPicture(const std::string& path);

}  // namespace Engine::Render
