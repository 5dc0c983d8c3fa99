#pragma once
// Component: behaviour attached to a GameObject. The engine calls the lifecycle hooks; see
// Runtime.h for their order within a frame.
#include <string_view>
#include <vector>

#include "engine/Assert.h"
#include "engine/Forward.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"

namespace Engine {

template <class... T>
struct TypeList {};

class RoutineScheduler;
namespace Detail {
class Lifecycle;
}

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& Object() const {
        VANTOR_ASSERT(object, "a component used before it was added to an object");
        return *object;
    }
    template <class T>
    T* GetComponent() const;
    bool Enabled() const { return enabled; }
    void SetEnabled(bool enabled);  // disabling runs OnDisable, enabling OnEnable
    bool IsActiveAndEnabled() const { return active; }
    // The concrete type's name, as given at AddComponent ("Vantor::UI::MainMenuView").
    std::string_view TypeName() const { return typeName; }

    // Authored fields, bound from the scene file before any hook (see Fields.h).
    // Overrides call the base class's Fields first.
    virtual void Fields(FieldVisitor& /*v*/) {}
    // Injected fields, filled by the container before any hook (see Container.h).
    virtual void Inject(Injector& /*in*/) {}

    virtual void OnCreate() {}      // once, the first time the object is active in the hierarchy
    virtual void OnEnable() {}      // becomes active (object active in hierarchy and enabled)
    virtual void OnDisable() {}     // becomes inactive
    virtual void OnFirstFrame() {}  // once, at the start of the first frame it is active
    virtual void OnFrame() {}       // every frame while active; only for types that override it
    virtual void OnDestroyed() {}

    // First step runs at once, up to its first wait. Stopped when the object becomes inactive
    // or is destroyed. Starting on an inactive object logs an error and runs nothing.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    size_t RunningRoutineCount() const;

private:
    friend class GameObject;
    friend class Detail::Lifecycle;
    friend class RoutineScheduler;
    friend class Runtime;
    friend class Scene;

    GameObject* object = nullptr;
    std::string_view typeName;
    std::vector<RoutineRef> routines;
    int frameSlot = -1;       // index in the runtime's OnFrame list
    int firstFrameSlot = -1;  // index in the waiting-for-OnFirstFrame list
    bool enabled = true;
    bool active = false;   // OnEnable ran and OnDisable did not since
    bool created = false;  // OnCreate ran
    bool firstFrameDone = false;
    bool destroyed = false;
    bool hasOnFrame = false;
    bool hasOnFirstFrame = false;
    bool injected = false;
    bool addedAsRequirement = false;
};

}  // namespace Engine
