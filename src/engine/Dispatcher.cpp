#include "engine/Dispatcher.h"

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Engine {

namespace {
std::mutex wakerMutex;
std::function<void()> waker;
}  // namespace

void SetMainLoopWaker(std::function<void()> w) {
    std::lock_guard lock(wakerMutex);
    waker = std::move(w);
}

void WakeMainLoop() {
    std::lock_guard lock(wakerMutex);
    if (waker) waker();
}

MainThreadDispatcher::MainThreadDispatcher(RoutineScheduler* scheduler) : scheduler(scheduler) {}

MainThreadDispatcher::~MainThreadDispatcher() = default;

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    {
        std::lock_guard lock(mutex);
        queue.emplace_back(std::move(action));
    }
    WakeMainLoop();
}

void MainThreadDispatcher::Enqueue(Routine routine) {
    if (!routine.Valid()) return;
    {
        std::lock_guard lock(mutex);
        queue.emplace_back(std::move(routine));
    }
    WakeMainLoop();
}

size_t MainThreadDispatcher::Pending() const {
    std::lock_guard lock(mutex);
    return queue.size();
}

void MainThreadDispatcher::Clear() {
    std::vector<Item> items;
    std::lock_guard lock(mutex);
    items.swap(queue);
}

void MainThreadDispatcher::Drain() {
    std::vector<Item> items;
    {
        std::lock_guard lock(mutex);
        items.swap(queue);
    }
    for (auto& item : items) {
        if (auto* action = std::get_if<std::function<void()>>(&item)) {
            try {
                (*action)();
            } catch (...) {
                Detail::LogException(std::current_exception());
            }
        } else {
            RoutineScheduler* s = scheduler;
            if (!s && Runtime::HasCurrent()) s = &Runtime::Current().Scheduler();
            if (s) s->Start(std::move(std::get<Routine>(item)), true);
        }
    }
}

}  // namespace Engine
