#pragma once
// Where text (or laid-out children) sits inside its rectangle.
namespace Engine {
class FieldVisitor;
}

namespace Engine::UI {

// clang-format off
// A 3x3 grid: row = index / 3 (upper, middle, lower), column = index % 3 (left, centre, right).
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
// clang-format on

// 0 left / 0.5 centre / 1 right.
float HorizontalFraction(TextAnchor a);
// 0 top / 0.5 middle / 1 bottom (measured downwards, as lines are stacked).
float VerticalFraction(TextAnchor a);

// Binds an anchor authored by name ("MiddleCenter"); an unknown value keeps the current one.
void AnchorField(FieldVisitor& v, const char* name, TextAnchor& anchor);

}  // namespace Engine::UI
