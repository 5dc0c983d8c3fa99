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
#include "ui/screens/mod_list/ModListQuery.h"

namespace Engine::UI {
class VirtualList;
}
namespace Vantor::Core {
class AppCore;
}
namespace Platform {
class ILocalization;
}
struct ModDescriptionsSO;

namespace Vantor::UI::Items {

class ModListItems : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroyed() override;

    // The mod ids in list order (as sorted, filtered and searched).
    const std::vector<int>& ModIds() const { return modIds; }
    // The order, the category and the search text; the list follows at once.
    void SetSort(ModSort sort);
    void SetCategory(std::string name);
    void SetQuery(std::string text);
    const ModListQuery& Query() const { return query; }
    // The list was made anew (the catalogue or what is asked of it changed).
    Engine::Event<> onShown;
    // The title of a mod as the list shows it (the selected language).
    std::string_view TitleOf(int modId);
    // The entry object of a mod while it is in view (null otherwise or for an unknown id).
    Engine::GameObject* EntryOf(int modId) const;

    // Optional: a label (with a LocalizedText) saying what the remote catalogue's last refresh
    // left the player with; hidden when there is nothing to say.
    Engine::GameObject* notice = nullptr;

private:
    Engine::GameObject* MakeEntry(int row);
    void Rebuild();
    void Show();
    void ShowNotice();
    void LocaleChanged();
    int Language() const;  // an index into the catalogue's languages
    std::string_view TitleIn(const ModDescriptionsSO& catalogue, int language, int id);
    // A remote entry's picture, fetched when its row first shows, replaces the placeholder.
    void FetchPicture(int modId);

    std::string itemTemplate;
    Engine::UI::VirtualList* list = nullptr;
    Vantor::Core::AppCore* appCore = nullptr;
    Platform::ILocalization* localization = nullptr;
    std::vector<int> modIds;
    ModListQuery query;
    // Bundled titles are translation keys: looked up once per language.
    std::vector<std::string> bundledTitles;
    int titlesLanguage = -2;
    Engine::ScopedConnection localeChanged;
    bool reportedFailure = false;
    Engine::ScopedConnection catalogueChanged;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Vantor::UI::Items
