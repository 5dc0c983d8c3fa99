#include "platform/desktop/WorkerThreads.h"

#include "engine/Dispatcher.h"
#include "engine/Runtime.h"

namespace Platform::Desktop {

void WorkerThreads::Run(std::function<void()> work) {
    std::lock_guard lock(mutex);
    threads.emplace_back(std::move(work));
}

void WorkerThreads::WaitAll() {
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex);
        running.swap(threads);
    }
    for (auto& t : running) t.join();
}

MainThreadPoster::MainThreadPoster(std::weak_ptr<bool> owner_) : owner(std::move(owner_)) {
    if (Engine::Runtime::HasCurrent()) dispatcher = &Engine::Runtime::Current().Dispatcher();
}

void MainThreadPoster::Post(std::function<void()> action) const {
    auto guarded = [weak = owner, action = std::move(action)] {
        auto alive = weak.lock();
        if (alive && *alive) action();
    };
    if (dispatcher)
        dispatcher->Enqueue(std::move(guarded));
    else
        guarded();
}

}  // namespace Platform::Desktop
