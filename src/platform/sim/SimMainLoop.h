#pragma once
// The simulated SDKs' main loop: actions posted now run at the runtime's SdkExecutor step of a
// LATER frame, optionally not before some seconds of scaled time have passed. It attaches to the
// live runtime on first use and detaches when destroyed; work posted to a destroyed loop is
// dropped. Main thread only.
#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Platform::Sim {

class SimMainLoop {
public:
    SimMainLoop();
    ~SimMainLoop();
    SimMainLoop(const SimMainLoop&) = delete;
    SimMainLoop& operator=(const SimMainLoop&) = delete;

    void Post(std::function<void()> action) { PostAfter(0, std::move(action)); }
    void PostAfter(float seconds, std::function<void()> action);
    // Called once per frame at the SdkExecutor step, before the posted work of that frame.
    void SetTick(std::function<void()> tick);
    // Scaled seconds since the runtime started (0 without a runtime).
    double Now();
    size_t Pending() const { return items.size(); }

private:
    struct Item {
        int frame;  // posted in this frame: runs in a later one
        double dueTime;
        std::function<void()> action;
    };
    void Attach();
    void Tick();

    Engine::Runtime* runtime = nullptr;
    int hookId = -1;
    std::vector<Item> items;
    std::function<void()> tick;
    std::shared_ptr<SimMainLoop*> self;
};

}  // namespace Platform::Sim
