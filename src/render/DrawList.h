#pragma once
// The tree walk: what a frame draws, in order. Every active object under a Canvas, depth-first
// in child order (later siblings on top); scroll views clip their subtree to their viewport and
// list entries wholly outside it are skipped; a pressed widget's look applies to its subtree.
#include <SDL_rect.h>

#include <vector>

#include "engine/Math.h"
#include "render/ImageComposer.h"
#include "render/RenderCache.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Engine::Render {

class FontLibrary;

// A pressed widget shrinks slightly towards its centre and darkens, with everything on it.
struct PressLook {
    float scale = 1, tint = 1;
    Vec2 centre;
};

struct DrawItem {
    enum Kind { Picture, Label, Bar } kind;
    const void* what;  // Image, Text or ScrollRect
    PixelRect clip;
    PressLook press;
};

// A canvas rect in the target's pixels, as a press shows it.
SDL_FRect ToScreen(const Rect& canvas);
SDL_FRect ToScreen(const Rect& canvas, const PressLook& press);

class DrawList {
public:
    // The items of every canvas of the scene on a width x height target. Layout must be up to
    // date.
    void Collect(Engine::Scene& scene, int width, int height);
    const std::vector<DrawItem>& Items() const { return items; }
    int Culled() const { return culled; }

private:
    // clipCanvas: the viewport clip in canvas units, null outside scroll views.
    void Walk(Engine::GameObject& object, PixelRect clip, bool underCanvas, const Rect* clipCanvas);
    void AddOwnItems(Engine::GameObject& object, PixelRect clip);
    void PressOf(Engine::GameObject& object);

    std::vector<DrawItem> items;  // reused from frame to frame
    PressLook press;
    int culled = 0;
};

// The decoded pictures and rendered lines the scene's active images and texts need. Any
// thread, while nothing else touches the scene and `fonts`; layout must be up to date.
Prepared PrepareScene(Engine::Scene& scene, FontLibrary& fonts);

}  // namespace Engine::Render
