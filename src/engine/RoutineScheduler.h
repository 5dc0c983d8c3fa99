#pragma once
// Runs started routines: one record per top-level run, waits kept in per-kind queues so a routine
// that is not due costs nothing in a frame. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace Engine {

class Component;
class RoutineScheduler;

namespace Detail {
struct JobState;

struct RoutineRun {
    Routine::Handle top;      // owned frame
    Routine::Handle current;  // innermost frame, resumed next
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;  // scaled time, for WaitKind::Seconds
    int queuedFrame = 0;  // frame in which the wait began
    Component* owner = nullptr;
    std::shared_ptr<JobState> job;  // keeps a started job's state alive without handles
    uint32_t generation = 0;
    bool live = false;
    bool executing = false;
    bool killed = false;
    RoutineScheduler* scheduler = nullptr;
};
}  // namespace Detail

struct RoutineRef {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool operator==(const RoutineRef&) const = default;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // stepNow: run the first step at once (component/dispatcher); otherwise it waits one frame
    // (jobs). Returns an empty ref when the routine already ended in that first step.
    RoutineRef Start(Routine routine, bool stepNow, Component* owner = nullptr,
                     std::shared_ptr<Detail::JobState> job = {});
    // Destroys the frame at once (or right after the step that is running it).
    void Kill(RoutineRef ref);
    bool IsAlive(RoutineRef ref) const;
    void KillAll();

    void SetClock(double time, int frame) {
        now = time;
        frameNumber = frame;
    }
    double Now() const { return now; }
    int Frame() const { return frameNumber; }
    void ResumeDue();         // one-frame and elapsed timed waits
    void ResumeEndOfFrame();  // end-of-frame waits
    size_t LiveCount() const { return liveCount; }
    // Scaled time of the earliest timed wait (a killed one may still be counted); false when
    // no routine waits for time.
    bool NextTimedWait(double& at) const {
        if (timed.empty()) return false;
        at = timed.front().at;
        return true;
    }

    // Called from the promise when a routine suspends at a wait.
    void NoteWait(Detail::RoutineRun& run, WaitKind kind, float seconds);

private:
    struct Timed {
        double at;
        uint64_t order;
        RoutineRef ref;
    };
    RoutineRef Allocate();
    void Step(RoutineRef ref);
    void Finish(Detail::RoutineRun& run, uint32_t index);
    Detail::RoutineRun* Get(RoutineRef ref);
    void Enqueue(Detail::RoutineRun& run, uint32_t index);

    std::vector<std::unique_ptr<Detail::RoutineRun>> runs;
    std::vector<uint32_t> freeList;
    std::vector<RoutineRef> nextFrame, nextFrameSwap;
    std::vector<RoutineRef> endOfFrame, endOfFrameSwap;
    std::vector<Timed> timed;  // min-heap on (at, order)
    uint64_t timedOrder = 0;
    size_t killedInTimed = 0;
    size_t liveCount = 0;
    double now = 0;
    int frameNumber = 0;
};

}  // namespace Engine
