#include "platform/sim/SimMainLoop.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Platform::Sim {

SimMainLoop::SimMainLoop() : self(std::make_shared<SimMainLoop*>(this)) {}

SimMainLoop::~SimMainLoop() {
    self.reset();
    if (runtime && Engine::Runtime::HasCurrent() && &Engine::Runtime::Current() == runtime) {
        runtime->RemovePhaseHook(hookId);
    }
}

void SimMainLoop::Attach() {
    if (!Engine::Runtime::HasCurrent()) return;
    Engine::Runtime* current = &Engine::Runtime::Current();
    if (runtime == current) return;
    runtime = current;
    std::weak_ptr<SimMainLoop*> token = self;
    // expired() instead of lock(): single-threaded, and it keeps an idle frame cheap.
    hookId = runtime->AddPhaseHook(Engine::FramePhase::SdkExecutor, [token, loop = this] {
        if (!token.expired()) loop->Tick();
    });
}

double SimMainLoop::Now() {
    Attach();
    return runtime ? runtime->TimeExact() : 0.0;
}

void SimMainLoop::PostAfter(float seconds, std::function<void()> action) {
    Attach();
    int frame = runtime ? runtime->FrameCount() : 0;
    items.push_back({frame, Now() + seconds, std::move(action)});
    // A window that sleeps while idle must wake up for it.
    if (runtime) {
        if (seconds > 0)
            runtime->WakeAt(Now() + seconds);
        else
            runtime->RequestFrame();
    }
}

void SimMainLoop::SetTick(std::function<void()> tickFunction) {
    Attach();
    tick = std::move(tickFunction);
}

void SimMainLoop::Tick() {
    if (tick) {
        std::weak_ptr<SimMainLoop*> token = self;
        tick();
        if (token.expired()) return;
    }
    if (items.empty()) return;
    std::weak_ptr<SimMainLoop*> token = self;
    int frame = runtime->FrameCount();
    double now = runtime->TimeExact();
    // Take the due items out first: what they post waits for a later frame.
    std::vector<Item> due;
    std::vector<Item> later;
    for (auto& item : items) {
        if (item.frame < frame && item.dueTime <= now + 1e-9) {
            due.push_back(std::move(item));
        } else {
            later.push_back(std::move(item));
        }
    }
    items = std::move(later);
    for (auto& item : due) {
        if (token.expired()) return;
        try {
            item.action();
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        } catch (...) {
            Engine::Log::Exception("unknown exception in a simulated SDK callback");
        }
    }
}

}  // namespace Platform::Sim
