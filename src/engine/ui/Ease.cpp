#include "engine/ui/Ease.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(t * 3.14159265f);
    }
    return t;
}

}  // namespace Engine::UI
