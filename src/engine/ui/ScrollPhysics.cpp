#include "engine/ui/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI::ScrollPhysics {

float RubberBand(float overshoot, float viewSize) {
    if (viewSize <= 0) return 0;
    float d = std::abs(overshoot);
    float shown = (1 - 1 / (d * 0.55f / viewSize + 1)) * viewSize;
    return std::copysign(shown, overshoot);
}

bool Step(Axis& a, float range, float dt) {
    if (dt <= 0) return a.velocity != 0 || a.offset < 0 || a.offset > range;
    range = std::max(0.f, range);
    float edge = std::clamp(a.offset, 0.f, range);
    if (a.offset != edge) {
        // A critically damped spring onto the edge: it eases in without swinging past it.
        float omega = 2 / kElasticity, x = omega * dt;
        float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = a.offset - edge;
        float temp = (a.velocity + omega * change) * dt;
        a.velocity = (a.velocity - omega * temp) * decay;
        float next = edge + (change + temp) * decay;
        // Never across the edge it is returning to.
        if ((change > 0) != (next - edge > 0)) next = edge;
        a.offset = next;
        if (std::abs(a.offset - edge) < 0.5f) {
            a.offset = edge;
            a.velocity = 0;
            return false;
        }
        return true;
    }
    if (a.velocity == 0) return false;
    a.velocity *= std::pow(kDecelerationRate, dt);
    a.offset += a.velocity * dt;
    if (std::abs(a.velocity) < kStopSpeed) {
        a.velocity = 0;
        a.offset = std::clamp(a.offset, 0.f, range);
        return false;
    }
    return true;
}

float TrackVelocity(float velocity, float moved, float dt) {
    if (dt <= 0) return velocity;
    float now = std::clamp(moved / dt, -kMaxSpeed, kMaxSpeed);
    return velocity + (now - velocity) * std::min(1.f, dt * 10);
}

}  // namespace Engine::UI::ScrollPhysics
