#include "ui/widgets/LinkInText.h"

#include "engine/Container.h"
#include "engine/ui/Text.h"
#include "platform/IUrlOpener.h"

void LinkInText::Inject(Engine::Injector& in) {
    in.Field("urlOpener", urlOpener);
}

void LinkInText::OnCreate() {
    _text = GetComponent<Engine::UI::Text>();
    // The label has to catch the taps for its links to be found.
    if (_text) _text->raycastTarget = true;
}

void LinkInText::OnPointerClick(const Engine::UI::PointerEvent& e) {
    if (!_text || !urlOpener) return;
    int index = _text->FindIntersectingLink(e.position);
    if (index != -1) urlOpener->OpenURL(_text->LinkId(index));
}
