#pragma once
// The text of a one-line entry and what editing it does: a caret between code points, an input
// method's composition shown at the caret until it is committed, and a whole-text selection
// (select all). Pure: no scene, no fonts. Text that comes in (typed, pasted) is kept valid UTF-8
// on one line; control characters go, line breaks and tabs become spaces.
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::UI {

enum class EditKey { Backspace, Delete, Left, Right, Home, End, SelectAll, Clear };

class TextEdit {
public:
    // Longest text kept, in code points: a search box needs no more, and it bounds the cost of
    // measuring the caret's place.
    static constexpr int kMaxCodePoints = 200;

    const std::string& Text() const { return text; }
    // Byte offset of the caret in Text(), always on a code point boundary.
    size_t Caret() const { return caret; }
    const std::string& Composition() const { return composition; }
    // Byte offset of the input method's cursor within Composition().
    size_t CompositionCursor() const { return compositionCursor; }
    bool AllSelected() const { return allSelected; }

    // Replaces everything; the caret goes to the end. True when the text changed.
    bool Set(std::string_view value);
    // Commits typed or pasted text at the caret (over the selection); ends any composition.
    bool Insert(std::string_view utf8);
    // The input method's text in progress (empty: composition over); `cursor` in code points.
    void Compose(std::string_view utf8, int cursor);
    // True when the text changed. While composing, the input method owns the editing keys.
    bool Apply(EditKey key);

    // The text as shown: the composition put in at the caret.
    std::string Shown() const;
    // Where the caret is drawn in Shown() (bytes): after the composition's cursor.
    size_t ShownCaret() const { return caret + compositionCursor; }

    // `in` made valid UTF-8 on one line (see above), at most `maxCodePoints` long.
    static std::string Clean(std::string_view in, int maxCodePoints);
    // Byte offset of the code point boundary before / after `at`.
    static size_t PrevBoundary(std::string_view s, size_t at);
    static size_t NextBoundary(std::string_view s, size_t at);

private:
    std::string text;
    size_t caret = 0;
    std::string composition;
    size_t compositionCursor = 0;
    bool allSelected = false;
};

}  // namespace Engine::UI
