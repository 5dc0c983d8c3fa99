#include "ui/screens/mod_list/ModListFilter.h"

#include "app/AppCore.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "ui/screens/mod_list/ModSelectScrollViewItem.h"

namespace Vantor::UI::Items {

ENGINE_REGISTER_COMPONENT(ModListFilter);

void ModListFilter::Inject(Engine::Injector& in) {
    in.Field("appCore", appCore);
}

void ModListFilter::OnCreate() {
    const auto& catalogue = appCore->Catalogue();
    for (auto* item : Object().GetComponentsInChildren<ModSelectScrollViewItem>(true))
        if (!catalogue.IsOffered(item->modId)) item->Object().SetActive(false);
}

}  // namespace Vantor::UI::Items
