#pragma once
// Keyboard focus for the UI of the current runtime (one per runtime, made on first use).
// Tab / Shift+Tab and the arrow keys move it through the tappable widgets of the page in front,
// in reading order: rows from the top, left to right within a row. A widget is on the page in
// front when a tap at its visible middle would reach it; list entries scrolled out of view count
// while their list is in front, and are scrolled into view when focused. Enter or Space
// activates the focused widget as a tap would. Moves and activations are queued and delivered in
// the frame's input step, like taps.
// When a page comes to the front its main action (an IFocusHome's FocusHome) has the focus; the
// focus shows only once a key has been used (a pointer press hides it again), and the first key
// that moves it only shows where it is. The scroll keys scroll the scroll view holding the
// focus, else the page's only (or largest) scroll view; Up/Down move the focus when the focus
// sits in a list or there is nothing to scroll.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Engine::UI {

class ScrollRect;

// A page names the widget that has the focus when it comes to the front: that widget, or the
// first focusable one inside it in reading order (a list's first entry).
class IFocusHome {
public:
    virtual ~IFocusHome() = default;
    virtual GameObject* FocusHome() const = 0;
};

enum class NavKey { Next, Previous, Up, Down, PageUp, PageDown, Home, End };

class FocusNavigator {
public:
    static FocusNavigator& Current();
    static bool HasCurrent();

    void QueueMove(int step);  // +1 next, -1 previous
    void QueueActivate();
    void QueueKey(NavKey key);
    void ProcessQueued();

    // Moves now: wraps at the ends; with nothing focused, +1 takes the first, -1 the last.
    void Move(int step);
    // Taps the focused widget; false when nothing is focused. A page still opening takes no
    // activation (true: the key was used).
    bool Activate();
    // Scroll and arrow keys (see above).
    void Key(NavKey key);
    // A pointer press hides the focus until the keyboard is used again.
    void Clear() {
        focused = nullptr;
        shown = false;
        homeLookedAt = 0;
    }
    bool Shown() const { return shown; }
    // The scroll view the scroll keys move now; null when none.
    ScrollRect* KeyScrollTarget();

    // The focused widget, or null when there is none or it left the page in front.
    GameObject* Focused();
    // The widgets focus moves through now, in order.
    std::vector<GameObject*> Candidates();
    // The focused widget's on-screen part (screen pixels, y down); false when none or while
    // the focus is not shown.
    bool FocusRect(Rect& screen);

    void SetScene(Scene* scene) { sceneOverride = scene; }

private:
    enum class Kind { Move, Activate, Key };
    struct Queued {
        Kind kind;
        int step;
        NavKey key = NavKey::Next;
    };
    Scene* GetScene() const;
    bool Reachable(GameObject* o);
    GameObject* Home(const std::vector<GameObject*>& candidates) const;
    void BringIntoView(GameObject* o);

    std::vector<Queued> queue;
    GameObject* focused = nullptr;
    bool shown = false;
    uint64_t homeLookedAt = 0;  // layout version of the last look for a main action
    Scene* sceneOverride = nullptr;
};

}  // namespace Engine::UI
