/*
 * Turns an anchor's grid index into fractions by the remainder and quotient of 3, and binds an
 * anchor to a field visitor.
 */
#include "engine/ui/TextAnchor.h"

#include "engine/Fields.h"

namespace Engine::UI {

namespace {
constexpr EnumName kAnchors[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                 {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                 {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
}

float HorizontalFraction(TextAnchor a) {
    return (static_cast<int>(a) % 3) * 0.5f;
}
float VerticalFraction(TextAnchor a) {
    return (static_cast<int>(a) / 3) * 0.5f;
}

void AnchorField(FieldVisitor& v, const char* name, TextAnchor& anchor) {
    // The visitor works on an int copy, so a number outside 0..8 is dropped before it reaches the
    // enum.
    int a = static_cast<int>(anchor);
    v.EnumField(name, a, kAnchors);
    if (a >= 0 && a < 9) anchor = static_cast<TextAnchor>(a);
}

}  // namespace Engine::UI
