#pragma once
// Handle to a running value tween. Copyable; a default-constructed handle is empty, and Kill on an
// empty, finished or killed handle is harmless. The tween writes through a reference, so whoever
// owns the value kills the tween before the value dies (a component does it in OnDisable).
#include <functional>
#include <memory>

#include "engine/ui/Ease.h"

namespace Engine::UI {

struct TweenState {
    std::function<void(float)> apply;  // writes the eased value
    float from = 0, to = 0;
    float duration = 0, elapsed = 0;
    Ease ease = Ease::Linear;
    int loops = 1;  // -1 forever
    bool yoyo = false;
    bool forward = true;
    bool active = true;
    std::function<void()> onComplete;
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> state) : state(std::move(state)) {}

    // Stops at once; complete = jump to the end value first (and run the completion callback).
    void Kill(bool complete = false);
    bool IsActive() const { return state && state->active; }
    explicit operator bool() const { return state != nullptr; }

    // Repeat: loops = -1 forever; yoyo runs every other loop backwards.
    TweenHandle& SetLoops(int loops, bool yoyo = false);
    TweenHandle& OnComplete(std::function<void()> callback);

private:
    std::shared_ptr<TweenState> state;
};

}  // namespace Engine::UI
