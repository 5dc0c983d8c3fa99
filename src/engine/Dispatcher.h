#pragma once
// The main-thread dispatcher: the one structure other threads may touch. Items are run at the
// frame's dispatcher step; items queued while the queue drains wait for the next frame.
#include <functional>
#include <mutex>
#include <variant>
#include <vector>

#include "engine/Routine.h"

namespace Engine {

class RoutineScheduler;

// Wakes a main loop that sleeps while nothing happens (the window's). Any thread may call it;
// workers call it when their result is ready for the main thread.
void SetMainLoopWaker(std::function<void()> waker);
void WakeMainLoop();

class MainThreadDispatcher {
public:
    explicit MainThreadDispatcher(RoutineScheduler* scheduler = nullptr);
    ~MainThreadDispatcher();
    MainThreadDispatcher(const MainThreadDispatcher&) = delete;
    MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

    void Enqueue(std::function<void()> action);
    void Enqueue(Routine routine);  // started at the dispatcher step; first step runs at once

    // Runs what was queued before this call (the frame loop calls it once per frame).
    void Drain();
    size_t Pending() const;
    void Clear();  // drops what is queued, unrun

private:
    using Item = std::variant<std::function<void()>, Routine>;
    mutable std::mutex mutex;
    std::vector<Item> queue;
    RoutineScheduler* scheduler;
};

}  // namespace Engine
