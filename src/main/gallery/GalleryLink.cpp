#include "main/gallery/GalleryLink.h"

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "platform/IUrlOpener.h"

void GalleryLink::Inject(Engine::Injector& in) {
    in.OptionalField("opener", opener);
}

void GalleryLink::OnPointerClick(const Engine::UI::PointerEvent& e) {
    auto* text = GetComponent<Engine::UI::Text>();
    if (!text) return;
    int link = text->FindIntersectingLink(e.position);
    if (link < 0) return;
    std::string url = text->LinkId(link);
    if (!opener || !opener->OpenURL(url)) Engine::Log::Warning("Cannot open " + url);
}
