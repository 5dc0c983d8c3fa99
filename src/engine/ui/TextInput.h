#pragma once
// Typed text for the UI of the current runtime (one per runtime, made on first use). One text
// field at a time takes the keyboard: the one tapped, or the one the keyboard focus moved onto.
// The window queues what the system's text input gives (committed text, an input method's
// composition) and the editing keys; they reach that field in the frame's input step, like taps.
// While a field takes the keyboard the host asks the system for text input (ITextInputService)
// and tells it where the caret is, so an input method's candidate window opens beside it.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/TextEdit.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

class TextField;

// The system's side: text input on and off, the caret's place for candidate windows, and the
// clipboard. Screen pixels, y down.
class ITextInputService {
public:
    virtual ~ITextInputService() = default;
    virtual void Start(const Rect& caretOnScreen) = 0;
    virtual void MoveCaret(const Rect& caretOnScreen) = 0;
    virtual void Stop() = 0;
    virtual std::string ClipboardText() = 0;
};

class TextInput {
public:
    static TextInput& Current();
    static bool HasCurrent();

    // Not owned; null: no system text input (headless), typed text still arrives when queued.
    void SetService(ITextInputService* s) { service = s; }
    ITextInputService* Service() const { return service; }

    void QueueText(std::string utf8);
    void QueueComposition(std::string utf8, int cursor);
    void QueueKey(EditKey key);
    void QueuePaste();
    // Escape: clears the field; on an empty field it stops editing and is the back key.
    void QueueEscape();
    // Enter: stops editing (the field keeps the keyboard focus; Enter again resumes).
    void QueueSubmit();
    void ProcessQueued();

    // Whether a field takes the keyboard now: the window sends it the editing keys then.
    bool Editing() const { return target != nullptr; }
    TextField* Target() const { return target; }

    // Used by TextField and EventSystem.
    void Begin(TextField* field);
    void End(TextField* field);
    void CaretMoved(TextField* field, const Rect& caretOnScreen);
    // A press anywhere but on the field editing ends the editing.
    void PressedOn(GameObject* clickTarget);

private:
    enum class Kind { Text, Compose, Key, Paste, Escape, Submit };
    struct Queued {
        Kind kind;
        std::string text;
        int cursor = 0;
        EditKey key = EditKey::Clear;
    };
    void FollowKeyboardFocus();

    std::vector<Queued> queue;
    TextField* target = nullptr;
    GameObject* lastFocus = nullptr;
    ITextInputService* service = nullptr;
};

}  // namespace Engine::UI
