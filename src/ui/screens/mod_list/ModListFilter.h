#pragma once
// Takes the entries of mods the catalogue cannot offer (a bad file name or a missing add-on
// file) out of the mod list, before the list is first shown. Ids of the other entries stay.
#include "engine/Component.h"

namespace Vantor::Core {
class AppCore;
}

namespace Vantor::UI::Items {

class ModListFilter : public Engine::Component {
public:
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;

private:
    Vantor::Core::AppCore* appCore = nullptr;
};

}  // namespace Vantor::UI::Items
