#pragma once
// EventSystem: pointer input for the UI of the current runtime (one per runtime, made on first
// use). The window or the runner queues presses, moves, releases and wheel turns in screen pixels
// (y down); they are delivered in the frame's input step.
//
// Hit testing: the topmost (drawn last: depth-first, later siblings on top) active Graphic with
// raycastTarget whose world rect, clipped by the ScrollRect/ScrollSnap areas above it, contains
// the point; an active Blocker counts as a target covering the whole screen.
// A press and a release whose hits lead to the same click handler (the nearest component
// implementing IPointerClickHandler at or above the hit, usually a Selectable) make a tap,
// delivered to every handler on that object. Moving more than dragThreshold pixels while pressed
// over a drag handler (ScrollRect, ScrollSnap) turns the press into a drag: no tap follows.
// A press that begins while an IPressGate above its target is closed (a page still opening) makes
// no tap; a tap needs a press that began on the target's page after that page opened.
#include <vector>

#include "engine/Math.h"
#include "engine/ui/PointerEvent.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Engine::UI {

class Selectable;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10;  // screen pixels

    static EventSystem& Current();

    void QueuePointerDown(Vec2 px);
    void QueuePointerMove(Vec2 px);
    void QueuePointerUp(Vec2 px);
    void QueueWheel(Vec2 px, float notches);
    // The mouse left the window: nothing is hovered. (A move without a press hovers the
    // tappable widget under it.)
    void QueuePointerLeave();
    // Press and release at one point (delivered in the next input step).
    void QueueTap(Vec2 px);
    // Delivers everything queued (the input-step hook calls it).
    void ProcessQueued();

    // Whether every IPressGate at or above `o` takes a press that begins now (or at time/frame).
    static bool GatesOpenNow(GameObject* o);
    static bool GatesOpen(GameObject* o, double time, int frame);

    // Topmost raycast target at a screen point; null when none.
    GameObject* HitTest(Vec2 screenPx);
    // The object that a tap at the point would reach (nearest click handler at or above the hit,
    // even when not interactable); null when none.
    GameObject* ClickTargetAt(Vec2 screenPx);
    Selectable* TopmostTargetAt(Vec2 screenPx);
    // The on-screen part of an object's rect: its world rect clipped by the scroll areas above
    // it and the screen, in screen pixels (x, y = top-left, y down); empty when nothing shows.
    // Always works from a fresh layout (the runner calls it before a tap).
    Rect VisibleRect(GameObject* object);
    // Forget cached rects (after changes the layout cannot see, such as sibling order).
    void Refresh();

    // The scene whose roots are hit-tested (the current runtime's by default).
    void SetScene(Scene* scene) { sceneOverride = scene; }
    size_t TargetCount();

private:
    struct Target {
        GameObject* object;
        Rect rect;  // canvas units, clipped
    };
    enum class Kind { Down, Move, Up, Wheel, Leave };
    struct Queued {
        Kind kind;
        Vec2 position;
        float notches;
    };

    Scene* GetScene() const;
    void EnsureTargets();
    void Collect(GameObject* o, const Rect& parentRect, Rect clip, bool clipped);
    void Down(Vec2 px);
    void Move(Vec2 px);
    void Up(Vec2 px);
    void Wheel(Vec2 px, float notches);
    void ReleaseLook();
    void Hover(Vec2 px);

    std::vector<Target> targets;
    uint64_t targetsVersion = 0;
    std::vector<Queued> queue;
    Scene* sceneOverride = nullptr;

    bool pressed = false;
    bool dragging = false;
    Vec2 pressPosition, lastPosition;
    double pressTime = 0;
    int pressFrame = 0;
    GameObject* pressHit = nullptr;
    GameObject* pressClick = nullptr;
    GameObject* pressDrag = nullptr;
    GameObject* pressLook = nullptr;  // its selectable shows pressed until release or drag
    GameObject* hoverLook = nullptr;  // its selectable shows hovered
    int hookId = -1;
};

}  // namespace Engine::UI
