// Rich-text markup in labels (translated texts carry it): parsing and laying out any string.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Fuzz::SilenceLog();
        return true;
    }();
    (void)ready;
    std::string_view markup(reinterpret_cast<const char*>(data), size);
    Engine::UI::RichText text = Engine::UI::RichText::Parse(markup);
    (void)text.PlainText();
    for (const Engine::UI::RichSpan& span : text.spans)
        if (span.link >= int(text.links.size())) __builtin_trap();
    Engine::UI::TextLayoutParams params;
    static Engine::UI::FixedAdvanceMeasurer measurer;
    (void)Engine::UI::LayoutText(text, params, {0, 0, 300, 200}, measurer);
    Engine::Color color;
    (void)Engine::UI::ParseHexColor(markup, color);
    return 0;
}
