#include "ui/widgets/RegisterWidgets.h"

#include "engine/ComponentRegistry.h"
#include "ui/widgets/EventToggleGroup.h"
#include "ui/widgets/ImageAutoFit.h"
#include "ui/widgets/LinkInText.h"
#include "ui/widgets/SafeZoneFitter.h"
#include "ui/widgets/ToggleSprite.h"

void RegisterWidgetComponents() {
    auto& r = Engine::ComponentRegistry::Instance();
    r.Register<SafeZoneFitter>("SafeZoneFitter");
    r.Register<ImageAutoFit>("ImageAutoFit");
    r.Register<LinkInText>("LinkInText");
    r.Register<EventToggleGroup>("EventToggleGroup");
    r.Register<ToggleSprite>("ToggleSprite");
}
