#include "engine/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ease.h"
#include "engine/ui/Motion.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void ScrollSnap::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("content", content);
    v.Field("snapSeconds", snapSeconds);
    v.Field("swipeThreshold", swipeThreshold);
    v.Field("startingPanel", startingPanel);
}

void ScrollSnap::OnCreate() {
    int n = PanelCount();
    current = target = n > 0 ? std::clamp(startingPanel, 0, n - 1) : 0;
    position = float(current);
}

void ScrollSnap::OnEnable() {
    ApplyLayout();
    LayoutSystem::AddController(this);
}

void ScrollSnap::OnDisable() {
    LayoutSystem::RemoveController(this);
}

const std::vector<GameObject*>& ScrollSnap::Panels() const {
    if (!content) {
        panels.clear();
        return panels;
    }
    const auto& children = content->Object().Children();
    auto isChild = [&children](GameObject* p) {
        return std::find(children.begin(), children.end(), p) != children.end();
    };
    panels.erase(std::remove_if(panels.begin(), panels.end(),
                                [&](GameObject* p) { return !isChild(p) || p->IsDestroyed(); }),
                 panels.end());
    // Children that arrived otherwise join at the end, in child order.
    for (GameObject* c : children)
        if (!c->IsDestroyed() && std::find(panels.begin(), panels.end(), c) == panels.end())
            panels.push_back(c);
    return panels;
}

int ScrollSnap::PanelCount() const {
    return int(Panels().size());
}

GameObject* ScrollSnap::Panel(int index) const {
    const auto& list = Panels();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

int ScrollSnap::NearestPanel() const {
    int n = PanelCount();
    return n > 0 ? std::clamp(int(std::lround(position)), 0, n - 1) : 0;
}

float ScrollSnap::PanelWidth() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->WorldRect().width : 0;
}

Rect ScrollSnap::ClipRect() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->WorldRect() : Rect{};
}

void ScrollSnap::ApplyLayout() {
    if (!content) return;
    float w = PanelWidth();
    int n = PanelCount();
    content->anchorMin = {0, 0};
    content->anchorMax = {0, 1};
    content->pivot = {0, 0.5f};
    content->sizeDelta = {w * n, 0};
    content->anchoredPosition = {-position * w, 0};
    int i = 0;
    for (GameObject* c : Panels()) {
        if (auto* rt = c->GetComponent<RectTransform>()) {
            rt->anchorMin = {0, 0};
            rt->anchorMax = {0, 1};
            rt->sizeDelta = {w, 0};
            rt->anchoredPosition = {w * i + w * rt->pivot.x, 0};
            rt->anchoredPosition.y = 0;
        }
        ++i;
    }
    RectTransform::Touch();
}

void ScrollSnap::StartMove(int to, bool swipe) {
    target = to;
    moveFrom = position;
    moveElapsed = 0;
    moving = true;
    moveIsSwipe = swipe;
    if (snapSeconds <= 0 || Motion::Reduced()) Arrive();
}

void ScrollSnap::Arrive() {
    moving = false;
    position = float(target);
    int previous = current;
    current = target;
    ApplyLayout();
    LayoutSystem::MarkDirty();
    if (previous != current || moveIsSwipe) onPanelCentered.Invoke(current, previous);
}

void ScrollSnap::OnFrame() {
    if (!moving) return;
    moveElapsed += Runtime::HasCurrent() ? Runtime::Current().DeltaTime() : 1.f / 60;
    float t = snapSeconds > 0 ? std::min(1.f, moveElapsed / snapSeconds) : 1.f;
    if (t >= 1) {
        Arrive();
        return;
    }
    position = moveFrom + (target - moveFrom) * Evaluate(Ease::OutCubic, t);
    ApplyLayout();
    LayoutSystem::MarkDirty();
}

void ScrollSnap::GoToPanel(int i) {
    int n = PanelCount();
    if (n == 0) return;
    i = std::clamp(i, 0, n - 1);
    if (!IsActiveAndEnabled()) {
        moving = false;
        current = target = i;
        position = float(i);
        ApplyLayout();
        LayoutSystem::MarkDirty();
        return;
    }
    if (i == current && !moving && position == float(i)) return;
    StartMove(i, false);
}

void ScrollSnap::JumpToPanel(int i) {
    PlaceOn(i, Notify::IfChanged);
}

void ScrollSnap::SettleOnPanel(int i) {
    PlaceOn(i, Notify::Always);
}

void ScrollSnap::PlaceOn(int i, Notify notify) {
    int n = PanelCount();
    if (n == 0) return;
    i = std::clamp(i, 0, n - 1);
    moving = false;
    int previous = current;
    current = target = i;
    position = float(i);
    ApplyLayout();
    LayoutSystem::MarkDirty();
    if (notify == Notify::Always || previous != current) onPanelCentered.Invoke(current, previous);
}

GameObject* ScrollSnap::AddPanel(GameObject* prefab, int index) {
    if (!prefab || !content) {
        Log::Error("ScrollSnap.AddPanel: " + std::string(!prefab ? "no prefab" : "no content"));
        return nullptr;
    }
    int n = PanelCount();
    int at = index < 0 || index > n ? n : index;
    Panels();
    GameObject* copy = Object().GetScene().Instantiate(*prefab, &content->Object(), at);
    if (!copy) return nullptr;
    panels.insert(panels.begin() + at, copy);
    copy->SetActive(true);
    if (n > 0 && at <= current) {
        ++current;
        ++target;
        position += 1;
        if (moving) moveFrom += 1;
    }
    ApplyLayout();
    LayoutSystem::MarkDirty();
    return copy;
}

void ScrollSnap::RemovePanel(int index) {
    GameObject* panel = Panel(index);
    if (!panel) {
        Log::Error("ScrollSnap.RemovePanel: no panel " + std::to_string(index));
        return;
    }
    panel->Destroy();
    int n = PanelCount();
    if (index < current) --current;
    current = target = std::clamp(current, 0, std::max(0, n - 1));
    moving = false;
    position = float(current);
    ApplyLayout();
    LayoutSystem::MarkDirty();
}

void ScrollSnap::OnBeginDrag(const PointerEvent&) {
    moving = false;
    dragStart = position;
}

void ScrollSnap::OnDrag(const PointerEvent& e) {
    float w = PanelWidth();
    if (w <= 0) return;
    int n = PanelCount();
    position -= e.delta.x / Canvas::Scale() / w;
    position = std::clamp(position, -0.5f, std::max(0.f, n - 0.5f));
    ApplyLayout();
    LayoutSystem::MarkDirty();
}

void ScrollSnap::OnEndDrag(const PointerEvent&) {
    int n = PanelCount();
    if (n == 0) return;
    float moved = position - dragStart;
    int to = int(std::lround(position));
    if (to == current) {
        if (moved > swipeThreshold)
            to = current + 1;
        else if (moved < -swipeThreshold)
            to = current - 1;
    }
    StartMove(std::clamp(to, 0, n - 1), true);
}

}  // namespace Engine::UI

namespace Engine::UI {

void ScrollSnap::OnScroll(const PointerEvent& e) {
    wheelTurned += e.scrollDelta;
    int steps = int(wheelTurned);  // whole notches, towards zero
    if (steps == 0) return;
    wheelTurned -= float(steps);
    int from = moving ? target : current;
    int to = std::clamp(from - steps, 0, std::max(0, PanelCount() - 1));
    if (to == from) {
        wheelTurned = 0;  // at an end: a later turn back starts afresh
        return;
    }
    StartMove(to, true);
}

}  // namespace Engine::UI
