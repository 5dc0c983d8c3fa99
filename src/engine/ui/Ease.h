#pragma once
// Easing curves for tweens: map linear progress t in [0, 1] to eased progress.
namespace Engine::UI {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine };

float Evaluate(Ease ease, float t);

}  // namespace Engine::UI
