#pragma once
// Value tweens on the runtime's frame loop (advanced by TweenRunner in the input step, with scaled
// delta time, so headless runs settle in frames, not wall time).
#include <functional>

#include "engine/ui/Ease.h"
#include "engine/ui/TweenHandle.h"

namespace Engine::UI {

class Tween {
public:
    // Animates `value` from its current value to `target`. seconds <= 0 sets it at once.
    static TweenHandle To(float& value, float target, float seconds, Ease ease = Ease::OutQuad);
    // Animates from `from` to `to`, handing each eased value to `apply`.
    static TweenHandle Value(float from, float to, float seconds, Ease ease,
                             std::function<void(float)> apply);
};

}  // namespace Engine::UI
