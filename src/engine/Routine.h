#pragma once
// Routines: C++20 coroutines run on the main loop.
//
//   Engine::Routine FadeJob() {
//       co_await Engine::WaitSeconds(0.5f);   // scaled seconds
//       co_await Engine::NextFrame();         // the next frame's routine step
//       co_await Engine::EndOfFrame();        // the end of the current frame
//       co_await OtherRoutine();              // a nested routine, run to its end
//   }
//
// Write routines as member functions or free functions taking their inputs as parameters
// (copied into the frame). A capturing lambda's captures die with the lambda object, before the
// routine resumes: `[this]() -> Routine {...}()` dangles.
//
// A Routine is a move-only handle that owns the coroutine frame until it is started. Creating
// one runs nothing. The scheduler (RoutineScheduler.h) runs started routines; the promise only
// records what the routine waits for.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>

namespace Engine {

namespace Detail {
struct RoutineRun;
struct RoutinePromise;
}  // namespace Detail

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame };

class Routine {
public:
    using promise_type = Detail::RoutinePromise;
    using Handle = std::coroutine_handle<Detail::RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    // A routine is one run of a coroutine: it cannot be copied, move it (std::move) instead.
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // One-step routine that calls `action` when it runs.
    static Routine FromAction(std::function<void()> action);

    bool Valid() const { return static_cast<bool>(handle); }
    explicit operator bool() const { return Valid(); }
    bool Done() const;

    // Hands the frame over (the scheduler owns it afterwards).
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

    // Awaiting a routine runs it nested, to its end; its exception reaches the awaiting routine.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept;
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    Awaiter operator co_await() && { return Awaiter{handle}; }
    Awaiter operator co_await() & { return Awaiter{handle}; }

private:
    Handle handle;
};

namespace Detail {

struct RoutinePromise {
    RoutineRun* run = nullptr;                           // the top-level run this frame belongs to
    std::coroutine_handle<RoutinePromise> continuation;  // awaiting parent, if nested
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Routine::Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
};

// Marks the run as waiting; used by the wait awaiters below.
void SetWait(Routine::Handle h, WaitKind kind, float seconds);

}  // namespace Detail

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::SetWait(h, WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::SetWait(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::SetWait(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

}  // namespace Engine
