/*
 * Builds the shared state of an animated float and hands it to the runner, returning a handle on
 * that state.
 */
#include "engine/ui/Tween.h"

#include "engine/ui/TweenRunner.h"

namespace Engine::UI {

TweenHandle Tween::To(float& value, float target, float seconds, Ease ease) {
    // The address is kept, so the variable must outlive the tween.
    float* p = &value;
    return Value(value, target, seconds, ease, [p](float v) { *p = v; });
}

TweenHandle Tween::Value(float from, float to, float seconds, Ease ease,
                         std::function<void(float)> apply) {
    auto state = std::make_shared<TweenState>();
    state->apply = std::move(apply);
    state->from = from;
    state->to = to;
    state->duration = seconds;
    state->ease = ease;
    // With no duration the end value is applied before the call returns, and the runner is not
    // involved.
    if (seconds <= 0) {
        if (state->apply) state->apply(to);
        state->active = false;
        return TweenHandle(state);
    }
    TweenRunner::Current().Add(state);
    return TweenHandle(state);
}

}  // namespace Engine::UI
