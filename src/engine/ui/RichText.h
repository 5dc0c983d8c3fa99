#pragma once
// Rich-text markup: <b>, <i>, <u>, <color=#RRGGBB> / <color=#RRGGBBAA>, <link="id"> (or
// <link=id>) and their closing tags. Anything else that looks like a tag is kept as literal text,
// so a stray '<' in a translation still shows. Closing tags pop the innermost open one of their
// kind; unbalanced closers are ignored.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace Engine::UI {

struct RichSpan {
    std::string text;  // may contain '\n'
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false;  // false: the label's own colour
    Color color;
    int link = -1;  // index into RichText::links, -1 = not a link
};

struct RichText {
    std::vector<RichSpan> spans;     // adjacent spans differ in style
    std::vector<std::string> links;  // link ids in order of appearance

    // Markup off: one span with the text as is.
    static RichText Parse(std::string_view markup, bool richText = true);
    // The text without tags.
    std::string PlainText() const;
};

// "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false when malformed.
bool ParseHexColor(std::string_view hex, Color& out);

}  // namespace Engine::UI
