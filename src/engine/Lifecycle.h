#pragma once
// Internal: the hook sequencing shared by objects, components, the runtime and the loader.
#include <exception>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"

namespace Engine::Detail {

class Lifecycle {
public:
    static bool HooksLive(const Scene& scene);
    // The object is active in the hierarchy: OnCreate (first time) then OnEnable if enabled.
    static void Up(Component& c);
    // The object or the component became inactive: routines stop (object only), OnDisable.
    static void Down(Component& c, bool stopRoutines);
    // Hooks for every component of an already-active subtree that has not had them yet.
    static void RunUp(GameObject& o);
    // Injects every not-yet-injected component of the subtree; returns the missing bindings.
    static void InjectTree(GameObject& o, Container& container, std::vector<std::string>& errors);
    // New objects loaded or copied into a started scene: inject, then hooks.
    static void StartNew(Scene& scene, const std::vector<GameObject*>& roots);

    template <class F>
    static void Call(F&& f) {
        try {
            f();
        } catch (...) {
            LogException(std::current_exception());
        }
    }
    static bool& AddedAsRequirement(Component& c) { return c.addedAsRequirement; }
};

}  // namespace Engine::Detail
