#pragma once
// The motion of a scroll view's content on one axis, in canvas units: the rubber band while a
// finger drags it past an edge, then, once let go, inertia that slows down and a soft spring
// back onto the edge. Offsets run from 0 to `range` (how far the content can move).
namespace Engine::UI::ScrollPhysics {

constexpr float kDecelerationRate = 0.135f;  // share of the speed left after one second
constexpr float kElasticity = 0.1f;          // spring time back onto an edge, seconds
constexpr float kStopSpeed = 8;              // slower than this (units a second) is at rest
constexpr float kMaxSpeed = 12000;           // a flick never throws faster than this

// How far the content shows past its edge when the finger is `overshoot` past it, in a view
// `viewSize` long: about the finger's way at first, never as far as the view itself.
float RubberBand(float overshoot, float viewSize);

struct Axis {
    float offset = 0;
    float velocity = 0;  // units a second
};

// One frame of free motion (no finger on it). False once the axis rests inside [0, range].
bool Step(Axis& axis, float range, float dt);

// The finger's speed, smoothed over the last frames, from `moved` units this frame.
float TrackVelocity(float velocity, float moved, float dt);

}  // namespace Engine::UI::ScrollPhysics
