#include "engine/ui/TextAnchor.h"

namespace Engine::UI {

namespace {
constexpr const char* kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
}

float HorizontalFraction(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
float VerticalFraction(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

const char* ToString(TextAnchor a) { return kNames[static_cast<int>(a)]; }

std::optional<TextAnchor> ParseTextAnchor(std::string_view name) {
    for (int i = 0; i < 9; ++i)
        if (name == kNames[i]) return static_cast<TextAnchor>(i);
    return std::nullopt;
}

}  // namespace Engine::UI
