#pragma once
// ScrollSnap: a paged list. The children of `content` are panels, each as large as this object's
// rect, side by side from left to right. A swipe (drag) or GoToPanel moves the list with a short
// tween; when it comes to rest, onPanelCentered(new, previous) is raised if the centred panel
// changed, and always after a swipe. Motion is frame-driven (settles in a few frames, no wall
// clock). The wheel turns one panel a notch (down = next), as a swipe would. With reduced motion
// (Motion.h) it jumps. Clips its subtree to its rect.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "engine/ui/PointerEvent.h"

namespace Engine::UI {

class RectTransform;

class ScrollSnap : public Component, public IDragHandler, public IScrollHandler {
public:
    RectTransform* content = nullptr;
    float snapSeconds = 0.15f;    // time for the list to glide onto a panel
    float swipeThreshold = 0.1f;  // fraction of a panel a swipe must move to change panel
    int startingPanel = 0;
    Event<int, int> onPanelCentered;  // (new, previous)

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    int PanelCount() const;
    int CurrentPanel() const { return current; }
    // The panel under the list's centre now (differs from CurrentPanel while moving).
    int NearestPanel() const;
    bool IsMoving() const { return moving; }
    GameObject* Panel(int index) const;

    // Glides to panel i (clamped); inactive lists jump there silently.
    void GoToPanel(int i);
    void GoToNextPanel() { GoToPanel(current + 1); }
    void GoToPreviousPanel() { GoToPanel(current - 1); }
    // Puts panel i in the centre at once, with no glide over the panels between; raises
    // onPanelCentered when the centred panel changed.
    void JumpToPanel(int i);
    // Comes to rest on panel i at once, as after a swipe (raises onPanelCentered).
    void SettleOnPanel(int i);
    // A copy of `prefab` (activated) placed at `index` (clamped; -1 = last). The centred panel
    // stays centred.
    GameObject* AddPanel(GameObject* prefab, int index = -1);
    void RemovePanel(int index);

    Rect ClipRect() const;
    // Sizes the content and the panels and places the content at the current position (called
    // by the layout pass and while moving).
    void ApplyLayout();

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;

private:
    // Panels in list order. Sibling order is only draw order: moving a panel to the last sibling
    // (to draw it over the others) keeps its place in the list.
    const std::vector<GameObject*>& Panels() const;
    float PanelWidth() const;
    void StartMove(int target, bool swipe);
    enum class Notify { IfChanged, Always };
    void PlaceOn(int i, Notify notify);  // at panel i at once, no glide
    void Arrive();

    float position = 0;  // in panels: 0 = first panel centred
    int current = 0;
    int target = 0;
    bool moving = false;
    bool moveIsSwipe = false;
    float moveFrom = 0;
    float moveElapsed = 0;
    float dragStart = 0;
    float wheelTurned = 0;  // notches not yet turned into a panel (touchpads give fractions)
    mutable std::vector<GameObject*> panels;
};

}  // namespace Engine::UI
