/*
 * Collects typed text, compositions, editing keys and commands as they arrive and replays them in
 * order to the one field that holds the keyboard. The replay runs in the input phase and first
 * follows the keyboard focus, which may change that field. Begin and End switch the target and
 * keep the field's editing state and the system service in step with it.
 */
#include "engine/ui/TextInput.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/ui/Focus.h"
#include "engine/ui/TextField.h"

namespace Engine::UI {

namespace {
std::unique_ptr<TextInput> current;
// The constant exists only so that Register runs during static initialisation.
const int resetCurrent = ProcessStatics::Register([] { current.reset(); });
}  // namespace

TextInput& TextInput::Current() {
    if (!current) {
        current = std::make_unique<TextInput>();
        // The hook is added once, at creation; without a current runtime then, ProcessQueued has
        // to be called directly.
        if (Runtime::HasCurrent()) {
            TextInput* self = current.get();
            Runtime::Current().AddPhaseHook(FramePhase::Input, [self] { self->ProcessQueued(); });
        }
    }
    return *current;
}

bool TextInput::HasCurrent() {
    return current != nullptr;
}

void TextInput::QueueText(std::string utf8) {
    queue.push_back({Kind::Text, std::move(utf8), 0, EditKey::Clear});
}

void TextInput::QueueComposition(std::string utf8, int cursor) {
    queue.push_back({Kind::Compose, std::move(utf8), cursor, EditKey::Clear});
}

void TextInput::QueueKey(EditKey key) {
    queue.push_back({Kind::Key, {}, 0, key});
}

void TextInput::QueuePaste() {
    queue.push_back({Kind::Paste, {}});
}

void TextInput::QueueEscape() {
    queue.push_back({Kind::Escape, {}});
}

void TextInput::QueueSubmit() {
    queue.push_back({Kind::Submit, {}});
}

void TextInput::FollowKeyboardFocus() {
    if (!FocusNavigator::HasCurrent()) return;
    FocusNavigator& nav = FocusNavigator::Current();
    GameObject* focus = nav.Shown() ? nav.Focused() : nullptr;
    // Acting only on a change keeps a field ended by a submit from starting again next frame while
    // it still has the focus.
    if (focus == lastFocus) return;
    lastFocus = focus;
    if (!focus) return;
    auto* field = focus->GetComponent<TextField>();
    if (field && field->IsActiveAndEnabled() && field->IsInteractable())
        Begin(field);
    else if (target)
        End(target);
}

void TextInput::ProcessQueued() {
    // Focus moves queued in this frame first, so text typed after a Tab reaches the new field.
    if (FocusNavigator::HasCurrent()) FocusNavigator::Current().ProcessQueued();
    FollowKeyboardFocus();
    std::vector<Queued> items;
    // Input queued by a handler during the loop lands in the emptied queue and waits for the next
    // call.
    items.swap(queue);
    for (Queued& q : items) {
        if (q.kind == Kind::Escape) {
            if (target && (!target->GetText().empty() || !target->Edit().Composition().empty())) {
                target->Apply(EditKey::Clear);
            } else {
                // Nothing to clear: the key goes back, as it would outside the field.
                if (target) End(target);
                if (Runtime::HasCurrent()) Runtime::Current().GetInput().QueueKeyDown(Key::Escape);
            }
            continue;
        }
        // Checked for each item, because an earlier one can end the editing: text queued after a
        // submit in the same batch is dropped.
        if (!target) continue;  // typed with no field taking it
        switch (q.kind) {
            case Kind::Text:
                target->Insert(q.text);
                break;
            case Kind::Compose:
                target->Compose(q.text, q.cursor);
                break;
            case Kind::Key:
                target->Apply(q.key);
                break;
            case Kind::Paste:
                if (service) target->Insert(service->ClipboardText());
                break;
            case Kind::Submit:
                End(target);
                break;
            case Kind::Escape:
                break;
        }
    }
}

void TextInput::Begin(TextField* field) {
    if (!field || field == target) return;
    if (target) target->SetEditing(false);
    // Set before SetEditing, since CaretMoved ignores a field that is not the target.
    target = field;
    if (service) service->Start({});
    field->SetEditing(true);  // tells the service where the caret is
}

void TextInput::End(TextField* field) {
    if (!field || field != target) return;
    // Cleared first, so a nested End for this field returns at once and its late caret reports are
    // ignored.
    target = nullptr;
    field->SetEditing(false);
    if (service) service->Stop();
}

void TextInput::CaretMoved(TextField* field, const Rect& caretOnScreen) {
    if (field == target && service) service->MoveCaret(caretOnScreen);
}

void TextInput::PressedOn(GameObject* clickTarget) {
    // A null click target differs from the field's object, so it ends the editing too.
    if (target && clickTarget != &target->Object()) End(target);
}

}  // namespace Engine::UI
