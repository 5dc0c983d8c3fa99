/*
 * Flattens the object tree into draw items in painting order, each with the pixel clip and press
 * look in force where it was found. Walk hands the clip down as an argument but keeps the press
 * look in a member, which each return after a change has to restore for the siblings that follow.
 * PrepareScene makes a walk of its own, with neither clip nor press, to decode pictures and render
 * text lines ahead of the draw.
 */
#include "render/DrawList.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/Text.h"
#include "render/TextLines.h"

namespace Engine::Render {

SDL_FRect ToScreen(const Rect& canvas) {
    Rect r = Engine::UI::Canvas::CanvasToScreenRect(canvas);
    return {r.x, r.y, r.width, r.height};
}

SDL_FRect ToScreen(const Rect& canvas, const PressLook& press) {
    SDL_FRect r = ToScreen(canvas);
    if (press.scale == 1) return r;
    // Scales about the press centre, which is in screen pixels: with centre 100 and scale 0.9, a
    // rect at 80 of width 40 moves to 82 with width 36.
    return {press.centre.x + (r.x - press.centre.x) * press.scale,
            press.centre.y + (r.y - press.centre.y) * press.scale, r.w * press.scale,
            r.h * press.scale};
}

namespace {
// A child that a layout group places inside a clipped viewport (a scroll view's list entry)
// and that lies wholly outside the clip is not drawn, subtree and all: list entries keep their
// content inside their own rect, so a long list costs only what shows.
bool CulledEntry(const Engine::GameObject& object, const Rect& clipCanvas) {
    // Only direct children of an active layout group qualify; other objects may have descendants
    // that reach into view from outside.
    const Engine::GameObject* parent = object.Parent();
    if (!parent) return false;
    auto* group = parent->GetComponent<Engine::UI::LayoutGroup>();
    if (!group || !group->IsActiveAndEnabled()) return false;
    auto* rt = object.GetComponent<Engine::UI::RectTransform>();
    if (!rt) return false;
    Rect r = rt->WorldRect();
    // Strict comparisons: an entry that just touches the edge of the clip is still drawn.
    return r.XMax() < clipCanvas.x || r.x > clipCanvas.XMax() || r.YMax() < clipCanvas.y ||
           r.y > clipCanvas.YMax();
}

PixelRect Intersect(PixelRect clip, const SDL_FRect& v) {
    // Rounds outward so that partly covered pixels stay inside: 10.2 to 19.5 becomes 10 to 20.
    // Rects that do not meet give size zero, not a negative one.
    int x0 = std::max(clip.x, int(std::floor(v.x)));
    int y0 = std::max(clip.y, int(std::floor(v.y)));
    int x1 = std::min(clip.x + clip.w, int(std::ceil(v.x + v.w)));
    int y1 = std::min(clip.y + clip.h, int(std::ceil(v.y + v.h)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

void DrawList::Collect(Engine::Scene& scene, int width, int height) {
    items.clear();
    press = {};
    culled = 0;
    for (Engine::GameObject* root : scene.Roots())
        Walk(*root, {0, 0, width, height}, false, nullptr);
}

// Leaves the press look as it is unless the object has a selectable with a press amount above zero
// and a rect to take the centre from.
void DrawList::PressOf(Engine::GameObject& object) {
    auto* selectable = object.GetComponent<Engine::UI::Selectable>();
    if (!selectable) return;
    float amount = selectable->PressAmount();
    auto* rect = object.GetComponent<Engine::UI::RectTransform>();
    if (amount <= 0 || !rect) return;
    SDL_FRect r = ToScreen(rect->WorldRect());
    // Blends linearly from 1 at no press to the constant at full press; if the constant were 0.9,
    // an amount of 0.5 would give 0.95.
    press.scale = 1 - (1 - Engine::UI::Selectable::kPressedScale) * amount;
    press.tint = 1 - (1 - Engine::UI::Selectable::kPressedTint) * amount;
    press.centre = {r.x + r.w / 2, r.y + r.h / 2};
}

void DrawList::AddOwnItems(Engine::GameObject& object, PixelRect clip) {
    // Typed lookups (cached on the object) instead of a cast per component per frame.
    const auto* image = object.GetComponent<Engine::UI::Image>();
    const auto* text = object.GetComponent<Engine::UI::Text>();
    if (image && !image->IsActiveAndEnabled()) image = nullptr;
    if (text && !text->IsActiveAndEnabled()) text = nullptr;
    // The component attached later is painted on top, so the text goes first only when it comes
    // before the image in the list.
    bool textFirst = false;
    if (image && text)  // both on one object: attach order decides
        for (auto& component : object.Components()) {
            if (component.get() == image) break;
            if (component.get() == text) {
                textFirst = true;
                break;
            }
        }
    if (textFirst) {
        items.push_back({DrawItem::Label, text, clip, press});
        // Cleared so that the push below does not add the same text again.
        text = nullptr;
    }
    if (image) items.push_back({DrawItem::Picture, image, clip, press});
    if (text) items.push_back({DrawItem::Label, text, clip, press});
}

void DrawList::Walk(Engine::GameObject& object, PixelRect clip, bool underCanvas,
                    const Rect* clipCanvas) {
    if (!object.ActiveInHierarchy()) return;
    underCanvas = underCanvas || object.GetComponent<Engine::UI::Canvas>() != nullptr;
    Rect viewport;
    PressLook outer = press;
    if (underCanvas) {
        // Only the outermost pressed widget counts. A pressed widget inside it follows that look
        // instead of shrinking a second time.
        if (press.scale == 1) PressOf(object);
        if (clipCanvas && CulledEntry(object, *clipCanvas)) {
            ++culled;
            press = outer;
            return;
        }
        // Uses the clip as it was before this object's viewport narrows it, so a scroll view's own
        // background is not cut by its own viewport.
        AddOwnItems(object, clip);
        // Scroll views and paged lists show their subtree only inside their viewport.
        if (Engine::UI::LayoutSystem::ClipRectOf(object, viewport)) {
            clip = Intersect(clip, ToScreen(viewport));
            // Nothing below can show, so the children and the scrollbar are skipped; the object's
            // own items are already in the list.
            if (clip.Empty()) {
                press = outer;
                return;
            }
            // Nested viewports narrow each other. The pointer then refers to this call's local,
            // which lives until the walk of the children is done.
            if (clipCanvas) viewport = Intersect(viewport, *clipCanvas);
            clipCanvas = &viewport;
        }
    }
    for (Engine::GameObject* child : object.Children()) Walk(*child, clip, underCanvas, clipCanvas);
    // Added after the children so that the bar lies over the content; its clip is already the
    // narrowed one.
    if (underCanvas)
        if (auto* scroll = object.GetComponent<Engine::UI::ScrollRect>();
            scroll && scroll->IsActiveAndEnabled())
            items.push_back({DrawItem::Bar, scroll, clip, press});
    press = outer;
}

namespace {
template <class OnImage, class OnText>
void PrepareTree(Engine::GameObject& object, OnImage& image, OnText& text) {
    if (!object.ActiveInHierarchy()) return;
    if (const auto* i = object.GetComponent<Engine::UI::Image>(); i && i->IsActiveAndEnabled())
        image(*i);
    if (const auto* t = object.GetComponent<Engine::UI::Text>(); t && t->IsActiveAndEnabled())
        text(*t);
    for (Engine::GameObject* child : object.Children()) PrepareTree(*child, image, text);
}
}  // namespace

Prepared PrepareScene(Engine::Scene& scene, FontLibrary& fonts) {
    Prepared ready;
    auto image = [&](const Engine::UI::Image& i) {
        const Engine::UI::Sprite* sprite = i.GetSprite();
        // One picture for each file, however many images share it. A failed load leaves no entry,
        // so the next image with that file tries again.
        if (!sprite || !sprite->valid || ready.sprites.count(sprite->file)) return;
        std::string path = Engine::UI::SpriteCache::FullPath(sprite->file);
        // Problems are left for the draw to report, once.
        if (!Engine::UI::SpriteCache::PictureProblem(path).empty()) return;
        if (SurfaceHandle surface = LoadPicture(path))
            ready.sprites[sprite->file] = std::move(surface);
    };
    auto text = [&](const Engine::UI::Text& t) {
        if (t.color.a <= 0 || t.GetText().empty()) return;
        for (const Engine::UI::TextRun& run : t.Layout().runs) {
            if (run.text.empty()) continue;
            int pixelSize = TextPixelSize(run);
            std::string key = TextKey(run, pixelSize, false, t.color.a);
            // Runs that give the same key share one rendered line.
            if (ready.texts.count(key)) continue;
            int ascent = 0;
            bool fontMissing = false;
            SurfaceHandle line = RenderLine(fonts, run, pixelSize, ascent, &fontMissing);
            // Gives up on the rest of this text only; the walk goes on with the next object.
            if (fontMissing) return;
            if (line) ready.texts[key] = {std::move(line), ascent};
        }
    };
    for (Engine::GameObject* root : scene.Roots()) PrepareTree(*root, image, text);
    return ready;
}

}  // namespace Engine::Render
