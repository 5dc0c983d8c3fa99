#pragma once
// TextField: a one-line text entry. A tap (or the keyboard focus) makes it take typed text; it
// shows a caret, an input method's composition underlined at the caret, the whole text
// highlighted after select all, and `placeholder` while empty. Long text scrolls sideways so the
// caret stays in view. onValueChanged fires on every change of the text. Parts (all optional but
// `textComponent`) are children the scene gives: the text, the placeholder, the caret bar, the
// composition's underline and the selection's highlight.
#include <string>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextEdit.h"

namespace Engine::UI {

class Image;
class Text;

class TextField : public Selectable {
public:
    Event<const std::string&> onValueChanged;
    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    Image* caret = nullptr;
    Image* compositionUnderline = nullptr;
    Image* selection = nullptr;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;
    void OnFrame() override;
    void OnPointerClick(const PointerEvent& e) override;

    const std::string& GetText() const { return edit.Text(); }
    void SetText(std::string_view value);  // notifies
    void SetTextWithoutNotify(std::string_view value);
    const TextEdit& Edit() const { return edit; }
    bool IsEditing() const { return editing; }
    // What a reader calls it: the placeholder's words.
    std::string Label() const;

    // From TextInput.
    void Insert(std::string_view utf8);
    void Compose(std::string_view utf8, int cursor);
    void Apply(EditKey key);
    void SetEditing(bool value);

private:
    void Changed(bool textChanged);
    void Refresh();

    TextEdit edit;
    bool editing = false;
    bool dirty = true;
    size_t scrollStart = 0;  // byte offset in the shown text of its first visible code point
    Rect lastBox;
};

}  // namespace Engine::UI
