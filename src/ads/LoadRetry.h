#pragma once
// The retry series of one ad load: a failed load is asked again after FirstDelay, then after
// twice the last delay, up to MaxDelay; a successful load starts the next series at FirstDelay.
// A network that keeps failing is not flooded with requests, and one that recovers is used again
// within MaxDelay. Main thread only; the waiting retry runs as a Job (scaled time).
#include <functional>

#include "engine/Job.h"
#include "engine/Routine.h"

namespace Vantor::Ads {

class LoadRetry {
public:
    static constexpr float FirstDelay = 1.0f;
    static constexpr float MaxDelay = 60.0f;

    LoadRetry() = default;
    LoadRetry(const LoadRetry&) = delete;
    LoadRetry& operator=(const LoadRetry&) = delete;
    ~LoadRetry() { Cancel(); }

    // Runs `load` after the series' next delay; a retry already waiting is replaced.
    void After(std::function<void()> load);
    // The load worked: the next failure waits FirstDelay again.
    void Succeeded() { nextDelay = FirstDelay; }
    // The waiting retry, if any, never runs (a fresh load was asked for anyway).
    void Cancel() { job.Kill(); }
    bool Waiting() const { return job.IsRunning(); }
    float NextDelay() const { return nextDelay; }

private:
    static Engine::Routine WaitThenLoad(float delay, std::function<void()> load);

    float nextDelay = FirstDelay;
    Engine::Job job;
};

}  // namespace Vantor::Ads
