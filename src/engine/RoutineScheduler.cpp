#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "engine/Component.h"
#include "engine/JobState.h"
#include "engine/Log.h"

namespace Engine {

namespace {
// Float frame steps summed in double still land a hair short of round targets.
constexpr double kTimeEpsilon = 1e-6;

bool Later(const auto& a, const auto& b) {
    return a.at != b.at ? a.at > b.at : a.order > b.order;
}
}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    KillAll();
}

RoutineRef RoutineScheduler::Allocate() {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(runs.size());
        runs.push_back(std::make_unique<Detail::RoutineRun>());
        runs.back()->scheduler = this;
    }
    return {index, runs[index]->generation};
}

Detail::RoutineRun* RoutineScheduler::Get(RoutineRef ref) {
    if (ref.index >= runs.size()) return nullptr;
    auto* run = runs[ref.index].get();
    return run->live && run->generation == ref.generation ? run : nullptr;
}

bool RoutineScheduler::IsAlive(RoutineRef ref) const {
    if (ref.index >= runs.size()) return false;
    auto* run = runs[ref.index].get();
    return run->live && !run->killed && run->generation == ref.generation;
}

RoutineRef RoutineScheduler::Start(Routine routine, bool stepNow, Component* owner,
                                   std::shared_ptr<Detail::JobState> job) {
    if (!routine.Valid() || routine.Done()) return {};
    RoutineRef ref = Allocate();
    auto& run = *runs[ref.index];
    run.top = run.current = routine.Release();
    run.top.promise().run = &run;
    run.owner = owner;
    run.job = std::move(job);
    run.live = true;
    run.killed = false;
    run.executing = false;
    ++liveCount;
    if (stepNow) {
        Step(ref);
        return IsAlive(ref) ? ref : RoutineRef{};
    }
    run.wait = WaitKind::NextFrame;
    run.queuedFrame = frameNumber;
    nextFrame.push_back(ref);
    return ref;
}

void RoutineScheduler::NoteWait(Detail::RoutineRun& run, WaitKind kind, float seconds) {
    run.wait = kind;
    run.queuedFrame = frameNumber;
    run.resumeAt = now + static_cast<double>(seconds);
}

void RoutineScheduler::Enqueue(Detail::RoutineRun& run, uint32_t index) {
    RoutineRef ref{index, run.generation};
    switch (run.wait) {
        case WaitKind::NextFrame:
            nextFrame.push_back(ref);
            break;
        case WaitKind::EndOfFrame:
            endOfFrame.push_back(ref);
            break;
        case WaitKind::Seconds:
            timed.push_back({run.resumeAt, timedOrder++, ref});
            std::push_heap(timed.begin(), timed.end(),
                           [](auto& a, auto& b) { return Later(a, b); });
            break;
        case WaitKind::None:
            break;
    }
}

void RoutineScheduler::Step(RoutineRef ref) {
    auto* run = Get(ref);
    if (!run || run->killed || run->executing) return;
    run->wait = WaitKind::None;
    run->executing = true;
    run->current.resume();  // exceptions are caught by the promise
    run->executing = false;
    if (run->killed || run->top.done()) {
        if (!run->killed && run->top.promise().exception)
            Detail::LogException(std::exchange(run->top.promise().exception, {}));
        Finish(*run, ref.index);
        return;
    }
    if (run->wait == WaitKind::None) {
        Log::Error("A routine suspended on something other than a routine wait; it was stopped");
        Finish(*run, ref.index);
        return;
    }
    Enqueue(*run, ref.index);
}

void RoutineScheduler::Kill(RoutineRef ref) {
    auto* run = Get(ref);
    if (!run || run->killed) return;
    if (run->executing) {
        run->killed = true;  // its frame is destroyed as soon as the running step suspends
        return;
    }
    if (run->wait == WaitKind::Seconds) ++killedInTimed;
    Finish(*run, ref.index);
    // Drop stale timed entries once they are most of the heap, so killed waits leave nothing.
    if (killedInTimed > 64 && killedInTimed * 2 > timed.size()) {
        std::erase_if(timed, [this](const Timed& t) { return Get(t.ref) == nullptr; });
        std::make_heap(timed.begin(), timed.end(), [](auto& a, auto& b) { return Later(a, b); });
        killedInTimed = 0;
    }
}

void RoutineScheduler::Finish(Detail::RoutineRun& run, uint32_t index) {
    auto top = run.top;
    Component* owner = run.owner;
    auto job = std::move(run.job);
    RoutineRef ref{index, run.generation};
    run.top = run.current = {};
    run.owner = nullptr;
    run.live = false;
    run.killed = false;
    run.wait = WaitKind::None;
    ++run.generation;
    --liveCount;
    freeList.push_back(index);
    if (owner) {
        auto& list = owner->routines;
        if (auto it = std::find(list.begin(), list.end(), ref); it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    if (job) job->running = false;
    if (top) top.destroy();  // may run destructors of the routine's locals
}

void RoutineScheduler::ResumeDue() {
    nextFrameSwap.clear();
    std::swap(nextFrame, nextFrameSwap);
    for (RoutineRef ref : nextFrameSwap) {
        auto* run = Get(ref);
        if (!run || run->wait != WaitKind::NextFrame) continue;
        if (run->queuedFrame >= frameNumber) {
            nextFrame.push_back(ref);
            continue;
        }
        Step(ref);
    }
    nextFrameSwap.clear();

    auto later = [](auto& a, auto& b) { return Later(a, b); };
    std::vector<Timed> deferred;
    while (!timed.empty() && timed.front().at <= now + kTimeEpsilon) {
        std::pop_heap(timed.begin(), timed.end(), later);
        Timed t = timed.back();
        timed.pop_back();
        auto* run = Get(t.ref);
        if (!run || run->wait != WaitKind::Seconds) {
            if (killedInTimed > 0) --killedInTimed;
            continue;
        }
        if (run->queuedFrame >= frameNumber) {  // began waiting this frame: at least one frame
            deferred.push_back(t);
            continue;
        }
        Step(t.ref);
    }
    for (auto& t : deferred) {
        timed.push_back(t);
        std::push_heap(timed.begin(), timed.end(), later);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    endOfFrameSwap.clear();
    std::swap(endOfFrame, endOfFrameSwap);
    for (RoutineRef ref : endOfFrameSwap) {
        auto* run = Get(ref);
        if (!run || run->wait != WaitKind::EndOfFrame) continue;
        Step(ref);
    }
    endOfFrameSwap.clear();
}

void RoutineScheduler::KillAll() {
    for (uint32_t i = 0; i < runs.size(); ++i) {
        auto& run = *runs[i];
        if (!run.live) continue;
        if (run.executing)
            run.killed = true;
        else
            Finish(run, i);
    }
    nextFrame.clear();
    endOfFrame.clear();
    timed.clear();
    killedInTimed = 0;
}

}  // namespace Engine
