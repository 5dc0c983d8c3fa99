#pragma once
// The mod list's browsing bar: the search box (the list follows each keystroke), the order
// (newest, last updated, name) and a chip per category of the catalogue, shown only when it has
// categories. Says so when nothing is left to show.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine::UI {
class TextField;
class Toggle;
class ToggleGroup;
}  // namespace Engine::UI

namespace Platform {
class ILocalization;
}

namespace Vantor::UI::Items {

class ModListItems;

class ModListBrowse : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroyed() override;
    void OnFrame() override;

    ModListItems* items = nullptr;
    Engine::UI::TextField* search = nullptr;
    Engine::GameObject* sort = nullptr;   // its toggles: newest, updated, name
    Engine::GameObject* chips = nullptr;  // a horizontal scroll view; its content holds the chips
    std::string chipTemplate;
    Engine::GameObject* empty = nullptr;
    Engine::GameObject* listView = nullptr;  // moved down while the chips show
    float listTop = 0, listTopWithChips = 0;
    float sortLeft = 0;  // where the first order's pill starts in its row

private:
    void ShowChips();
    void PlaceSorts();
    void PlaceChips(Engine::GameObject& content);
    void ShowEmpty();
    void ChipChanged(size_t chip, bool on);
    std::string AllWords() const;

    Platform::ILocalization* localization = nullptr;
    bool pillsStale = true;
    bool queryPending = false;
    std::string pendingQuery;
    float placedAtSize = 0;
    Engine::Connections chipConnections;

    std::vector<std::string> shownCategories;
    std::vector<Engine::GameObject*> chipObjects;  // [0] = every category
    Engine::Connections connections;
};

}  // namespace Vantor::UI::Items
