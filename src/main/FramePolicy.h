#pragma once
// When the window's loop runs frames, presents pictures and sleeps. A full redraw costs a core or
// two at 60 fps, so an unchanged screen is never drawn again and a still one runs no frames:
//   Idle       nothing moves: sleep until input, a worker's result or the next timed wake.
//   Drawing    something changed (input, layout): frames run for a short settle time, so work
//              spread over a few frames finishes; a picture only when the layout changed.
//   Animating  a tween runs or something asked for the next frame: a picture every frame, and
//              one after it stops, for its last value.
//   Dragging   the pointer is held: frames run at the display's rate, pictures only on change.
// No SDL here: the loop reports what each frame did and the policy answers.
#include <cstdint>

namespace Vantor::Host {

enum class FrameState { Idle, Drawing, Animating, Dragging };
const char* FrameStateName(FrameState state);

class FramePolicy {
public:
    static constexpr uint32_t kFrameMilliseconds = 16;
    static constexpr uint32_t kSettleMilliseconds = 300;

    // What a frame did, before its picture.
    struct Frame {
        bool input = false;      // events were handled this turn
        bool animating = false;  // tweens running, or a frame asked for
        uint64_t layoutVersion = 0;
        bool drawable = true;  // past the frames before the first picture
    };
    // Whether this frame presents a picture.
    bool ShouldPresent(const Frame& frame);
    // After a present: whether drawing it asked for another (a widget easing while drawn).
    void Presented(bool askedForMore);

    // What happened over the whole turn, after the picture.
    struct Turn {
        bool input = false;
        bool pressed = false;
        bool presented = false;
        bool frameRequested = false;  // asked for the next frame
        bool workPending = false;     // results queued for the main thread
        bool layoutMoved = false;     // the frame itself changed the layout
        bool starting = false;        // the first frames of the app
    };
    // The state for the next turn, at `nowMs`.
    FrameState Settle(const Turn& turn, uint32_t nowMs);
    FrameState State() const { return state; }
    bool Busy() const { return state != FrameState::Idle; }
    // How long to wait before the next busy frame, to keep to the display's rate without vsync.
    uint32_t PaceDelay(uint32_t spentMs) const;
    // The display's refresh rate (0: unknown). Busy frames are paced to it, never faster than
    // kFrameMilliseconds apart.
    void SetDisplayRate(int hertz);
    // While only a small part of the picture moves by itself and each picture costs a whole
    // redraw, busy frames come at half the rate.
    void SetSmallAnimation(bool small) { halfRate = small; }

    // How long an idle loop sleeps for the earliest timed wake (scaled time `wakeAt`, runtime
    // time `now`, `sinceFrameMs` of real time gone since it): -1 until input, when there is no
    // wake or time stands still.
    static int WakeTimeout(bool hasWake, double wakeAt, double now, double timeScale,
                           uint32_t sinceFrameMs);

private:
    uint32_t frameMs = kFrameMilliseconds;
    bool halfRate = false;
    FrameState state = FrameState::Drawing;
    bool drawnOnce = false;
    uint64_t drawnVersion = 0;
    bool wasAnimating = false;
    bool drawAsked = false;
    bool presentedOnce = false;
    bool activitySeen = false;
    uint32_t lastActivity = 0;
};

}  // namespace Vantor::Host
