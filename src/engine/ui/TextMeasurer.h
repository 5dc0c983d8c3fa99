#pragma once
// Font metrics behind text layout. The host installs one (the renderer's SDL_ttf measurer) before
// the scene loads, so windowed and headless runs lay text out identically. Without one, a
// fixed-advance fallback keeps layout working (tests, tools). Main thread only.
#include <string_view>

namespace Engine::UI {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance width of a UTF-8 string at `size` canvas units (no wrapping, no newlines).
    virtual float Width(std::string_view utf8, float size, bool bold) = 0;
    // Distance between two baselines at `size`; also the height of one laid-out line.
    virtual float LineHeight(float size) = 0;

    // The measurer text layout uses; never null. Set(nullptr) restores the fallback.
    static TextMeasurer& Get();
    static void Set(TextMeasurer* measurer);
};

// Every code point advances `advance` x size (x1.1 when bold); lines are `lineHeight` x size.
class FixedAdvanceMeasurer : public TextMeasurer {
public:
    explicit FixedAdvanceMeasurer(float advance = 0.5f, float lineHeight = 1.2f)
        : advance(advance), lineHeight(lineHeight) {}
    float Width(std::string_view utf8, float size, bool bold) override;
    float LineHeight(float size) override { return lineHeight * size; }

private:
    float advance;
    float lineHeight;
};

// Number of code points in a UTF-8 string (continuation bytes are not counted).
int Utf8Length(std::string_view utf8);
// Byte length of the code point starting at s[i] (1 for a stray byte).
size_t Utf8CharLength(std::string_view s, size_t i);

}  // namespace Engine::UI
