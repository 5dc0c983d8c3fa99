#pragma once
// Overlap tests on rect transforms in world space (strict: touching edges do not overlap).
namespace Engine::UI {
class RectTransform;
}

namespace Vantor::UI::Utils {

class UIOverlaps {
public:
    UIOverlaps() = delete;

    // Whether the rect of rectTransform2 overlaps the rect of rectTransform1.
    static bool Overlaps(const Engine::UI::RectTransform* rectTransform1,
                         const Engine::UI::RectTransform* rectTransform2);
    // Whether the rect of rectTransform1 lies strictly inside the rect of rectTransform2.
    static bool OverlapsFully(const Engine::UI::RectTransform* rectTransform1,
                              const Engine::UI::RectTransform* rectTransform2);
};

}  // namespace Vantor::UI::Utils
