#include "main/gallery/GalleryLink.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "platform/IUrlOpener.h"

void GalleryLink::OnPointerClick(const Engine::UI::PointerEvent& e) {
    auto* text = GetComponent<Engine::UI::Text>();
    if (!text) return;
    int link = text->FindIntersectingLink(e.position);
    if (link < 0) return;
    std::string url = text->LinkId(link);
    auto* opener = Engine::Runtime::Current().GetContainer().TryResolve<Platform::IUrlOpener>();
    if (!opener || !opener->OpenURL(url)) Engine::Log::Warning("Cannot open " + url);
}
