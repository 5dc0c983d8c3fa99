#include "engine/ui/TweenRunner.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"

namespace Engine::UI {

namespace {
std::unique_ptr<TweenRunner> current;
const int resetCurrent = ProcessStatics::Register([] { current.reset(); });
}  // namespace

TweenRunner& TweenRunner::Current() {
    if (!current) {
        current = std::make_unique<TweenRunner>();
        if (Runtime::HasCurrent()) {
            Runtime& rt = Runtime::Current();
            TweenRunner* self = current.get();
            current->hookId =
                rt.AddPhaseHook(FramePhase::Input, [self, &rt] { self->Advance(rt.DeltaTime()); });
        }
    }
    return *current;
}

void TweenRunner::Add(std::shared_ptr<TweenState> state) {
    tweens.push_back(std::move(state));
}

void TweenRunner::Advance(float deltaTime) {
    // Tweens added by a completion callback start advancing next frame.
    size_t count = tweens.size();
    if (count > 0 && Runtime::HasCurrent()) Runtime::Current().RequestFrame();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> s = tweens[i];
        if (!s->active) continue;
        s->elapsed += deltaTime;
        bool loopDone = s->elapsed >= s->duration;
        float t = loopDone ? 1.f : s->elapsed / s->duration;
        float eased = Evaluate(s->ease, s->forward ? t : 1 - t);
        try {
            if (s->apply) s->apply(s->from + (s->to - s->from) * eased);
            if (!loopDone) continue;
            if (s->loops < 0 || --s->loops > 0) {
                s->elapsed = 0;
                if (s->yoyo) s->forward = !s->forward;
                continue;
            }
            s->active = false;
            if (auto cb = std::move(s->onComplete)) cb();
        } catch (const std::exception& e) {
            s->active = false;
            Log::Exception(e);
        }
    }
    tweens.erase(
        std::remove_if(tweens.begin(), tweens.end(), [](const auto& s) { return !s->active; }),
        tweens.end());
}

size_t TweenRunner::ActiveCount() const {
    return std::count_if(tweens.begin(), tweens.end(), [](const auto& s) { return s->active; });
}

}  // namespace Engine::UI
