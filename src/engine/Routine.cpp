#include "engine/Routine.h"

#include <utility>

#include "engine/Log.h"
#include "engine/RoutineScheduler.h"

namespace Engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = std::exchange(o.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

bool Routine::Done() const {
    return !handle || handle.done();
}

namespace {
Routine RunAction(std::function<void()> action) {
    if (action) action();
    co_return;
}
}  // namespace

Routine Routine::FromAction(std::function<void()> action) {
    return RunAction(std::move(action));
}

bool Routine::Awaiter::await_ready() const noexcept {
    return !child || child.done();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    auto& p = child.promise();
    p.run = parent.promise().run;
    p.continuation = parent;
    if (p.run) p.run->current = child;
    return child;  // start the nested routine at once
}

void Routine::Awaiter::await_resume() {
    if (child && child.promise().exception)
        std::rethrow_exception(std::exchange(child.promise().exception, {}));
}

namespace Detail {

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.run) p.run->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void SetWait(Routine::Handle h, WaitKind kind, float seconds) {
    RoutineRun* run = h.promise().run;
    if (!run || !run->scheduler) {
        Log::Error("A routine waited outside the routine scheduler; it will not resume");
        return;
    }
    run->current = h;
    run->scheduler->NoteWait(*run, kind, seconds);
}

}  // namespace Detail

}  // namespace Engine
