#include "ui/widgets/LinkInText.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/ui/Text.h"
#include "platform/IUrlOpener.h"
#include "ui/navigation/WindowsManager.h"

ENGINE_REGISTER_COMPONENT(LinkInText);

void LinkInText::Inject(Engine::Injector& in) {
    in.Field("urlOpener", urlOpener);
    in.OptionalField("windowsManager", windowsManager);
}

void LinkInText::OnCreate() {
    _text = GetComponent<Engine::UI::Text>();
    // The label has to catch the taps for its links to be found.
    if (_text) _text->raycastTarget = true;
}

void LinkInText::OnPointerClick(const Engine::UI::PointerEvent& e) {
    if (!_text) return;
    int index = _text->FindIntersectingLink(e.position);
    if (index == -1) return;
    // In the app the window manager opens it, so a missing browser is reported to the user.
    if (windowsManager)
        windowsManager->OpenLink(_text->LinkId(index));
    else if (urlOpener)
        urlOpener->OpenURL(_text->LinkId(index));
}
