#pragma once
// Fills the mod list from the catalogue: one entry per mod the catalogue can offer, each made
// from the scene's list entry template with the mod's id, title and picture. The entries live
// in a VirtualList, so only those in view exist and a picture is read when its entry first
// shows. Mods that cannot be offered (see ModListFilter) get no entry; ids stay catalogue ids.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Engine::UI {
class VirtualList;
}
namespace Vantor::Core {
class AppCore;
}

namespace Vantor::UI::Items {

class ModListItems : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;

    // The mod ids in list order.
    const std::vector<int>& ModIds() const { return modIds; }
    // The entry object of a mod while it is in view (null otherwise or for an unknown id).
    Engine::GameObject* EntryOf(int modId) const;

private:
    Engine::GameObject* MakeEntry(int row);

    std::string itemTemplate;
    Engine::UI::VirtualList* list = nullptr;
    Vantor::Core::AppCore* appCore = nullptr;
    std::vector<int> modIds;
    bool reportedFailure = false;
};

}  // namespace Vantor::UI::Items
