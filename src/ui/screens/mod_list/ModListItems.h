#pragma once
// Fills the mod list from the catalogue: one entry per mod the catalogue can offer, each made
// from the scene's list entry template with the mod's id, title and picture. The entries live
// in a VirtualList, so only those in view exist and a picture is read when its entry first
// shows. Mods that cannot be offered (see ModListFilter) get no entry; ids stay catalogue ids.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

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
    void OnEnable() override;
    void OnDestroyed() override;

    // The mod ids in list order.
    const std::vector<int>& ModIds() const { return modIds; }
    // The entry object of a mod while it is in view (null otherwise or for an unknown id).
    Engine::GameObject* EntryOf(int modId) const;

    // Optional: a label (with a LocalizedText) saying what the remote catalogue's last refresh
    // left the player with; hidden when there is nothing to say.
    Engine::GameObject* notice = nullptr;

private:
    Engine::GameObject* MakeEntry(int row);
    void Rebuild();
    void ShowNotice();
    // A remote entry's picture, fetched when its row first shows, replaces the placeholder.
    void FetchPicture(int modId);

    std::string itemTemplate;
    Engine::UI::VirtualList* list = nullptr;
    Vantor::Core::AppCore* appCore = nullptr;
    std::vector<int> modIds;
    bool reportedFailure = false;
    Engine::ScopedConnection catalogueChanged;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Vantor::UI::Items
