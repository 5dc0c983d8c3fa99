#include "engine/Job.h"

#include "engine/JobState.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Engine {

Job Job::Make(Routine routine) {
    Job job;
    job.state = std::make_shared<Detail::JobState>();
    job.state->routine = std::move(routine);
    return job;
}

void Job::Start() {
    if (!state || state->running || !state->routine.Valid()) return;
    if (!Runtime::HasCurrent()) {
        Log::Error("Job started without a runtime; it will not run");
        return;
    }
    auto& scheduler = Runtime::Current().Scheduler();
    state->running = true;
    state->scheduler = &scheduler;
    state->ref = scheduler.Start(std::move(state->routine), false, nullptr, state);
    if (!scheduler.IsAlive(state->ref)) state->running = false;
}

void Job::Kill() {
    if (!state) return;
    state->routine = Routine();  // an unstarted job never runs
    if (!state->running) return;
    state->running = false;
    if (state->scheduler) state->scheduler->Kill(state->ref);
}

bool Job::IsRunning() const {
    return state && state->running;
}

}  // namespace Engine
