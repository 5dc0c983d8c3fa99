#pragma once
// Work that must not hold the main loop (copies, unpacks, starting programs), each piece on a
// thread of its own. The owner's destructor waits for every piece, so none outlives what it
// reports to; pieces that have ended are joined as new ones start, so a long run keeps none. Results go back to the main thread through MainThreadPoster.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {
class MainThreadDispatcher;
}

namespace Platform::Desktop {

class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads() { WaitAll(); }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void Run(std::function<void()> work);
    // Waits until every piece started so far has finished.
    void WaitAll();

private:
    struct Piece {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex;
    std::vector<Piece> threads;
};

// Made on the main thread; Post runs an action there at the next frame (or at once when no app
// runs), and never once `owner` is gone.
class MainThreadPoster {
public:
    explicit MainThreadPoster(std::weak_ptr<bool> owner);
    void Post(std::function<void()> action) const;

private:
    Engine::MainThreadDispatcher* dispatcher = nullptr;
    std::weak_ptr<bool> owner;
};

}  // namespace Platform::Desktop
