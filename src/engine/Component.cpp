#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Lifecycle.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Engine {

Component::Component() = default;

Component::~Component() {
    // Normally stopped at deactivation; this covers objects freed without a teardown.
    StopAllRoutines();
}

void Component::SetEnabled(bool e) {
    if (enabled == e) return;
    enabled = e;
    Detail::HierarchyChanged();
    if (!object || destroyed || !Detail::Lifecycle::HooksLive(object->GetScene())) return;
    if (e)
        Detail::Lifecycle::Up(*this);
    else
        Detail::Lifecycle::Down(*this, false);
}

void Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) return;
    if (!object || destroyed || !object->ActiveInHierarchy()) {
        Log::Error("Routine not started: object '" + (object ? object->Path() : std::string("?")) +
                   "' is inactive");
        return;
    }
    Runtime* rt = object->GetScene().GetRuntime();
    if (!rt && Runtime::HasCurrent()) rt = &Runtime::Current();
    if (!rt) {
        Log::Error("Routine not started: no runtime");
        return;
    }
    RoutineRef ref = rt->Scheduler().Start(std::move(routine), true, this);
    if (rt->Scheduler().IsAlive(ref)) routines.push_back(ref);
}

void Component::StopAllRoutines() {
    if (routines.empty() || !object) return;
    Runtime* rt = object->GetScene().GetRuntime();
    if (!rt) return;
    auto list = std::move(routines);
    routines.clear();
    for (RoutineRef ref : list) rt->Scheduler().Kill(ref);
}

size_t Component::RunningRoutineCount() const {
    return routines.size();
}

}  // namespace Engine
