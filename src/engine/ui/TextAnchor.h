#pragma once
// Where text (or laid-out children) sits inside its rectangle.
namespace Engine {
class FieldVisitor;
}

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

// Binds an anchor authored by name ("MiddleCenter"); an unknown value keeps the current one.
void AnchorField(FieldVisitor& v, const char* name, TextAnchor& anchor);

}  // namespace Engine::UI
