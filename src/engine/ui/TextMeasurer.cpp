/*
 * Keeps the measurer that text layout asks for widths and steps through UTF-8 by code point.
 */
#include "engine/ui/TextMeasurer.h"

namespace Engine::UI {

namespace {
TextMeasurer* installed = nullptr;
}

TextMeasurer& TextMeasurer::Get() {
    static FixedAdvanceMeasurer fallback;
    return installed ? *installed : fallback;
}

void TextMeasurer::Set(TextMeasurer* measurer) {
    // Only the pointer is kept, so the measurer must stay alive until it is replaced.
    installed = measurer;
}

float FixedAdvanceMeasurer::Width(std::string_view utf8, float size, bool bold) {
    // With advance 0.5, four code points at size 20 give 40, or 44 in bold.
    return Utf8Length(utf8) * advance * size * (bold ? 1.1f : 1.f);
}

int Utf8Length(std::string_view utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

size_t Utf8CharLength(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 1;
    // A cut sequence ends early: two bytes of a three-byte one give 2. The index must be inside
    // the string.
    size_t end = i + 1;
    while (end < s.size() && end < i + len && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        ++end;
    return end - i;
}

}  // namespace Engine::UI
