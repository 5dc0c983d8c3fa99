#include "engine/ui/TweenHandle.h"

namespace Engine::UI {

void TweenHandle::Kill(bool complete) {
    if (!state || !state->active) return;
    state->active = false;
    if (complete) {
        if (state->apply) state->apply(state->to);
        if (auto cb = std::move(state->onComplete)) cb();
    }
    state->onComplete = nullptr;
}

TweenHandle& TweenHandle::SetLoops(int loops, bool yoyo) {
    if (state) {
        state->loops = loops == 0 ? 1 : loops;
        state->yoyo = yoyo;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (state) state->onComplete = std::move(callback);
    return *this;
}

}  // namespace Engine::UI
