#include "platform/desktop/WorkerThreads.h"

#include "engine/Dispatcher.h"
#include "engine/Runtime.h"

namespace Platform::Desktop {

void WorkerThreads::Run(std::function<void()> work) {
    std::lock_guard lock(mutex);
    std::erase_if(threads, [](Piece& p) {
        if (!p.done->load()) return false;
        p.thread.join();  // it has ended, or ends right after setting `done`
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    threads.push_back({std::thread([work = std::move(work), done] {
                           work();
                           *done = true;
                       }),
                       done});
}

void WorkerThreads::WaitAll() {
    std::vector<Piece> running;
    {
        std::lock_guard lock(mutex);
        running.swap(threads);
    }
    for (auto& p : running) p.thread.join();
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
