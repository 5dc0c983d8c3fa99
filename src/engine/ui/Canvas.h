#pragma once
// Canvas: the root of a UI tree. The reference canvas is 1080 x 1920 units; it is scaled uniformly
// to fit the screen (the smaller of the two scales), so the reference always fits and the canvas
// grows along the other axis. This is the one place converting between screen pixels (y down,
// top-left origin) and canvas units (y up, bottom-left origin).
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine::UI {

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    void OnCreate() override;

    // Screen pixels per canvas unit.
    static float Scale();
    // Canvas size in units (at least the reference size on one axis).
    static Vec2 Size();
    static Vec2 ScreenToCanvas(Vec2 px);
    static Vec2 CanvasToScreen(Vec2 canvas);
    // A canvas rect as a screen-pixel rect (x, y = top-left, y down).
    static Rect CanvasToScreenRect(const Rect& canvas);
};

}  // namespace Engine::UI
