#pragma once
// Where text (or laid-out children) sits inside its rectangle.
#include <optional>
#include <string_view>

namespace Engine::UI {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// 0 left / 0.5 centre / 1 right.
float HorizontalFraction(TextAnchor a);
// 0 top / 0.5 middle / 1 bottom (measured downwards, as lines are stacked).
float VerticalFraction(TextAnchor a);

const char* ToString(TextAnchor a);
std::optional<TextAnchor> ParseTextAnchor(std::string_view name);

}  // namespace Engine::UI
