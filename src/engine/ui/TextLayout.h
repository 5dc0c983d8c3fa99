#pragma once
// Breaks rich text into positioned runs: greedy word wrap at spaces (a word wider than the box is
// broken between code points), explicit '\n' line breaks, per-line horizontal alignment and
// vertical alignment of the whole block. Lines that do not fit the box's height overflow it
// (scroll views clip them). Pure: no scene, no fonts, only a TextMeasurer.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextMeasurer.h"

namespace Engine::UI {

// One piece of a line in a single style: what the renderer draws.
struct TextRun {
    std::string text;
    Rect rect;       // canvas units, y up; height = one line; the glyphs' top is rect.YMax()
    float size = 0;  // font size in canvas units
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color;
    int link = -1;  // index of the link this run belongs to, -1 = none
    int line = 0;
};

struct TextLayoutParams {
    float fontSize = 32;
    bool bold = false;
    Color color;
    bool wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct TextLayoutResult {
    std::vector<TextRun> runs;
    int lineCount = 0;
    float width = 0;   // widest line
    float height = 0;  // lineCount x line height

    // Index of the run whose rect contains `canvasPoint` and that is a link; -1 none.
    int LinkAt(Vec2 canvasPoint) const;
};

// Lays `text` out in `box` (canvas units). With wrap off the box width only aligns.
TextLayoutResult LayoutText(const RichText& text, const TextLayoutParams& params, Rect box,
                            TextMeasurer& measurer);

}  // namespace Engine::UI
