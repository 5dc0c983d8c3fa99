#pragma once
// Image: a sprite (or, without one, a plain rectangle of `color`) filling the rect.
// Simple stretches the sprite's rect (or fits it, keeping its aspect, with preserveAspect);
// Sliced keeps the border's pixels unscaled (scaled by the canvas only) and stretches the middle.
// The sprite is tinted by `color`. With fillScreen it is drawn over the whole canvas whatever its
// rect (taps still follow the rect): a screen's backdrop that reaches past the safe area at the
// canvas's own scale, so it meets the canvas backdrop without a seam.
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {

class Image : public Graphic {
public:
    enum ImageType { Simple, Sliced };

    const Sprite* sprite = nullptr;
    ImageType type = Simple;  // authored as "imageType"
    bool preserveAspect = false;
    float rotation = 0;  // degrees clockwise about the centre; drawn only, never laid out
    bool fillScreen = false;

    void Fields(FieldVisitor& v) override;

    const Sprite* GetSprite() const { return sprite; }
    void SetSprite(const Sprite* s);  // null = plain colour
    // Where the sprite is drawn (canvas units): the rect, or the aspect-fitted part of it (the
    // whole canvas with fillScreen).
    Rect DrawRect() const;
};

}  // namespace Engine::UI
