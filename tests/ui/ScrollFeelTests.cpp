// How scroll views feel under a finger: the rubber band past an edge, inertia after a flick, the
// soft spring back, and the scrollbar that shows while the content moves.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Motion.h"
#include "engine/ui/ScrollPhysics.h"
#include "engine/ui/ScrollRect.h"

namespace {

namespace Physics = Engine::UI::ScrollPhysics;
constexpr float kDt = 1.f / 60;

// Runs free motion until rest (or a time limit); the largest offset seen.
float RunToRest(Physics::Axis& a, float range, float* seconds = nullptr) {
    float peak = a.offset;
    int frames = 0;
    while (Physics::Step(a, range, kDt) && frames < 60 * 20) {
        peak = std::max(peak, a.offset);
        ++frames;
    }
    if (seconds) *seconds = float(frames) * kDt;
    return peak;
}

TEST(ScrollPhysics, RubberBandGivesLessTheFurtherItIsPulled) {
    const float view = 1000;
    EXPECT_EQ(Physics::RubberBand(0, view), 0);
    EXPECT_NEAR(Physics::RubberBand(10, view), 5.5f, 0.1f);  // about half the finger's way at first
    float previous = 0;
    for (float pull : {50.f, 200.f, 1000.f, 5000.f, 1e6f}) {
        SCOPED_TRACE(pull);
        float shown = Physics::RubberBand(pull, view);
        EXPECT_GT(shown, previous);
        EXPECT_LT(shown, pull);
        EXPECT_LT(shown, view);  // never as far as the view is long
        EXPECT_FLOAT_EQ(Physics::RubberBand(-pull, view), -shown);
        previous = shown;
    }
    EXPECT_EQ(Physics::RubberBand(100, 0), 0);
}

TEST(ScrollPhysics, AFlickSlowsDownByTheDecelerationRate) {
    Physics::Axis a{500, 3000};
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(Physics::Step(a, 1e6f, kDt));
    EXPECT_NEAR(a.velocity, 3000 * Physics::kDecelerationRate, 1);  // one second later
    float seconds = 0;
    RunToRest(a, 1e6f, &seconds);
    EXPECT_EQ(a.velocity, 0);
    // The whole glide: v0 / ln(1 / rate) for a smooth slow-down; frame steps lose a little.
    float glide = 3000 / std::log(1 / Physics::kDecelerationRate);
    EXPECT_NEAR(a.offset - 500, glide, glide * 0.025f);
    EXPECT_LT(seconds, 5);
}

TEST(ScrollPhysics, PastAnEdgeItSpringsBackWithoutSwingingThrough) {
    struct Case {
        float offset, velocity;
    } cases[] = {{1200, 0}, {1300, 0}, {-150, 0}, {-300, -800}, {1100, 2000}};
    const float range = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " at " + std::to_string(c.velocity));
        Physics::Axis a{c.offset, c.velocity};
        float edge = c.offset > range ? range : 0;
        float seconds = 0, last = a.offset;
        int frames = 0;
        while (Physics::Step(a, range, kDt) && frames++ < 600) {
            // Heading back, it never crosses the edge it returns to.
            if (edge == range) {
                EXPECT_GE(a.offset, range);
            } else {
                EXPECT_LE(a.offset, 0);
            }
            last = a.offset;
        }
        seconds = float(frames) * kDt;
        EXPECT_EQ(a.offset, edge);
        EXPECT_EQ(a.velocity, 0);
        EXPECT_LT(seconds, 1.f);
        (void)last;
    }
}

TEST(ScrollPhysics, AFlickIntoTheEdgeOvershootsSoftlyThenRests) {
    Physics::Axis a{900, 4000};
    float peak = RunToRest(a, 1000);
    EXPECT_GT(peak, 1000);        // it runs a little past the end...
    EXPECT_LT(peak, 1000 + 120);  // ...not far
    EXPECT_EQ(a.offset, 1000);
}

TEST(ScrollPhysics, TrackedVelocityFollowsTheFingerAndFadesWhenItStops) {
    float v = 0;
    for (int i = 0; i < 30; ++i) v = Physics::TrackVelocity(v, 20, kDt);  // 1200 units a second
    EXPECT_NEAR(v, 1200, 10);
    for (int i = 0; i < 30; ++i) v = Physics::TrackVelocity(v, 0, kDt);  // finger held still
    EXPECT_LT(std::abs(v), 1200 * 0.01f);
    v = 0;
    for (int i = 0; i < 60; ++i) v = Physics::TrackVelocity(v, 1e9f, kDt);  // a glitch
    EXPECT_NEAR(v, Physics::kMaxSpeed, 1);
}

class ScrollFeel : public UiTest::UiFixture {
protected:
    // A 400-unit view over 2000 units of content, at the top.
    void SetUp() override {
        auto* view = Panel("Scroll", nullptr, 0, 0, 400, 400);
        scroll = view->Object().AddComponent<Engine::UI::ScrollRect>();
        scroll->content = Box("Content", &view->Object(), 0, -1600, 400, 2000);
        Start();
        Frames(1);
    }
    // The finger moves `dy` canvas units up over `frames` frames (one move per frame).
    void Drag(float dy, int frames, bool release = true) {
        Events().QueuePointerDown(Px(200, 100));
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Events().QueuePointerMove(Px(200, 100 + dy * float(i) / float(frames)));
            Frames(1);
        }
        if (release) {
            Events().QueuePointerUp(Px(200, 100 + dy));
            Frames(1);
        }
    }
    Engine::UI::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollFeel, AFlickGlidesOnAfterTheFingerLiftsAndStopsInside) {
    Drag(300, 6);  // 300 units in a tenth of a second
    float atRelease = scroll->VerticalNormalizedPosition();
    EXPECT_TRUE(scroll->IsMoving());
    Frames(10);
    EXPECT_LT(scroll->VerticalNormalizedPosition(), atRelease);  // still going down the list
    Frames(600);
    EXPECT_FALSE(scroll->IsMoving());
    float at = scroll->VerticalNormalizedPosition();
    EXPECT_GE(at, 0.f);
    EXPECT_LT(at, atRelease);
}

TEST_F(ScrollFeel, ManyMovesInOneFrameScrollAsFarAsTheFingerWent) {
    Events().QueuePointerDown(Px(200, 100));
    Frames(1);
    for (int i = 1; i <= 10; ++i) Events().QueuePointerMove(Px(200, 100 + 20 * float(i)));
    Frames(1);
    EXPECT_NEAR(scroll->content->WorldRect().YMax(), 400 + 200, 0.01);
    Events().QueuePointerMove(Px(200, 250));
    Events().QueuePointerMove(Px(200, 150));
    Frames(1);
    EXPECT_NEAR(scroll->content->WorldRect().YMax(), 400 + 50, 0.01);
}

TEST_F(ScrollFeel, PullingPastTheTopStretchesThenSpringsBack) {
    float contentTop = scroll->content->WorldRect().YMax();
    Drag(-300, 10, false);  // finger down: the content is pulled below its top edge
    float pulled = contentTop - scroll->content->WorldRect().YMax();
    EXPECT_GT(pulled, 20);
    EXPECT_LT(pulled, 300);  // less than the finger's way
    Events().QueuePointerUp(Px(200, -200));
    Frames(60);
    EXPECT_FALSE(scroll->IsMoving());
    EXPECT_FLOAT_EQ(scroll->content->WorldRect().YMax(), contentTop);
}

TEST_F(ScrollFeel, ScrollbarShowsWhileMovingThenFadesAway) {
    Engine::Rect thumb;
    float alpha = 0;
    EXPECT_FALSE(scroll->Scrollbar(thumb, alpha));  // at rest: nothing drawn
    Events().QueueWheel(Px(200, 200), -2);
    Frames(1);
    ASSERT_TRUE(scroll->Scrollbar(thumb, alpha));
    EXPECT_EQ(alpha, 1);
    EXPECT_NEAR(thumb.height, (400 - 12) * 400.f / 2000.f, 1);  // the visible share
    EXPECT_LE(thumb.YMax(), 400);
    EXPECT_GE(thumb.y, 0);
    Frames(55);  // the wheel's ease, then 0.75 s: fading
    ASSERT_TRUE(scroll->Scrollbar(thumb, alpha));
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 1);
    Frames(30);
    EXPECT_FALSE(scroll->Scrollbar(thumb, alpha));
}

// One wheel notch eases the content over a few frames and lands exactly where the notch goes;
// notches that come while it eases add up. Reduced motion moves at once.
TEST_F(ScrollFeel, TheWheelEasesOverAFewFramesAndLandsExactly) {
    auto offset = [&] { return (1 - scroll->VerticalNormalizedPosition()) * 1600; };
    Events().QueueWheel(Px(200, 200), -1);
    Frames(1);
    float first = offset();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, scroll->scrollSensitivity * 0.8f);  // partway in the first frame
    EXPECT_TRUE(runtime->FrameRequested());
    Events().QueueWheel(Px(200, 200), -0.5f);  // a touchpad's fraction of a notch
    Frames(20);
    EXPECT_NEAR(offset(), scroll->scrollSensitivity * 1.5f, 0.01f);
    Frames(1);
    EXPECT_FALSE(scroll->IsMoving());

    Engine::UI::Motion::SetReduced(true);
    Events().QueueWheel(Px(200, 200), 1);
    Frames(1);
    EXPECT_NEAR(offset(), scroll->scrollSensitivity * 0.5f, 0.01f);
    Engine::UI::Motion::SetReduced(false);
}

// Dragging the thumb down shows what is further down (the content moves up, against the finger's
// way on the content), and the thumb's whole track spans the whole content.
TEST_F(ScrollFeel, DraggingTheScrollbarMovesTheContentTheThumbsWay) {
    Engine::Vec2 strip{396, 380};  // on the thumb, at the view's right edge, near the top
    Events().QueuePointerDown(Px(strip.x, strip.y));
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
        Events().QueuePointerMove(Px(strip.x, strip.y - 400.f * float(i) / 4));
        Frames(1);
    }
    Events().QueuePointerUp(Px(strip.x, strip.y - 400));
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.f);  // at the bottom, clamped
    EXPECT_FALSE(scroll->IsMoving());  // no glide after a thumb drag

    // The same drag on the content's middle pulls the content down: back to the top.
    Drag(-400, 4);
    Frames(120);
    EXPECT_GT(scroll->VerticalNormalizedPosition(), 0.2f);
}

// The window draws only when asked or when the layout changed: a finger held still, and a shown
// scrollbar before its fade begins, ask for nothing but a wake-up at the fade.
TEST_F(ScrollFeel, FramesAreAskedForOnlyWhileThePictureChanges) {
    Drag(100, 5, false);
    EXPECT_GT(scroll->Velocity().y, 0);
    Frames(2);  // the finger rests
    EXPECT_FALSE(runtime->FrameRequested());
    double wake = 0;
    ASSERT_TRUE(runtime->NextWake(wake));
    EXPECT_GT(wake, runtime->TimeExact());
    EXPECT_LE(wake, runtime->TimeExact() + 0.6);
    Frames(40);  // fading
    EXPECT_TRUE(runtime->FrameRequested());
    Frames(30);  // gone
    EXPECT_FALSE(runtime->FrameRequested());

    // Let go after a flick: the glide asks for every frame until it rests.
    Drag(300, 6);
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ASSERT_TRUE(scroll->IsMoving());
        EXPECT_TRUE(runtime->FrameRequested());
    }
}

}  // namespace
