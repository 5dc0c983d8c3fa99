#pragma once
// Screen metrics in pixels.
#include "engine/Math.h"

namespace Platform {

class IScreen {
public:
    virtual ~IScreen() = default;
    virtual int Width() = 0;
    virtual int Height() = 0;
    virtual Engine::Rect SafeArea() = 0;  // pixels, y up from the bottom
};

}  // namespace Platform
