// The window loop's idle and redraw policy, driven frame by frame on a made-up clock: what it
// presents, when it sleeps, and how long a sleep lasts before a timed routine is due.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "main/FramePolicy.h"

using Vantor::Host::FramePolicy;
using Vantor::Host::FrameState;

namespace {

// One turn of the loop as the window runs it: the frame, maybe its picture, then the pace.
struct Loop {
    FramePolicy policy;
    uint32_t now = 1000;
    uint64_t version = 1;
    int presents = 0;

    struct Turn {
        bool input = false, pressed = false, animating = false, changed = false;
        bool asksWhileDrawn = false;  // drawing the picture asks for another
    };
    FrameState Run(const Turn& t) {
        if (t.changed) ++version;
        FramePolicy::Frame frame{t.input, t.animating, version, true};
        bool presented = policy.ShouldPresent(frame);
        if (presented) {
            ++presents;
            policy.Presented(t.asksWhileDrawn);
        }
        FramePolicy::Turn turn;
        turn.input = t.input;
        turn.pressed = t.pressed;
        turn.presented = presented;
        turn.frameRequested = t.animating;
        turn.layoutMoved = t.changed;
        FrameState state = policy.Settle(turn, now);
        now += FramePolicy::kFrameMilliseconds;
        return state;
    }
    // Frames with nothing happening until the loop would sleep; how many presents they made.
    int UntilIdle() {
        int before = presents;
        for (int i = 0; i < 100 && policy.Busy(); ++i) Run({});
        EXPECT_FALSE(policy.Busy()) << "still " << Vantor::Host::FrameStateName(policy.State());
        return presents - before;
    }
};

TEST(FramePolicy, PresentsOnlyWhileSomethingChanges) {
    Loop loop;
    loop.Run({});
    EXPECT_EQ(loop.presents, 1) << "the first picture";
    EXPECT_EQ(loop.UntilIdle(), 0) << "nothing changed: no present while settling or idle";
    EXPECT_EQ(loop.policy.State(), FrameState::Idle);

    // Each change is one picture, then the loop settles and sleeps again.
    struct Case {
        const char* what;
        Loop::Turn turn;
        int presents;
    };
    for (const Case& c :
         {Case{"input", {.input = true}, 1}, Case{"layout", {.changed = true}, 1},
          Case{"drawing asks for more", {.input = true, .asksWhileDrawn = true}, 3}}) {
        SCOPED_TRACE(c.what);
        int before = loop.presents;
        EXPECT_NE(loop.Run(c.turn), FrameState::Idle);
        loop.UntilIdle();
        EXPECT_EQ(loop.presents - before, c.presents);
    }
}

TEST(FramePolicy, AnimationsPresentEveryFrameAndOnceAfter) {
    Loop loop;
    loop.Run({});
    loop.UntilIdle();
    int before = loop.presents;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(loop.Run({.animating = true}), FrameState::Animating);
    EXPECT_EQ(loop.presents - before, 10);
    EXPECT_EQ(loop.Run({}), FrameState::Drawing) << "the last value is drawn, then it settles";
    EXPECT_EQ(loop.presents - before, 11);
    EXPECT_EQ(loop.UntilIdle(), 0);
}

TEST(FramePolicy, SettlesBeforeSleepingAndNeverSleepsWhileHeld) {
    Loop loop;
    loop.Run({.input = true});
    uint32_t changedAt = loop.now - FramePolicy::kFrameMilliseconds;
    while (loop.now - changedAt < FramePolicy::kSettleMilliseconds)
        EXPECT_EQ(loop.Run({}), FrameState::Drawing);
    EXPECT_EQ(loop.Run({}), FrameState::Idle);

    // A held pointer keeps frames running long past the settle time, drawing only on a move.
    int before = loop.presents;
    loop.Run({.input = true, .pressed = true});
    for (int i = 0; i < 60; ++i) EXPECT_EQ(loop.Run({.pressed = true}), FrameState::Dragging);
    loop.Run({.input = true, .pressed = true, .changed = true});
    EXPECT_EQ(loop.presents - before, 2);
    loop.Run({.input = true});  // released
    EXPECT_EQ(loop.UntilIdle(), 0);
}

TEST(FramePolicy, PacesBusyFramesOnlyAfterTheFirstPicture) {
    FramePolicy policy;
    EXPECT_EQ(policy.PaceDelay(2), 0u) << "the first picture is not held back";
    policy.ShouldPresent({.input = true});
    policy.Presented(false);
    policy.Settle({.presented = true}, 0);
    EXPECT_EQ(policy.PaceDelay(2), FramePolicy::kFrameMilliseconds - 2);
    EXPECT_EQ(policy.PaceDelay(40), 0u);
    // A slower display is kept to; a faster one or an unknown rate keeps the 60 fps cap.
    for (auto [hertz, period] : {std::pair{30, 34u}, {50, 20u}, {144, 16u}, {0, 16u}}) {
        policy.SetDisplayRate(hertz);
        EXPECT_EQ(policy.PaceDelay(2), period - 2) << hertz << " Hz";
    }
    // A small animation alone runs at half the rate; input keeps the full one.
    policy.SetSmallAnimation(true);
    EXPECT_EQ(policy.PaceDelay(2), FramePolicy::kFrameMilliseconds - 2) << "settling";
    policy.Settle({.presented = true, .frameRequested = true}, 10);
    EXPECT_EQ(policy.State(), FrameState::Animating);
    EXPECT_EQ(policy.PaceDelay(2), 2 * FramePolicy::kFrameMilliseconds - 2);
    policy.SetSmallAnimation(false);
    EXPECT_EQ(policy.PaceDelay(2), FramePolicy::kFrameMilliseconds - 2);
}

TEST(FramePolicy, IdleSleepLastsUntilTheNextTimedWake) {
    struct Case {
        const char* what;
        bool hasWake;
        double at, now, scale;
        uint32_t sinceFrame;
        int timeout;
    };
    for (const Case& c : {
             Case{"no wake: until input", false, 0, 0, 1, 0, -1},
             Case{"in a second", true, 11, 10, 1, 0, 1000},
             Case{"real time since the frame counts", true, 11, 10, 1, 250, 750},
             Case{"time runs twice as fast", true, 11, 10, 2, 0, 500},
             Case{"time stands still", true, 11, 10, 0, 0, -1},
             Case{"already due", true, 9, 10, 1, 0, 0},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FramePolicy::WakeTimeout(c.hasWake, c.at, c.now, c.scale, c.sinceFrame),
                  c.timeout);
    }

    // A routine waiting on the runtime's clock is such a wake.
    Engine::Runtime runtime;
    auto* object = runtime.GetScene().CreateObject("Waiter");
    struct Waiter : Engine::Component {};
    auto* waiter = object->AddComponent<Waiter>();
    runtime.Start();
    bool done = false;
    waiter->StartRoutine([](bool& d) -> Engine::Routine {
        co_await Engine::WaitSeconds(2);
        d = true;
    }(done));
    runtime.RunFrame();
    double at = 0;
    ASSERT_TRUE(runtime.NextWake(at));
    int timeout = FramePolicy::WakeTimeout(true, at, runtime.TimeExact(), runtime.TimeScale(), 0);
    EXPECT_GT(timeout, 1900);
    EXPECT_LE(timeout, 2000);
    EXPECT_FALSE(done);
}

}  // namespace
