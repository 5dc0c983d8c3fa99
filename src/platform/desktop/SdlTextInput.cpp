#include "platform/desktop/SdlTextInput.h"

#include <SDL.h>

#include <cmath>

namespace Platform::Desktop {

SdlTextInput::SdlTextInput(std::function<Engine::Rect(const Engine::Rect&)> toWindow_)
    : toWindow(std::move(toWindow_)) {
    // Compositions longer than SDL_TEXTEDITING's 32 bytes come whole.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // SDL turns text input on at start; the input method should wake only for a field.
    SDL_StopTextInput();
}

void SdlTextInput::Start(const Engine::Rect& caret) {
    if (caret.width > 0 || caret.height > 0) MoveCaret(caret);
    SDL_StartTextInput();
}

void SdlTextInput::MoveCaret(const Engine::Rect& caret) {
    Engine::Rect r = toWindow ? toWindow(caret) : caret;
    SDL_Rect rect{int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.width)),
                  int(std::ceil(r.height))};
    SDL_SetTextInputRect(&rect);
}

void SdlTextInput::Stop() {
    SDL_StopTextInput();
}

std::string SdlTextInput::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool SdlTextInput::Handle(const SDL_Event& e) {
    using Engine::UI::EditKey;
    auto& input = Engine::UI::TextInput::Current();
    switch (e.type) {
        case SDL_TEXTINPUT:
            input.QueueText(e.text.text);
            return true;
        case SDL_TEXTEDITING:
            input.QueueComposition(e.edit.text, e.edit.start);
            return true;
        case SDL_TEXTEDITING_EXT:
            input.QueueComposition(e.editExt.text ? e.editExt.text : "", e.editExt.start);
            SDL_free(e.editExt.text);
            return true;
        case SDL_KEYDOWN:
            break;
        default:
            return false;
    }
    if (!input.Editing()) return false;
    const SDL_Keysym& k = e.key.keysym;
    bool ctrl = (k.mod & KMOD_CTRL) != 0;
    switch (k.sym) {
        case SDLK_BACKSPACE:
            input.QueueKey(EditKey::Backspace);
            return true;
        case SDLK_DELETE:
            input.QueueKey(EditKey::Delete);
            return true;
        case SDLK_LEFT:
            input.QueueKey(EditKey::Left);
            return true;
        case SDLK_RIGHT:
            input.QueueKey(EditKey::Right);
            return true;
        case SDLK_HOME:
            input.QueueKey(EditKey::Home);
            return true;
        case SDLK_END:
            input.QueueKey(EditKey::End);
            return true;
        case SDLK_a:
            if (ctrl) input.QueueKey(EditKey::SelectAll);
            return true;
        case SDLK_v:
            if (ctrl) input.QueuePaste();
            return true;
        case SDLK_INSERT:
            if (k.mod & KMOD_SHIFT) input.QueuePaste();
            return true;
        case SDLK_ESCAPE:
            if (!e.key.repeat) input.QueueEscape();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!e.key.repeat) input.QueueSubmit();
            return true;
        case SDLK_SPACE:
            return true;  // typed: it comes as text
        default:
            // Tab and the vertical keys still move the focus and scroll.
            return false;
    }
}

}  // namespace Platform::Desktop
