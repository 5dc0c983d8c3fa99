#pragma once
// Draws the widget tree: every active object under a Canvas, depth-first in child order (later
// siblings on top). Images are sprites (stretched, aspect-fitted or nine-sliced, tinted) or plain
// rectangles; texts are the toolkit's laid-out runs drawn with SDL_ttf; scroll views clip their
// subtree to their viewport. The target is any SDL renderer: the window's, or an offscreen
// software renderer (see OffscreenTarget).
//
// Textures are cached: sprites by file, text by string, style and pixel size. On a software
// target (offscreen shots) scaling while blitting is slow, so each image is composed once at
// its pixel size (nine slices, smooth scaling) and then copied 1:1. Text and composed textures
// unused for a while are dropped, so changing labels and sizes do not grow memory; so are
// decoded pictures beyond a bound, so scrolling a long list does not either.
// Main thread only, except Prepare.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine
namespace Engine::UI {
class Image;
class ScrollRect;
class Text;
struct TextRun;
}  // namespace Engine::UI

namespace Engine::Render {

class FontLibrary;

// Pixels made ahead of a first draw, on another thread: the pictures and text lines of what is on
// screen. A renderer adopts them instead of decoding and rendering them itself.
class Prepared {
public:
    Prepared() = default;
    ~Prepared();
    Prepared(Prepared&& other) noexcept;
    Prepared& operator=(Prepared&& other) noexcept;
    size_t Size() const { return sprites.size() + texts.size(); }

private:
    friend class Renderer;
    struct Line {
        SDL_Surface* surface = nullptr;
        int ascent = 0;
    };
    void Clear();
    std::unordered_map<std::string, SDL_Surface*> sprites;  // by file, as decoded
    std::unordered_map<std::string, Line> texts;            // by the renderer's text key
};

class Renderer {
public:
    Renderer(SDL_Renderer* target, FontLibrary& fonts);
    // Draws straight into an ARGB8888 surface (an OffscreenTarget's) with our own blending of
    // premultiplied pixels, several times faster than SDL's software blitters.
    Renderer(SDL_Surface* surface, FontLibrary& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the target and draws every canvas of the scene. Layout must be up to date.
    void Draw(Engine::Scene& scene);
    void DropCaches();

    // The decoded pictures and rendered lines the scene's active images and texts need. Any
    // thread, while nothing else touches the scene and `fonts`; layout must be up to date.
    static Prepared Prepare(Engine::Scene& scene, FontLibrary& fonts);
    // Takes what was prepared, used as the next draw asks for it; what that draw does not ask
    // for is freed.
    void Adopt(Prepared prepared);

    Color background{0.08f, 0.09f, 0.11f, 1};

    struct Stats {
        int images = 0, texts = 0, textTextures = 0;
        int spriteTextures = 0;  // decoded pictures held (textures, or pixels on a surface)
        int culled = 0;          // list entries skipped outside their viewport
        int prepared = 0;        // pictures and lines taken from Adopt instead of made
        int hidden = 0;          // images and texts under an opaque picture covering the canvas
        int draws = 0;           // quads drawn on an SDL renderer
    };
    const Stats& LastFrame() const { return stats; }

private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool Empty() const { return w <= 0 || h <= 0; }
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // direct drawing: premultiplied
        int width = 0, height = 0, ascent = 0;
        uint64_t lastUsed = 0;
    };
    struct Composed {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // direct drawing: premultiplied
        bool opaque = false;
        uint64_t lastUsed = 0;
    };

    // clipCanvas: the viewport clip in canvas units, null outside scroll views.
    // A pressed widget's look, applied to its whole subtree.
    struct PressLook {
        float scale = 1, tint = 1;
        Vec2 centre;
    };
    // One thing to draw, as the tree walk found it.
    struct Item {
        enum Kind { Picture, Label, Bar } kind;
        const void* what;  // Image, Text or ScrollRect
        PixelRect clip;
        PressLook press;
    };
    // Alpha of a sprite texture: opaque as a whole, or (small pictures) the values to tell
    // which parts are.
    struct Alpha {
        bool opaque = true;
        int width = 0, height = 0;
        std::vector<uint8_t> values;
        struct Region {
            int x, y, w, h;
            bool opaque;
        };
        std::vector<Region> regions;  // answers so far
    };
    SDL_FRect Screen(const Rect& canvas) const;
    void DrawItems(size_t first);
    bool CoversCanvas(const Item& item);
    static bool Sliced(const Engine::UI::Image& image);
    static Alpha AlphaOf(SDL_Surface* picture);
    bool RegionOpaque(SDL_Texture* texture, const SDL_Rect& r);
    void DrawScrollbar(const Engine::UI::ScrollRect& scroll);
    void DrawFocusRing();
    void FillRect(const SDL_FRect& r, const Color& c);
    void DrawTree(Engine::GameObject& object, PixelRect clip, bool underCanvas,
                  const Rect* clipCanvas);
    void DrawImage(const Engine::UI::Image& image);
    void DrawText(const Engine::UI::Text& text);
    void DrawRun(const Engine::UI::TextRun& run, float alpha);
    SDL_Texture* SpriteTexture(const std::string& file);
    SDL_Surface* SpriteSurface(const std::string& file);
    // The picture's pixels as decoded: prepared, or read now. Null when it cannot be read.
    SDL_Surface* Decoded(const std::string& file, const std::string& path);
    const Composed* ComposedImage(const Engine::UI::Image& image, const Color& color, bool sliced,
                                  int w, int h);
    const TextTexture* TextFor(const Engine::UI::TextRun& run, int pixelSize, float alpha);
    // The text cache's key; a software target bakes the colour in.
    static std::string TextKey(const Engine::UI::TextRun& run, int pixelSize, bool withColour,
                               float alpha);
    static int PixelSize(const Engine::UI::TextRun& run);
    void SetClip(PixelRect clip);
    void FillDirect(int x, int y, int w, int h, const Color& c);
    void BlitDirect(SDL_Surface* pixels, int x, int y, bool opaque);
    void EvictUnused();

    SDL_Renderer* target = nullptr;
    SDL_Surface* surface = nullptr;  // direct drawing
    FontLibrary& fonts;
    std::unordered_map<std::string, SDL_Texture*> sprites;  // null = could not be loaded
    std::unordered_map<std::string, TextTexture> texts;
    std::unordered_map<std::string, SDL_Surface*> surfaces;  // software targets: sprite pixels
    std::unordered_map<std::string, uint64_t> spriteUsed;    // file -> last frame drawn
    std::unordered_map<std::string, Composed> composed;
    Prepared prepared;
    std::unordered_map<SDL_Texture*, Alpha> alphas;
    std::vector<Item> items;  // this frame's, reused
    bool software = false;
    uint64_t frame = 0;
    int width = 0, height = 0;
    PixelRect currentClip;
    PressLook press;
    Stats stats;
};

}  // namespace Engine::Render
