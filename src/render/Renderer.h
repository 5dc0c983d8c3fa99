#pragma once
// Draws the widget tree (see DrawList for what and in which order). Images are sprites
// (stretched, aspect-fitted or nine-sliced, tinted) or plain rectangles; texts are the toolkit's
// laid-out runs drawn with SDL_ttf. The target is any SDL renderer (the window's, or an
// offscreen software renderer, see OffscreenTarget), or an ARGB8888 surface drawn directly.
//
// Pictures are cached (see RenderCache): sprites by file, text by string, style and pixel size.
// On a software target scaling while blitting is slow, so each image is composed once at its
// pixel size (see ImageComposer) and then copied 1:1.
// Main thread only, except Prepare. The files: Renderer.cpp (the frame), RendererImages.cpp,
// RendererText.cpp.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "render/ChangedRegion.h"
#include "render/DrawList.h"
#include "render/RenderCache.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {
class Scene;
}
namespace Engine::UI {
class Image;
class ScrollRect;
class Text;
struct TextRun;
}  // namespace Engine::UI

namespace Engine::Render {

class FontLibrary;

class Renderer {
public:
    Renderer(SDL_Renderer* target, FontLibrary& fonts);
    // Draws straight into an ARGB8888 surface (an OffscreenTarget's) with our own blending of
    // premultiplied pixels, several times faster than SDL's software blitters.
    Renderer(SDL_Surface* surface, FontLibrary& fonts);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the target and draws every canvas of the scene. Layout must be up to date.
    void Draw(Engine::Scene& scene);
    // Redraws only the region that changed since the last picture (see ChangedRegion), the
    // whole target the first time; returns that region (empty: nothing changed, nothing drawn).
    // An SDL renderer drawing into a window (no target texture) keeps no pixels between
    // pictures, so there any change redraws the whole target.
    PixelRect DrawChanged(Engine::Scene& scene);
    // Direct drawing into a window shows the keyboard's focus ring too (shots leave it out).
    bool focusRing = false;
    void DropCaches();

    // What the scene's first picture needs, made on any thread (see PrepareScene).
    static Prepared Prepare(Engine::Scene& scene, FontLibrary& fonts) {
        return PrepareScene(scene, fonts);
    }
    // Takes what was prepared, used as the next draw asks for it; what that draw does not ask
    // for is freed.
    void Adopt(Prepared ready) { prepared = std::move(ready); }

    Color background{0.08f, 0.09f, 0.11f, 1};

    struct Stats {
        int images = 0, texts = 0, textTextures = 0;
        int spriteTextures = 0;  // decoded pictures held (textures, or pixels on a surface)
        int culled = 0;          // list entries skipped outside their viewport
        int prepared = 0;        // pictures and lines taken from Adopt instead of made
        int hidden = 0;          // images and texts under an opaque picture covering the canvas
        int draws = 0;           // quads drawn on an SDL renderer
        int64_t pixels = 0;      // direct drawing: the area of the region redrawn
    };
    const Stats& LastFrame() const { return stats; }

private:
    // Renderer.cpp: the frame, clips, fills, scrollbars and the focus ring.
    SDL_FRect Screen(const Rect& canvas) const { return ToScreen(canvas, press); }
    // Sizes the frame, walks the tree; the first item to draw, and whether it covers the canvas.
    size_t BeginFrame(Engine::Scene& scene, bool& covered);
    void EndFrame();
    void DrawDirect(size_t first, bool covered, PixelRect region);
    void DrawRegion(size_t first, bool covered, PixelRect region);
    void DrawItems(size_t first);
    void SetClip(PixelRect clip);
    void FillRect(const SDL_FRect& r, const Color& c);
    void DrawScrollbar(const Engine::UI::ScrollRect& scroll);
    void DrawFocusRing();
    static float RingWidth();

    // RendererImages.cpp: sprites, composed images.
    bool CoversCanvas(const DrawItem& item);
    static bool Sliced(const Engine::UI::Image& image);
    void DrawImage(const Engine::UI::Image& image);
    bool DrawComposed(const Engine::UI::Image& image, const Color& c, const SDL_FRect& dst,
                      double angle);
    void DrawSprite(SpriteEntry& sprite, const Engine::UI::Image& image, const Color& c,
                    const SDL_FRect& dst, double angle);
    SpriteEntry* SpriteTexture(const std::string& file);
    SDL_Surface* SpritePixels(const std::string& file);
    // The picture's pixels as decoded: prepared, or read now. Null when it cannot be read.
    SurfaceHandle Decoded(const std::string& file, const std::string& path);
    const Baked& ComposedImage(const Engine::UI::Image& image, const Color& color, bool sliced,
                               int w, int h);

    // RendererText.cpp
    void DrawText(const Engine::UI::Text& text);
    void DrawRun(const Engine::UI::TextRun& run, float alpha);
    const Baked& TextFor(const Engine::UI::TextRun& run, int pixelSize, float alpha);

    SDL_Renderer* target = nullptr;  // not owned
    SDL_Surface* surface = nullptr;  // direct drawing; not owned
    FontLibrary& fonts;
    RenderCache cache;
    Prepared prepared;
    DrawList list;
    bool software = false;
    int width = 0, height = 0;
    PixelRect currentClip;
    PixelRect frameClip;  // what this picture redraws
    ChangedRegion changes;
    std::vector<PixelRect> itemBounds;  // per item from the first drawn, while drawing a region
    PressLook press;
    Stats stats;
};

}  // namespace Engine::Render
