#pragma once
// Shared state behind Job handles.
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"

namespace Engine::Detail {

struct JobState {
    Routine routine;  // until started
    RoutineRef ref;
    RoutineScheduler* scheduler = nullptr;
    bool running = false;
};

}  // namespace Engine::Detail
