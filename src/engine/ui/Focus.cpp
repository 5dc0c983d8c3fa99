#include "engine/ui/Focus.h"

#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

namespace {

std::unique_ptr<FocusNavigator> current;
const int resetCurrent = ProcessStatics::Register([] { current.reset(); });

bool InScene(const Scene* scene, const GameObject* target) {
    return scene && scene->Holds(target);
}

Selectable* LiveSelectable(GameObject* o) {
    auto* s = o->GetComponent<Selectable>();
    return s && s->IsActiveAndEnabled() && s->IsInteractable() ? s : nullptr;
}

// The part of `o`'s rect inside the canvas and every clipping area above it (canvas units), and
// the nearest clipping object above it.
Rect VisiblePart(GameObject* o, GameObject** clipper) {
    *clipper = nullptr;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) return {};
    Vec2 size = Canvas::Size();
    Rect r = rt->WorldRect().Intersect({0, 0, size.x, size.y});
    for (GameObject* p = o->Parent(); p; p = p->Parent()) {
        Rect clip;
        if (LayoutSystem::ClipRectOf(*p, clip)) {
            if (!*clipper) *clipper = p;
            r = r.Intersect(clip);
        }
    }
    return r;
}

bool IsUnder(GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

Vec2 Middle(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

FocusNavigator& FocusNavigator::Current() {
    if (!current) {
        current = std::make_unique<FocusNavigator>();
        if (Runtime::HasCurrent()) {
            FocusNavigator* self = current.get();
            Runtime::Current().AddPhaseHook(FramePhase::Input, [self] { self->ProcessQueued(); });
        }
    }
    return *current;
}

bool FocusNavigator::HasCurrent() {
    return current != nullptr;
}

Scene* FocusNavigator::GetScene() const {
    if (sceneOverride) return sceneOverride;
    return Runtime::HasCurrent() ? &Runtime::Current().GetScene() : nullptr;
}

void FocusNavigator::QueueMove(int step) {
    queue.push_back({Kind::Move, step});
}

void FocusNavigator::QueueActivate() {
    queue.push_back({Kind::Activate, 0});
}

void FocusNavigator::QueueKey(NavKey key) {
    queue.push_back({Kind::Key, 0, key});
}

void FocusNavigator::ProcessQueued() {
    std::vector<Queued> items;
    items.swap(queue);
    for (const Queued& q : items) {
        if (q.kind == Kind::Move)
            Move(q.step);
        else if (q.kind == Kind::Key)
            Key(q.key);
        else
            Activate();
    }
}

bool FocusNavigator::Reachable(GameObject* o) {
    if (!o->ActiveInHierarchy() || o->IsDestroyed() || !LiveSelectable(o)) return false;
    GameObject* clipper = nullptr;
    Rect visible = VisiblePart(o, &clipper);
    EventSystem& events = EventSystem::Current();
    if (visible.width > 0 && visible.height > 0)
        return events.ClickTargetAt(Canvas::CanvasToScreen(Middle(visible))) == o;
    // Scrolled out of its list: reachable while the list itself is in front.
    Rect clip;
    if (!clipper || !LayoutSystem::ClipRectOf(*clipper, clip)) return false;
    GameObject* hit = events.HitTest(Canvas::CanvasToScreen(Middle(clip)));
    return IsUnder(hit, clipper);
}

std::vector<GameObject*> FocusNavigator::Candidates() {
    std::vector<GameObject*> found;
    Scene* scene = GetScene();
    if (!scene) return found;
    LayoutSystem::Rebuild(*scene);
    std::vector<GameObject*> stack;
    for (auto it = scene->Roots().rbegin(); it != scene->Roots().rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
        if (Reachable(o)) found.push_back(o);
        for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it)
            stack.push_back(*it);
    }
    // Reading order: rows from the top, then left to right. Two widgets share a row when they
    // overlap by more than half the lower one's height.
    auto rect = [](GameObject* o) { return o->GetComponent<RectTransform>()->WorldRect(); };
    std::stable_sort(found.begin(), found.end(),
                     [&](GameObject* a, GameObject* b) { return rect(a).YMax() > rect(b).YMax(); });
    std::vector<GameObject*> ordered;
    for (size_t i = 0; i < found.size();) {
        Rect first = rect(found[i]);
        size_t j = i + 1;
        while (j < found.size()) {
            Rect r = rect(found[j]);
            float overlap = std::min(first.YMax(), r.YMax()) - std::max(first.y, r.y);
            if (overlap <= 0.5f * std::min(first.height, r.height)) break;
            ++j;
        }
        std::stable_sort(found.begin() + long(i), found.begin() + long(j),
                         [&](GameObject* a, GameObject* b) { return rect(a).x < rect(b).x; });
        ordered.insert(ordered.end(), found.begin() + long(i), found.begin() + long(j));
        i = j;
    }
    return ordered;
}

GameObject* FocusNavigator::Home(const std::vector<GameObject*>& candidates) const {
    for (GameObject* c : candidates)
        for (GameObject* p = c; p; p = p->Parent())
            for (auto& comp : p->Components())
                if (auto* home = dynamic_cast<IFocusHome*>(comp.get());
                    home && comp->IsActiveAndEnabled() && home->FocusHome() &&
                    IsUnder(c, home->FocusHome()))
                    return c;
    return nullptr;
}

void FocusNavigator::BringIntoView(GameObject* o) {
    Rect r = o->GetComponent<RectTransform>()->WorldRect();
    for (GameObject* p = o->Parent(); p; p = p->Parent())
        if (auto* scroll = p->GetComponent<ScrollRect>(); scroll && scroll->IsActiveAndEnabled())
            scroll->ScrollIntoView(r);
}

void FocusNavigator::Move(int step) {
    std::vector<GameObject*> list = Candidates();
    if (list.empty()) {
        focused = nullptr;
        return;
    }
    bool wasShown = shown;
    shown = true;
    // The first key shows where the focus is (the page's main action) before moving it.
    if (!wasShown && Focused()) {
        BringIntoView(focused);
        return;
    }
    auto it = std::find(list.begin(), list.end(), focused);
    long n = long(list.size());
    long at = 0;
    if (it == list.end())
        at = step >= 0 ? 0 : n - 1;
    else
        at = ((it - list.begin()) + (step >= 0 ? 1 : -1) + n) % n;
    focused = list[size_t(at)];
    BringIntoView(focused);
}

GameObject* FocusNavigator::Focused() {
    if (focused && (!InScene(GetScene(), focused) || !Reachable(focused))) focused = nullptr;
    // A page that came to the front gives the focus to its main action.
    if (!focused) {
        Scene* scene = GetScene();
        uint64_t version = scene ? (LayoutSystem::Rebuild(*scene), LayoutSystem::Version()) : 0;
        if (version != homeLookedAt) {
            homeLookedAt = version;
            focused = Home(Candidates());
        }
    }
    return focused;
}

namespace {
bool UnderScroll(GameObject* o, ScrollRect* scroll) {
    return o && scroll && IsUnder(o, &scroll->Object());
}
}  // namespace

ScrollRect* FocusNavigator::KeyScrollTarget() {
    if (GameObject* f = Focused())
        for (GameObject* p = f->Parent(); p; p = p->Parent())
            if (auto* s = p->GetComponent<ScrollRect>();
                s && s->IsActiveAndEnabled() && s->CanScrollVertically())
                return s;
    Scene* scene = GetScene();
    if (!scene) return nullptr;
    LayoutSystem::Rebuild(*scene);
    ScrollRect* best = nullptr;
    float bestArea = 0;
    EventSystem& events = EventSystem::Current();
    std::vector<GameObject*> stack(scene->Roots().begin(), scene->Roots().end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
        if (auto* s = o->GetComponent<ScrollRect>();
            s && s->IsActiveAndEnabled() && s->CanScrollVertically()) {
            // In front when its middle is not covered by another page.
            Rect clip = s->ClipRect();
            float area = clip.width * clip.height;
            if (UnderScroll(events.HitTest(Canvas::CanvasToScreen(Middle(clip))), s) &&
                area > bestArea) {
                best = s;
                bestArea = area;
            }
        }
        for (GameObject* child : o->Children()) stack.push_back(child);
    }
    return best;
}

void FocusNavigator::Key(NavKey key) {
    ScrollRect* scroll = nullptr;
    switch (key) {
        case NavKey::Next:
            return Move(1);
        case NavKey::Previous:
            return Move(-1);
        case NavKey::Up:
        case NavKey::Down: {
            int step = key == NavKey::Down ? 1 : -1;
            scroll = KeyScrollTarget();
            // In a list of entries the arrows go from entry to entry (scrolling them in).
            if (!scroll || UnderScroll(Focused(), scroll)) return Move(step);
            scroll->ScrollSmoothBy({0, float(step) * scroll->scrollSensitivity});
            return;
        }
        case NavKey::PageUp:
        case NavKey::PageDown:
            if ((scroll = KeyScrollTarget())) {
                float page = scroll->ViewHeight() * 0.9f;
                scroll->ScrollSmoothBy({0, key == NavKey::PageDown ? page : -page});
            }
            return;
        case NavKey::Home:
        case NavKey::End:
            if ((scroll = KeyScrollTarget())) scroll->ScrollToEnd(key == NavKey::End);
            return;
    }
}

bool FocusNavigator::Activate() {
    GameObject* o = Focused();
    if (!o) return false;
    shown = true;
    if (!EventSystem::GatesOpenNow(o)) return true;
    GameObject* clipper = nullptr;
    Rect visible = VisiblePart(o, &clipper);
    Vec2 px = Canvas::CanvasToScreen(Middle(visible));
    PointerEvent e{px, px, {0, 0}, 0, o};
    std::vector<IPointerClickHandler*> handlers;
    for (auto& c : o->Components())
        if (auto* h = dynamic_cast<IPointerClickHandler*>(c.get()); h && c->IsActiveAndEnabled())
            handlers.push_back(h);
    for (IPointerClickHandler* h : handlers) {
        try {
            h->OnPointerClick(e);
        } catch (const std::exception& ex) {
            Log::Exception(ex);
        }
    }
    return true;
}

bool FocusNavigator::FocusRect(Rect& screen) {
    if (!shown) return false;
    GameObject* o = Focused();
    if (!o) return false;
    GameObject* clipper = nullptr;
    Rect visible = VisiblePart(o, &clipper);
    if (visible.width <= 0 || visible.height <= 0) return false;
    screen = Canvas::CanvasToScreenRect(visible);
    return true;
}

}  // namespace Engine::UI
