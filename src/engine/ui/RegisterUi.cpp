#include "engine/ui/RegisterUi.h"

#include "engine/ComponentRegistry.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Spinner.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VirtualList.h"

namespace Engine::UI {

void RegisterUiComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Toggle>("Toggle");
    r.Register<TextField>("TextField");
    r.Register<ToggleGroup>("ToggleGroup");
    r.Register<ScrollRect>("ScrollRect");
    r.Register<ContentSizeFitter>("ContentSizeFitter");
    r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.Register<LayoutElement>("LayoutElement");
    r.Register<ScrollSnap>("ScrollSnap");
    r.Register<VirtualList>("VirtualList");
    r.Register<Blocker>("Blocker");
    r.Register<Spinner>("Spinner");
    r.Register<Physics::BoxCollider>("BoxCollider");
}

}  // namespace Engine::UI
