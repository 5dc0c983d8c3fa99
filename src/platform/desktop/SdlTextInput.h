#pragma once
// The system's text input for the window's text fields, through SDL: text input (and with it
// the input method) is on only while a field takes the keyboard, the input method's candidate
// window opens at the caret, and the clipboard is SDL's. Handle() turns SDL's text events and,
// while a field is editing, its editing keys into the UI's TextInput queue.
#include <functional>
#include <string>

#include "engine/ui/TextInput.h"

struct SDL_Rect;
union SDL_Event;

namespace Platform::Desktop {

class SdlTextInput : public Engine::UI::ITextInputService {
public:
    // `toWindow`: the UI's screen pixels to the window's coordinates.
    explicit SdlTextInput(std::function<Engine::Rect(const Engine::Rect&)> toWindow);
    void Start(const Engine::Rect& caretOnScreen) override;
    void MoveCaret(const Engine::Rect& caretOnScreen) override;
    void Stop() override;
    std::string ClipboardText() override;

    // True when the event was for the field editing (the window does nothing more with it).
    bool Handle(const SDL_Event& e);

private:
    std::function<Engine::Rect(const Engine::Rect&)> toWindow;
};

}  // namespace Platform::Desktop
