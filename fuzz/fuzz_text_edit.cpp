// A text field's editing with any typed, pasted or composed bytes: the text stays valid UTF-8 on
// one line within its length, and the caret stays on a code point boundary.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ui/TextEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Engine::UI::EditKey;
    using Engine::UI::TextEdit;
    TextEdit edit;
    // Each step: one byte picks what happens, the next gives a length of text that follows.
    size_t i = 0;
    while (i + 2 <= size) {
        uint8_t op = data[i], len = data[i + 1];
        i += 2;
        size_t n = std::min<size_t>(len, size - i);
        std::string_view text(reinterpret_cast<const char*>(data + i), n);
        switch (op % 4) {
            case 0:
                edit.Insert(text);
                i += n;
                break;
            case 1:
                edit.Compose(text, int(op / 4) - 8);
                i += n;
                break;
            case 2:
                edit.Apply(EditKey(len % 8));
                break;
            default:
                edit.Set(text);
                i += n;
                break;
        }
        const std::string& t = edit.Text();
        if (TextEdit::Clean(t, TextEdit::kMaxCodePoints) != t) __builtin_trap();
        size_t caret = edit.Caret();
        if (caret > t.size() || (caret < t.size() && (uint8_t(t[caret]) & 0xC0) == 0x80))
            __builtin_trap();
        if (edit.ShownCaret() > edit.Shown().size()) __builtin_trap();
    }
    return 0;
}
