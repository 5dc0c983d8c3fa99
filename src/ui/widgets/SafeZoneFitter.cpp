#include "ui/widgets/SafeZoneFitter.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/IScreen.h"

ENGINE_REGISTER_COMPONENT(SafeZoneFitter);

void SafeZoneFitter::Inject(Engine::Injector& in) {
    in.Field("screen", screen);
}

void SafeZoneFitter::OnCreate() {
    auto* rt = GetComponent<Engine::UI::RectTransform>();
    if (!rt || !screen) return;
    float w = float(screen->Width()), h = float(screen->Height());
    if (w <= 0 || h <= 0) {
        Engine::Log::Warning("SafeZoneFitter: screen size unknown; safe area not applied");
        return;
    }
    Engine::Rect safe = screen->SafeArea();
    rt->anchorMin = {safe.x / w, safe.y / h};
    rt->anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
    Engine::UI::LayoutSystem::MarkDirty();
}
