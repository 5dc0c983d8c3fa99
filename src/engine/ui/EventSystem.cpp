#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <memory>

#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInput.h"

namespace Engine::UI {

namespace {

std::unique_ptr<EventSystem> current;
const int resetCurrent = ProcessStatics::Register([] { current.reset(); });

// The component interface `T` on the nearest object at or above `o` that has a live one.
template <class T>
GameObject* NearestWith(GameObject* o) {
    for (; o; o = o->Parent())
        for (auto& c : o->Components())
            if (dynamic_cast<T*>(c.get()) && c->IsActiveAndEnabled()) return o;
    return nullptr;
}

template <class T, class F>
void EachOn(GameObject* o, F f) {
    if (!o || o->IsDestroyed()) return;
    std::vector<T*> handlers;
    for (auto& c : o->Components())
        if (auto* h = dynamic_cast<T*>(c.get()); h && c->IsActiveAndEnabled())
            handlers.push_back(h);
    for (T* h : handlers) {
        try {
            f(*h);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

// Whether a remembered object is still in the scene (it may have been destroyed and freed since
// the press, several frames ago).
bool InScene(const Scene* scene, const GameObject* target) {
    return scene && scene->Holds(target);
}

}  // namespace

bool EventSystem::GatesOpen(GameObject* o, double time, int frame) {
    for (; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* g = dynamic_cast<IPressGate*>(c.get()); g && c->IsActiveAndEnabled())
                if (!g->TakesPressFrom(time, frame)) return false;
    return true;
}

bool EventSystem::GatesOpenNow(GameObject* o) {
    if (!Runtime::HasCurrent()) return true;
    Runtime& rt = Runtime::Current();
    return GatesOpen(o, rt.TimeExact(), rt.FrameCount());
}

EventSystem& EventSystem::Current() {
    if (!current) {
        current = std::make_unique<EventSystem>();
        if (Runtime::HasCurrent()) {
            Runtime& rt = Runtime::Current();
            EventSystem* self = current.get();
            current->hookId = rt.AddPhaseHook(FramePhase::Input, [self] { self->ProcessQueued(); });
            // Lay out what changed during the frame before anything draws it.
            rt.AddPhaseHook(FramePhase::Render, [&rt] { LayoutSystem::Rebuild(rt.GetScene()); });
        }
    }
    return *current;
}

Scene* EventSystem::GetScene() const {
    if (sceneOverride) return sceneOverride;
    return Runtime::HasCurrent() ? &Runtime::Current().GetScene() : nullptr;
}

void EventSystem::QueuePointerDown(Vec2 px) {
    queue.push_back({Kind::Down, px, 0});
}
void EventSystem::QueuePointerMove(Vec2 px) {
    queue.push_back({Kind::Move, px, 0});
}
void EventSystem::QueuePointerUp(Vec2 px) {
    queue.push_back({Kind::Up, px, 0});
}
void EventSystem::QueueWheel(Vec2 px, float n) {
    queue.push_back({Kind::Wheel, px, n});
}
void EventSystem::QueueTap(Vec2 px) {
    QueuePointerDown(px);
    QueuePointerUp(px);
}

void EventSystem::ProcessQueued() {
    if (queue.empty()) return;
    std::vector<Queued> items;
    items.swap(queue);
    // Wheel notches at one spot in one frame scroll once, and moves in a row go to where the
    // last one ends, so a fast wheel or finger costs one layout a frame.
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (kept > 0 && items[i].kind == Kind::Wheel && items[kept - 1].kind == Kind::Wheel &&
            items[kept - 1].position == items[i].position) {
            items[kept - 1].notches += items[i].notches;
            continue;
        }
        if (kept > 0 && items[i].kind == Kind::Move && items[kept - 1].kind == Kind::Move) {
            items[kept - 1].position = items[i].position;
            continue;
        }
        items[kept++] = items[i];
    }
    items.resize(kept);
    for (const Queued& q : items) {
        switch (q.kind) {
            case Kind::Down:
                Down(q.position);
                break;
            case Kind::Move:
                Move(q.position);
                break;
            case Kind::Up:
                Up(q.position);
                break;
            case Kind::Wheel:
                Wheel(q.position, q.notches);
                break;
            case Kind::Leave:
                if (hoverLook && InScene(GetScene(), hoverLook))
                    if (auto* old = hoverLook->GetComponent<Selectable>()) old->SetHovered(false);
                hoverLook = nullptr;
                break;
        }
    }
}

void EventSystem::Refresh() {
    targetsVersion = 0;
}

void EventSystem::EnsureTargets() {
    Scene* scene = GetScene();
    if (!scene) {
        targets.clear();
        return;
    }
    LayoutSystem::Rebuild(*scene);
    if (targetsVersion == LayoutSystem::Version()) return;
    targets.clear();
    Vec2 size = Canvas::Size();
    Rect canvas{0, 0, size.x, size.y};
    for (GameObject* root : scene->Roots())
        if (root->ActiveInHierarchy() && !root->IsDestroyed()) Collect(root, canvas, canvas, false);
    targetsVersion = LayoutSystem::Version();
}

void EventSystem::Collect(GameObject* o, const Rect& parentRect, Rect clip, bool clipped) {
    Rect rect = parentRect;
    RectTransform* rt = nullptr;
    bool graphic = false, blocker = false, clips = false;
    for (auto& c : o->Components()) {
        Component* comp = c.get();
        if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            if (!rt) rt = r;
        } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (g->raycastTarget && g->IsActiveAndEnabled()) graphic = true;
        } else if (dynamic_cast<Blocker*>(comp)) {
            if (comp->IsActiveAndEnabled()) blocker = true;
        }
    }
    if (rt) rect = rt->WorldRectIn(parentRect);
    Rect ownClip;
    if (LayoutSystem::ClipRectOf(*o, ownClip)) clips = true;
    if (blocker) {
        Vec2 size = Canvas::Size();
        targets.push_back({o, {0, 0, size.x, size.y}});
    } else if (graphic && rt) {
        targets.push_back({o, clipped ? rect.Intersect(clip) : rect});
    }
    if (clips) {
        clip = clipped ? clip.Intersect(ownClip) : ownClip;
        clipped = true;
    }
    for (GameObject* child : o->Children())
        if (child->ActiveInHierarchy() && !child->IsDestroyed())
            Collect(child, rect, clip, clipped);
}

size_t EventSystem::TargetCount() {
    EnsureTargets();
    return targets.size();
}

GameObject* EventSystem::HitTest(Vec2 screenPx) {
    EnsureTargets();
    Vec2 p = Canvas::ScreenToCanvas(screenPx);
    for (size_t i = targets.size(); i-- > 0;)
        if (targets[i].rect.Contains(p)) return targets[i].object;
    return nullptr;
}

GameObject* EventSystem::ClickTargetAt(Vec2 screenPx) {
    return NearestWith<IPointerClickHandler>(HitTest(screenPx));
}

Selectable* EventSystem::TopmostTargetAt(Vec2 screenPx) {
    GameObject* o = ClickTargetAt(screenPx);
    return o ? o->GetComponent<Selectable>() : nullptr;
}

Rect EventSystem::VisibleRect(GameObject* object) {
    Refresh();
    if (Scene* scene = GetScene()) LayoutSystem::Rebuild(*scene);
    if (!object || !object->ActiveInHierarchy()) return {};
    auto* rt = object->GetComponent<RectTransform>();
    if (!rt) return {};
    Vec2 size = Canvas::Size();
    Rect r = rt->WorldRect().Intersect({0, 0, size.x, size.y});
    for (GameObject* p = object->Parent(); p; p = p->Parent()) {
        Rect clip;
        if (LayoutSystem::ClipRectOf(*p, clip)) r = r.Intersect(clip);
    }
    if (r.width <= 0 || r.height <= 0) return {};
    return Canvas::CanvasToScreenRect(r);
}

void EventSystem::Down(Vec2 px) {
    pressed = true;
    dragging = false;
    pressPosition = lastPosition = px;
    pressHit = HitTest(px);
    pressClick = NearestWith<IPointerClickHandler>(pressHit);
    // A press on a page still opening (the second click of a double click that opened it) taps
    // nothing there, even when it is released after the page has opened.
    if (Runtime::HasCurrent()) {
        pressTime = Runtime::Current().TimeExact();
        pressFrame = Runtime::Current().FrameCount();
    }
    if (pressClick && !GatesOpen(pressClick, pressTime, pressFrame)) pressClick = nullptr;
    if (TextInput::HasCurrent()) TextInput::Current().PressedOn(pressClick);
    pressDrag = NearestWith<IDragHandler>(pressHit);
    auto* look = pressClick ? pressClick->GetComponent<Selectable>() : nullptr;
    pressLook = nullptr;
    if (look && look->IsInteractable() && look->IsActiveAndEnabled()) {
        look->SetPressed(true);
        pressLook = pressClick;
    }
}

void EventSystem::ReleaseLook() {
    // The object may have been destroyed since the press.
    if (pressLook && InScene(GetScene(), pressLook))
        if (auto* look = pressLook->GetComponent<Selectable>()) look->SetPressed(false);
    pressLook = nullptr;
}

void EventSystem::Hover(Vec2 px) {
    GameObject* over = NearestWith<IPointerClickHandler>(HitTest(px));
    auto* look = over ? over->GetComponent<Selectable>() : nullptr;
    if (look && (!look->IsInteractable() || !look->IsActiveAndEnabled())) look = nullptr;
    GameObject* now = look ? over : nullptr;
    if (now == hoverLook) return;
    if (hoverLook && InScene(GetScene(), hoverLook))
        if (auto* old = hoverLook->GetComponent<Selectable>()) old->SetHovered(false);
    hoverLook = now;
    if (look) look->SetHovered(true);
}

void EventSystem::QueuePointerLeave() {
    queue.push_back({Kind::Leave, {}, 0});
}

void EventSystem::Move(Vec2 px) {
    if (!pressed) {
        lastPosition = px;
        Hover(px);
        return;
    }
    if (pressDrag && !InScene(GetScene(), pressDrag)) {
        pressDrag = nullptr;
        dragging = false;
    }
    if (pressHit && !InScene(GetScene(), pressHit)) pressHit = nullptr;
    PointerEvent e{px, pressPosition, px - lastPosition, 0, pressHit};
    lastPosition = px;
    if (!dragging && pressDrag) {
        Vec2 d = px - pressPosition;
        if (d.x * d.x + d.y * d.y > kDragThreshold * kDragThreshold) {
            dragging = true;
            ReleaseLook();  // a drag is no tap: the button under the finger lets go
            // The movement so far counts as part of the drag.
            PointerEvent begin{px, pressPosition, px - pressPosition, 0, pressHit};
            EachOn<IDragHandler>(pressDrag, [&](IDragHandler& h) { h.OnBeginDrag(begin); });
            EachOn<IDragHandler>(pressDrag, [&](IDragHandler& h) { h.OnDrag(begin); });
            return;
        }
    }
    if (dragging) EachOn<IDragHandler>(pressDrag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(Vec2 px) {
    if (!pressed) return;
    Move(px);
    pressed = false;
    ReleaseLook();
    PointerEvent e{px, pressPosition, {0, 0}, 0, pressHit};
    if (dragging) {
        dragging = false;
        EachOn<IDragHandler>(pressDrag, [&](IDragHandler& h) { h.OnEndDrag(e); });
        pressHit = pressClick = pressDrag = nullptr;
        return;
    }
    GameObject* upClick = NearestWith<IPointerClickHandler>(HitTest(px));
    // Checked again: the page may have been hidden and shown again since the press.
    if (upClick && upClick == pressClick && GatesOpen(upClick, pressTime, pressFrame))
        EachOn<IPointerClickHandler>(upClick,
                                     [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    pressHit = pressClick = pressDrag = nullptr;
}

void EventSystem::Wheel(Vec2 px, float notches) {
    GameObject* o = NearestWith<IScrollHandler>(HitTest(px));
    PointerEvent e{px, px, {0, 0}, notches, o};
    EachOn<IScrollHandler>(o, [&](IScrollHandler& h) { h.OnScroll(e); });
}

}  // namespace Engine::UI
