#pragma once
// What the renderer keeps between frames and when it lets go, in one place. Text lines and
// composed images not drawn for a while are freed, so changing labels and sizes do not grow
// memory; decoded pictures stay however long they go undrawn, up to a bound, so that scrolling a
// long list does not grow it either. Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/SdlHandles.h"

namespace Engine::Render {

// Which parts of a sprite are opaque: the whole, or (small pictures) per pixel, so a nine-sliced
// card's opaque middle is copied without blending where its corners are not.
struct SpriteAlpha {
    bool opaque = true;
    int width = 0, height = 0;
    std::vector<uint8_t> values;
    struct Region {
        int x, y, w, h;
        bool opaque;
    };
    std::vector<Region> regions;  // answers so far

    static SpriteAlpha Of(SDL_Surface* picture);
    bool RegionOpaque(int x, int y, int w, int h);
};

// A picture made once and then copied each frame: a line of text or a composed image.
struct Baked {
    TextureHandle texture;
    SurfaceHandle pixels;  // direct drawing: premultiplied
    int width = 0, height = 0, ascent = 0;
    bool opaque = false;
    uint64_t lastUsed = 0;
};

// A decoded sprite: a texture (with its alpha) for an SDL renderer, or ARGB pixels to compose
// from. Neither: it could not be loaded (reported once).
struct SpriteEntry {
    TextureHandle texture;
    SurfaceHandle pixels;
    SpriteAlpha alpha;
    uint64_t lastUsed = 0;
};

class RenderCache {
public:
    static constexpr uint64_t kLifetime = 300;  // frames undrawn before an entry may go
    static constexpr size_t kSpriteBound = 64;  // decoded pictures kept regardless
    static constexpr uint64_t kSweepEvery = 60;

    // Around each drawn frame: counts it, and every so often frees what the policy above lets go.
    void BeginFrame() { ++frame; }
    void EndFrame();
    uint64_t Frame() const { return frame; }

    // Lookups mark the entry as drawn this frame; null when absent.
    Baked* Text(const std::string& key) { return Touch(texts, key); }
    Baked* Composed(const std::string& key) { return Touch(composed, key); }
    SpriteEntry* Texture(const std::string& file) { return Touch(textures, file); }
    SpriteEntry* Pixels(const std::string& file) { return Touch(pixels, file); }
    Baked& AddText(std::string key, Baked entry) {
        return Add(texts, std::move(key), std::move(entry));
    }
    Baked& AddComposed(std::string key, Baked entry) {
        return Add(composed, std::move(key), std::move(entry));
    }
    SpriteEntry& AddTexture(std::string file, SpriteEntry entry) {
        return Add(textures, std::move(file), std::move(entry));
    }
    SpriteEntry& AddPixels(std::string file, SpriteEntry entry) {
        return Add(pixels, std::move(file), std::move(entry));
    }

    size_t TextCount() const { return texts.size(); }
    size_t SpriteCount() const { return textures.size() + pixels.size(); }
    void Clear();

private:
    template <class Entry>
    using Map = std::unordered_map<std::string, Entry>;
    template <class Entry>
    Entry* Touch(Map<Entry>& map, const std::string& key) {
        auto it = map.find(key);
        if (it == map.end()) return nullptr;
        it->second.lastUsed = frame;
        return &it->second;
    }
    template <class Entry>
    Entry& Add(Map<Entry>& map, std::string key, Entry entry) {
        entry.lastUsed = frame;
        return map.insert_or_assign(std::move(key), std::move(entry)).first->second;
    }
    template <class Entry>
    void DropUnused(Map<Entry>& map);

    Map<Baked> texts, composed;
    Map<SpriteEntry> textures, pixels;  // pixels: software targets compose from these
    uint64_t frame = 0;
};

// Pixels made ahead of a first draw, on another thread: the pictures and text lines of what is on
// screen. A renderer adopts them instead of decoding and rendering them itself.
struct Prepared {
    struct Line {
        SurfaceHandle surface;
        int ascent = 0;
    };
    std::unordered_map<std::string, SurfaceHandle> sprites;  // by file, as decoded
    std::unordered_map<std::string, Line> texts;             // by the renderer's text key
    size_t Size() const { return sprites.size() + texts.size(); }
};

}  // namespace Engine::Render
