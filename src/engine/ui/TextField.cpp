/*
 * Joins a TextEdit to the scene objects that display it. Each edit ends in Changed, which calls
 * Refresh and then tells listeners if the text differs. Refresh picks the stretch of text that
 * fits the box, places the caret, underline and selection over it, and reports the caret's screen
 * rectangle to TextInput while editing. OnFrame refreshes again when the box has changed or an
 * earlier attempt had no text component or rect to work with. A click begins editing through
 * TextInput; disabling or destroying the field ends it.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/TextMeasurer.h"

namespace Engine::UI {

namespace {
constexpr float kCaretWidth = 4;

void Show(Graphic* g, bool shown) {
    if (g) g->Object().SetActive(shown);
}

// Puts `g` (a child of the text, anchored at its left middle) at x..x+width, centred `dy` above
// the text's middle.
void Place(Graphic* g, float x, float width, float dy, float height) {
    // The caret, underline and selection are optional: a missing one is passed over.
    auto* rt = g ? g->GetRectTransform() : nullptr;
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->SetAnchoredPosition({x, dy});
    rt->SetSizeDelta({width, height});
}
}  // namespace

void TextField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("textComponent", textComponent);
    v.Field("placeholder", placeholder);
    v.Field("caret", caret);
    v.Field("compositionUnderline", compositionUnderline);
    v.Field("selection", selection);
}

void TextField::OnEnable() {
    // Typed text is shown as typed, never read as markup.
    if (textComponent) textComponent->richText = false;
    dirty = true;
    TextInput::Current();  // typed text is delivered from the first frame on
}

void TextField::OnDisable() {
    if (TextInput::HasCurrent()) TextInput::Current().End(this);
}

void TextField::OnDestroyed() {
    if (TextInput::HasCurrent()) TextInput::Current().End(this);
}

void TextField::OnPointerClick(const PointerEvent&) {
    if (IsInteractable() && IsActiveAndEnabled()) TextInput::Current().Begin(this);
}

void TextField::SetText(std::string_view value) {
    Changed(edit.Set(value));
}

void TextField::SetTextWithoutNotify(std::string_view value) {
    // The result is ignored on purpose: the field redraws, but onValueChanged is not invoked.
    edit.Set(value);
    Changed(false);
}

std::string TextField::Label() const {
    return placeholder ? placeholder->GetText() : std::string();
}

void TextField::Insert(std::string_view utf8) {
    Changed(edit.Insert(utf8));
}

void TextField::Compose(std::string_view utf8, int cursor) {
    edit.Compose(utf8, cursor);
    Changed(false);
}

void TextField::Apply(EditKey key) {
    Changed(edit.Apply(key));
}

void TextField::SetEditing(bool value) {
    if (editing == value) return;
    editing = value;
    // A composition left unfinished goes with the editing (the input method drops it too).
    if (!editing && !edit.Composition().empty()) edit.Compose("", 0);
    // End drops the selection without altering the text and leaves the caret after the last
    // character.
    if (!editing && edit.AllSelected()) edit.Apply(EditKey::End);
    Changed(false);
}

void TextField::Changed(bool textChanged) {
    dirty = true;
    Refresh();
    // Listeners run last, when the display already matches the text. One that sets the same text
    // again causes no second call, because Set then returns false.
    if (textChanged) onValueChanged.Invoke(edit.Text());
}

void TextField::OnFrame() {
    auto* rect = textComponent ? textComponent->GetRectTransform() : nullptr;
    if (rect && (dirty || rect->WorldRect() != lastBox)) Refresh();
}

void TextField::Refresh() {
    if (!textComponent || !textComponent->GetRectTransform()) return;
    // Cleared only past the check above, so a refresh that could not run is tried again by
    // OnFrame.
    dirty = false;
    Rect box = textComponent->GetRectTransform()->WorldRect();
    lastBox = box;
    const std::string shown = edit.Shown();
    // Judged by the shown text, so the placeholder hides as soon as a composition starts, before
    // anything is committed.
    Show(placeholder, shown.empty());

    TextMeasurer& m = TextMeasurer::Get();
    const float size = textComponent->fontSize * Text::SizeFactor();
    const bool bold = textComponent->bold;
    auto width = [&](size_t from, size_t to) {
        return to <= from ? 0.f : m.Width(std::string_view(shown).substr(from, to - from), size, bold);
    };
    // Keeps space for the caret itself, so that it still fits inside the box when it stands after
    // the last visible character.
    const float room = std::max(0.f, box.width - kCaretWidth);
    const size_t caretAt = std::min(edit.ShownCaret(), shown.size());
    // Scroll sideways just enough to keep the caret in view, and back when text went.
    if (scrollStart > caretAt) scrollStart = caretAt;
    // With a room of 100, characters 10 wide and the caret after the 12th, the start moves from 0
    // to 2, leaving exactly 100 before the caret.
    while (scrollStart < caretAt && width(scrollStart, caretAt) > room)
        scrollStart = TextEdit::NextBoundary(shown, scrollStart);
    // Steps back only while everything up to the end of the text fits, so the caret cannot be
    // pushed out of view again.
    while (scrollStart > 0 &&
           width(TextEdit::PrevBoundary(shown, scrollStart), shown.size()) <= room)
        scrollStart = TextEdit::PrevBoundary(shown, scrollStart);
    size_t end = scrollStart;
    while (end < shown.size()) {
        size_t next = TextEdit::NextBoundary(shown, end);
        if (width(scrollStart, next) > box.width) break;
        end = next;
    }
    // The component gets only the visible slice; the field's full value must be read from edit.
    textComponent->SetText(shown.substr(scrollStart, end - scrollStart));

    const float line = m.LineHeight(size);
    // Measured from scrollStart, as are the positions below, because the slice is drawn from the
    // box's left edge.
    const float caretX = width(scrollStart, caretAt);
    Show(caret, editing);
    if (editing) Place(caret, caretX, kCaretWidth, 0, line * 0.9f);

    // Shown inserts the composition at the caret, so these offsets index the shown text directly.
    const size_t composeFrom = edit.Caret(), composeTo = edit.Caret() + edit.Composition().size();
    bool composing = editing && !edit.Composition().empty() && composeTo > scrollStart;
    Show(compositionUnderline, composing);
    if (composing) {
        // Both ends are clipped to the visible slice: a composition over bytes 0 to 5 with
        // scrollStart at 2 is underlined from x = 0.
        float x0 = width(scrollStart, std::max(scrollStart, composeFrom));
        float x1 = width(scrollStart, std::min(end, composeTo));
        Place(compositionUnderline, x0, std::max(x1 - x0, 1.f), -line * 0.42f, 3);
    }
    bool selected = editing && edit.AllSelected();
    Show(selection, selected);
    if (selected) Place(selection, 0, width(scrollStart, end), 0, line * 0.9f);

    if (editing && TextInput::HasCurrent()) {
        // Centred on the box's middle with y growing downwards: a box at y 100, 60 high, with a
        // line of 40 puts the caret's top at 110.
        Rect caretRect{box.x + caretX, box.y + box.height / 2 - line / 2, kCaretWidth, line};
        TextInput::Current().CaretMoved(this, Canvas::CanvasToScreenRect(caretRect));
    }
}

}  // namespace Engine::UI
