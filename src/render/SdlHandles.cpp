#include "render/SdlHandles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/ui/SpriteCache.h"

namespace Engine::Render {

void SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}
void SdlDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}
void SdlDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}
void SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}
void SdlDeleter::operator()(TTF_Font* font) const {
    TTF_CloseFont(font);
}

SurfaceHandle LoadPicture(const std::string& path) {
    if (auto bytes = Engine::UI::SpriteCache::BytesOf(path)) {
        // A damaged picture fails here, never past its bytes: SDL_image reads through the RWops.
        SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        return SurfaceHandle(in ? IMG_Load_RW(in, 1) : nullptr);
    }
    return SurfaceHandle(IMG_Load(path.c_str()));
}

}  // namespace Engine::Render
