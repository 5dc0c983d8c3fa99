#include "main/FramePolicy.h"

#include <algorithm>
#include <cmath>

namespace Vantor::Host {

const char* FrameStateName(FrameState state) {
    switch (state) {
        case FrameState::Idle:
            return "idle";
        case FrameState::Drawing:
            return "drawing";
        case FrameState::Animating:
            return "animating";
        case FrameState::Dragging:
            return "dragging";
    }
    return "?";
}

// Setters, text changes and (de)activation bump the layout's counter; tweens may write fields
// directly, so they redraw while they run and once after, for their last value.
bool FramePolicy::ShouldPresent(const Frame& frame) {
    if (!frame.drawable) return false;
    bool animating = frame.animating || drawAsked;
    bool changed = !drawnOnce || frame.input || frame.layoutVersion != drawnVersion;
    bool present = changed || animating || wasAnimating;
    if (present) {
        drawnOnce = true;
        drawnVersion = frame.layoutVersion;
    }
    drawAsked = false;
    wasAnimating = animating;
    return present;
}

void FramePolicy::Presented(bool askedForMore) {
    drawAsked = askedForMore;
    presentedOnce = true;
}

FrameState FramePolicy::Settle(const Turn& turn, uint32_t nowMs) {
    bool asked = turn.frameRequested || drawAsked;
    if (!activitySeen || turn.input || turn.presented || asked || turn.workPending ||
        turn.layoutMoved || turn.starting) {
        lastActivity = nowMs;
        activitySeen = true;
    }
    if (turn.pressed)
        state = FrameState::Dragging;
    else if (asked || wasAnimating)
        state = FrameState::Animating;
    else if (nowMs - lastActivity < kSettleMilliseconds)
        state = FrameState::Drawing;
    else
        state = FrameState::Idle;
    return state;
}

uint32_t FramePolicy::PaceDelay(uint32_t spentMs) const {
    // Not before the first picture, which would only show later.
    // Held or settling after input, the display's rate; only an animation alone goes slower.
    uint32_t period = halfRate && state == FrameState::Animating ? 2 * frameMs : frameMs;
    if (!Busy() || !presentedOnce || spentMs >= period) return 0;
    return period - spentMs;
}

void FramePolicy::SetDisplayRate(int hertz) {
    frameMs = kFrameMilliseconds;
    if (hertz > 0) frameMs = std::max(kFrameMilliseconds, uint32_t((1000 + hertz - 1) / hertz));
}

int FramePolicy::WakeTimeout(bool hasWake, double wakeAt, double now, double timeScale,
                             uint32_t sinceFrameMs) {
    if (!hasWake || timeScale <= 0) return -1;
    double seconds = (wakeAt - now) / timeScale - double(sinceFrameMs) / 1000.0;
    return std::max(0, int(std::ceil(seconds * 1000)));
}

}  // namespace Vantor::Host
