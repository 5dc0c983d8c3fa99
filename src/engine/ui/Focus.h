#pragma once
// Keyboard focus for the UI of the current runtime (one per runtime, made on first use).
// Tab / Shift+Tab and the arrow keys move it through the tappable widgets of the page in front,
// in reading order: rows from the top, left to right within a row. A widget is on the page in
// front when a tap at its visible middle would reach it; list entries scrolled out of view count
// while their list is in front, and are scrolled into view when focused. Enter or Space
// activates the focused widget as a tap would. Moves and activations are queued and delivered in
// the frame's input step, like taps.
#include <vector>

#include "engine/Math.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Engine::UI {

class FocusNavigator {
public:
    static FocusNavigator& Current();
    static bool HasCurrent();

    void QueueMove(int step);  // +1 next, -1 previous
    void QueueActivate();
    void ProcessQueued();

    // Moves now: wraps at the ends; with nothing focused, +1 takes the first, -1 the last.
    void Move(int step);
    // Taps the focused widget; false when nothing is focused.
    bool Activate();
    // A pointer press hides the focus until the keyboard is used again.
    void Clear() { focused = nullptr; }

    // The focused widget, or null when there is none or it left the page in front.
    GameObject* Focused();
    // The widgets focus moves through now, in order.
    std::vector<GameObject*> Candidates();
    // The focused widget's on-screen part (screen pixels, y down); false when none.
    bool FocusRect(Rect& screen);

    void SetScene(Scene* scene) { sceneOverride = scene; }

private:
    enum class Kind { Move, Activate };
    struct Queued {
        Kind kind;
        int step;
    };
    Scene* GetScene() const;
    bool Reachable(GameObject* o);

    std::vector<Queued> queue;
    GameObject* focused = nullptr;
    Scene* sceneOverride = nullptr;
};

}  // namespace Engine::UI
