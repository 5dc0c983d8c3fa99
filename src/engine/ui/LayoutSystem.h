#pragma once
// The layout pass: ContentSizeFitters, layout groups, ScrollSnap panels and ScrollRect clamping,
// in two passes (widths, then heights, so wrapped text knows its width). The host runs Rebuild
// before drawing and hit testing; it does nothing unless something changed since the last pass
// (setters, activation and text changes mark it dirty; MarkDirty() after writing RectTransform
// fields directly). Main thread only.
#include <cstdint>

#include "engine/Math.h"

namespace Engine {
class Component;
class GameObject;
class Scene;
}  // namespace Engine

namespace Engine::UI {

class LayoutSystem {
public:
    static void MarkDirty();
    static uint64_t Version();

    // Every root of the scene, if dirty.
    static void Rebuild(Scene& scene);
    // One tree, if dirty.
    static void Rebuild(GameObject* root);
    // Lays out the subtree of `object` now (its own fitter included), dirty or not.
    static void RebuildSubtree(GameObject* object);

    // The components that drive layout (fitters, groups, scroll-snap lists, scroll views) enter
    // while active, so a pass only visits them and the children they arrange.
    static void AddController(Component* c);
    static void RemoveController(Component* c);

    // The clip rect an object imposes on its subtree (ScrollRect viewport, ScrollSnap rect);
    // false when it does not clip. Canvas units.
    static bool ClipRectOf(const GameObject& object, Rect& clip);
};

}  // namespace Engine::UI
