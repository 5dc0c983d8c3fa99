#pragma once
// Text: a label drawn in its rect, with optional rich text (<b>, <i>, <u>, <color=#RRGGBB[AA]>,
// <link="id">). Layout goes through the host's TextMeasurer; Layout() is cached until the text,
// its style or its rect change. The renderer draws Layout().runs.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace Engine::UI {

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    bool bold = false;

    Text() { raycastTarget = false; }  // labels do not catch taps unless asked to
    // The user's text size for every text (1 = as authored); layouts that depend on texts'
    // sizes follow on the next layout pass.
    static float SizeFactor();
    static void SetSizeFactor(float factor);
    void Fields(FieldVisitor& v) override;

    const std::string& GetText() const { return text; }
    void SetText(std::string value);

    // Runs positioned in the current world rect (canvas units).
    const TextLayoutResult& Layout() const;
    // Size the text wants: unwrapped width; height of the text wrapped at `width`.
    float PreferredWidth() const;
    float PreferredHeight(float width) const;

    // Index of the link under a screen point (pixels, y down), -1 when none.
    int FindIntersectingLink(Vec2 screenPoint) const;
    // The id written in the index-th link tag; out_of_range when there is no such link.
    std::string LinkId(int index) const;
    int LinkCount() const;

private:
    const RichText& Parsed() const;

    mutable RichText parsed;
    mutable std::string parsedText;
    mutable bool parsedRich = true;
    mutable bool parsedValid = false;
    mutable TextLayoutResult layout;
    mutable std::string layoutKey;
    mutable std::string layoutText;
};

}  // namespace Engine::UI
