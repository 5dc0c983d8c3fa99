/*
 * Edits a one-line entry held as UTF-8, with the caret and the composition's cursor kept as byte
 * offsets. Incoming text passes through Clean before it is stored, which lets the boundary
 * functions find code points by looking at continuation bytes alone. Moves and erases go by those
 * boundaries, so they do not split a code point. The composition stays apart from the text until
 * Insert replaces it with the committed text, or Set or Clear drops it; Shown joins the two for
 * display.
 */
#include "engine/ui/TextEdit.h"

#include "engine/ui/TextMeasurer.h"

#include <cstdint>

namespace Engine::UI {

namespace {
bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at s[i], 0 when there is none (overlong forms, surrogates
// and code points past U+10FFFF are not valid).
size_t ValidSequence(std::string_view s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    // Lead bytes 0xC0 and 0xC1 could only begin overlong two-byte forms, so the two-byte range
    // starts at 0xC2.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for n = 2, 3 or 4. E2 82
    // AC starts as 2, becomes 0x82 and ends as 0x20AC.
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        auto d = static_cast<unsigned char>(s[i + k]);
        if (!Continuation(d)) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Still needed after the lead byte test: F4 90 80 80 passes that one but decodes to 0x110000.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
}  // namespace

std::string TextEdit::Clean(std::string_view in, int maxCodePoints) {
    std::string out;
    out.reserve(in.size());
    // Counts code points kept, so dropped bytes and control characters use up none of the limit.
    int count = 0;
    for (size_t i = 0; i < in.size() && count < maxCodePoints;) {
        size_t n = ValidSequence(in, i);
        if (n == 0) {  // a stray byte: dropped
            // Skips one byte only, so a valid character right after a broken sequence is still
            // found.
            ++i;
            continue;
        }
        auto c = static_cast<unsigned char>(in[i]);
        if (n == 1 && (c == '\n' || c == '\r' || c == '\t')) {
            // "\r\n" is one break.
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
            out += ' ';
            ++count;
        } else if (n == 1 && (c < 0x20 || c == 0x7F)) {
            // Control characters show nothing.
        } else {
            out.append(in.substr(i, n));
            ++count;
        }
        i += n;
    }
    return out;
}

size_t TextEdit::PrevBoundary(std::string_view s, size_t at) {
    if (at == 0) return 0;
    // Steps back one byte, then over continuation bytes: in "aé" (3 bytes) from 3 to 2, then to 1,
    // where é begins.
    size_t i = at - 1;
    while (i > 0 && Continuation(static_cast<unsigned char>(s[i]))) --i;
    return i;
}

size_t TextEdit::NextBoundary(std::string_view s, size_t at) {
    if (at >= s.size()) return s.size();
    size_t i = at + 1;
    while (i < s.size() && Continuation(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

bool TextEdit::Set(std::string_view value) {
    std::string clean = Clean(value, kMaxCodePoints);
    composition.clear();
    compositionCursor = 0;
    allSelected = false;
    // Read before the move below, after which clean no longer has a dependable size.
    caret = clean.size();
    if (clean == text) return false;
    text = std::move(clean);
    return true;
}

bool TextEdit::Insert(std::string_view utf8) {
    composition.clear();
    compositionCursor = 0;
    // Kept for the comparison at the end: typing "ab" over a selected "ab" reports no change.
    std::string before = text;
    if (allSelected) {
        text.clear();
        caret = 0;
        allSelected = false;
    }
    // Measured after the selection is gone, so replaced text frees its room. With 198 code points
    // left, a paste of 5 keeps its first 2.
    int room = kMaxCodePoints - Utf8Length(text);
    std::string add = Clean(utf8, room > 0 ? room : 0);
    text.insert(caret, add);
    caret += add.size();
    return text != before;
}

void TextEdit::Compose(std::string_view utf8, int cursor) {
    composition = Clean(utf8, kMaxCodePoints);
    compositionCursor = composition.size();
    // A negative cursor leaves the place at the composition's end; one past the end stops there
    // too.
    if (cursor >= 0) {
        size_t at = 0;
        for (int k = 0; k < cursor && at < composition.size(); ++k)
            at = NextBoundary(composition, at);
        compositionCursor = at;
    }
    // What is composed replaces the selection once it is committed.
    if (!composition.empty() && allSelected) {
        text.clear();
        caret = 0;
        allSelected = false;
    }
}

bool TextEdit::Apply(EditKey key) {
    // Handled ahead of the composition check, so Clear works while composing, unlike the other
    // keys.
    if (key == EditKey::Clear) {
        composition.clear();
        compositionCursor = 0;
        allSelected = false;
        caret = 0;
        bool changed = !text.empty();
        text.clear();
        return changed;
    }
    if (!composition.empty()) return false;
    if (allSelected) {
        // Any key ends the selection; SelectAll goes on to the second switch, which sets it again.
        allSelected = false;
        switch (key) {
            case EditKey::Backspace:
            case EditKey::Delete: {
                bool changed = !text.empty();
                text.clear();
                caret = 0;
                return changed;
            }
            // Leaving a selection puts the caret at its side.
            case EditKey::Left:
            case EditKey::Home:
                caret = 0;
                return false;
            case EditKey::Right:
            case EditKey::End:
                caret = text.size();
                return false;
            default:
                break;
        }
    }
    switch (key) {
        case EditKey::Backspace:
            if (caret == 0) return false;
            {
                size_t from = PrevBoundary(text, caret);
                text.erase(from, caret - from);
                caret = from;
            }
            return true;
        case EditKey::Delete:
            if (caret >= text.size()) return false;
            // The caret stays put, since the text after it moves up to meet it.
            text.erase(caret, NextBoundary(text, caret) - caret);
            return true;
        case EditKey::Left:
            caret = PrevBoundary(text, caret);
            return false;
        case EditKey::Right:
            caret = NextBoundary(text, caret);
            return false;
        case EditKey::Home:
            caret = 0;
            return false;
        case EditKey::End:
            caret = text.size();
            return false;
        case EditKey::SelectAll:
            allSelected = !text.empty();
            return false;
        case EditKey::Clear:
            break;
    }
    return false;
}

std::string TextEdit::Shown() const {
    if (composition.empty()) return text;
    std::string shown = text;
    shown.insert(caret, composition);
    return shown;
}

}  // namespace Engine::UI
