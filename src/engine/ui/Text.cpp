#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "engine/ProcessStatics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

namespace {
float sizeFactor = 1;
const int resetSizeFactor = ProcessStatics::Register([] { sizeFactor = 1; });

// The size drawn in a box `width` wide: the user's text size, as far as the longest word still
// fits on a line (a larger size would break words apart); never below the authored size.
float FittedSize(const Text& t, const RichText& rich, float width) {
    float size = t.fontSize * sizeFactor;
    if (sizeFactor <= 1 || width <= 0 || !t.wrap) return size;
    std::string plain = rich.PlainText();
    // Bold words are the wider: measured so when any part is bold.
    bool bold = t.bold || (t.richText && t.text.find("<b>") != std::string::npos);
    float longest = 0;
    size_t at = 0;
    while (at < plain.size()) {
        size_t end = plain.find_first_of(" \n", at);
        if (end == std::string::npos) end = plain.size();
        if (end > at)
            longest = std::max(longest, TextMeasurer::Get().Width(std::string_view(plain).substr(at, end - at),
                                                                  size, bold));
        at = end + 1;
    }
    if (longest <= width) return size;
    return std::max(t.fontSize, size * width / longest);
}

TextLayoutParams ParamsOf(const Text& t) {
    TextLayoutParams p;
    p.fontSize = t.fontSize * sizeFactor;
    p.bold = t.bold;
    p.color = t.color;
    p.wrap = t.wrap;
    p.alignment = t.alignment;
    return p;
}
}  // namespace

float Text::SizeFactor() {
    return sizeFactor;
}

void Text::SetSizeFactor(float factor) {
    if (factor <= 0 || factor == sizeFactor) return;
    sizeFactor = factor;
    LayoutSystem::MarkDirty();
}

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    AnchorField(v, "alignment", alignment);
    v.Field("wrap", wrap);
    v.Field("richText", richText);
    v.Field("bold", bold);
}

void Text::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    LayoutSystem::MarkDirty();
}

const RichText& Text::Parsed() const {
    if (!parsedValid || parsedText != text || parsedRich != richText) {
        parsed = RichText::Parse(text, richText);
        parsedText = text;
        parsedRich = richText;
        parsedValid = true;
    }
    return parsed;
}

const TextLayoutResult& Text::Layout() const {
    auto* rt = GetRectTransform();
    Rect box = rt ? rt->WorldRect() : Rect{};
    // Cheap key of everything the layout depends on besides the (separately checked) text;
    // widths are measured at the drawn pixel size, so the canvas scale too.
    char key[160];
    std::snprintf(key, sizeof key, "%g|%g|%g|%g|%g|%d|%d|%d|%g|%g|%g|%g|%g|%p", box.x, box.y,
                  box.width, box.height, fontSize * sizeFactor, int(alignment), wrap, bold, color.r, color.g,
                  color.b, color.a, Canvas::Scale(), static_cast<void*>(&TextMeasurer::Get()));
    const RichText& rich = Parsed();
    if (layoutKey != key || layoutText != text) {
        TextLayoutParams p = ParamsOf(*this);
        p.fontSize = FittedSize(*this, rich, box.width);
        layout = LayoutText(rich, p, box, TextMeasurer::Get());
        // A box of fixed height: the larger text size gives way as far as the text would spill
        // out of it (over the buttons below), never below the authored size. Boxes sized to
        // their text (scroll content) are as tall as it.
        if (wrap && p.fontSize > fontSize && box.height > 0 && layout.height > box.height + 0.5f) {
            float fits = fontSize, spills = p.fontSize;
            std::optional<decltype(layout)> fitting;  // laid out at `fits`, once tried
            for (int i = 0; i < 7; ++i) {
                p.fontSize = (fits + spills) / 2;
                auto trial = LayoutText(rich, p, box, TextMeasurer::Get());
                if (trial.height <= box.height + 0.5f) {
                    fits = p.fontSize;
                    fitting = std::move(trial);
                } else {
                    spills = p.fontSize;
                }
            }
            p.fontSize = fits;
            layout = fitting ? std::move(*fitting) : LayoutText(rich, p, box, TextMeasurer::Get());
        }
        layoutKey = key;
        layoutText = text;
    }
    return layout;
}

float Text::PreferredWidth() const {
    TextLayoutParams p = ParamsOf(*this);
    p.wrap = false;
    return LayoutText(Parsed(), p, {0, 0, 0, 0}, TextMeasurer::Get()).width;
}

float Text::PreferredHeight(float width) const {
    TextLayoutParams p = ParamsOf(*this);
    p.fontSize = FittedSize(*this, Parsed(), width);
    return LayoutText(Parsed(), p, {0, 0, width, 0}, TextMeasurer::Get()).height;
}

int Text::FindIntersectingLink(Vec2 screenPoint) const {
    const TextLayoutResult& l = Layout();
    int run = l.LinkAt(Canvas::ScreenToCanvas(screenPoint));
    return run < 0 ? -1 : l.runs[run].link;
}

std::string Text::LinkId(int index) const {
    const RichText& rich = Parsed();
    if (index < 0 || index >= static_cast<int>(rich.links.size()))
        throw std::out_of_range("Text::LinkId: no link " + std::to_string(index));
    return rich.links[index];
}

int Text::LinkCount() const {
    return static_cast<int>(Parsed().links.size());
}

}  // namespace Engine::UI
