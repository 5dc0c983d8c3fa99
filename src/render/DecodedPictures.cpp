/*
 * Keeps decoded pictures in a list guarded by one mutex, the most recently used in front. Decode
 * loads and converts without the lock, stores the result and drops pictures from the back; Copy
 * hands out a separate surface, so a later eviction cannot touch what the caller holds.
 */
#include "render/DecodedPictures.h"

#include <SDL.h>

#include <list>
#include <mutex>
#include <utility>

#include "engine/ui/SpriteCache.h"

namespace Engine::Render::DecodedPictures {

namespace {
struct Kept {
    std::mutex lock;
    std::list<std::pair<std::string, SurfaceHandle>> pictures;  // newest first
    size_t bytes = 0;
};

Kept& State() {
    static Kept kept;
    return kept;
}

size_t BytesOf(const SDL_Surface* s) {
    // The pitch includes any padding at the end of a row, which width times four would miss.
    return size_t(s->pitch) * size_t(s->h);
}
}  // namespace

bool Decode(const std::string& file) {
    std::string path = Engine::UI::SpriteCache::FullPath(file);
    if (!Engine::UI::SpriteCache::PictureProblem(path).empty()) return false;
    SurfaceHandle loaded = LoadPicture(path);
    if (!loaded) return false;
    SurfaceHandle pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!pixels) return false;
    Kept& k = State();
    std::lock_guard hold(k.lock);
    // Replacing a picture takes its old bytes off first; otherwise the total would grow with every
    // repeated decode.
    for (auto it = k.pictures.begin(); it != k.pictures.end(); ++it)
        if (it->first == file) {
            k.bytes -= BytesOf(it->second.get());
            k.pictures.erase(it);
            break;
        }
    k.bytes += BytesOf(pixels.get());
    k.pictures.emplace_front(file, std::move(pixels));
    // The newest picture stays even when it exceeds the budget alone, as 4096 x 4096 pixels (64
    // MiB) do.
    while (k.bytes > Budget && k.pictures.size() > 1) {
        k.bytes -= BytesOf(k.pictures.back().second.get());
        k.pictures.pop_back();
    }
    return true;
}

SurfaceHandle Copy(const std::string& file) {
    Kept& k = State();
    std::lock_guard hold(k.lock);
    for (auto it = k.pictures.begin(); it != k.pictures.end(); ++it) {
        if (it->first != file) continue;
        k.pictures.splice(k.pictures.begin(), k.pictures, it);  // used: kept longest
        SDL_Surface* s = it->second.get();
        return SurfaceHandle(SDL_ConvertSurfaceFormat(s, s->format->format, 0));
    }
    return nullptr;
}

void Clear() {
    Kept& k = State();
    std::lock_guard hold(k.lock);
    k.pictures.clear();
    k.bytes = 0;
}

}  // namespace Engine::Render::DecodedPictures
