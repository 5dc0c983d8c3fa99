#include "ui/screens/mod_list/ModListItems.h"

#include <algorithm>
#include <map>

#include "app/AppCore.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/VirtualList.h"
#include "ui/widgets/LocalizedText.h"

namespace Vantor::UI::Items {

ENGINE_REGISTER_COMPONENT(ModListItems);

void ModListItems::Fields(Engine::FieldVisitor& v) {
    v.Field("itemTemplate", itemTemplate);
    v.Field("list", list);
    v.Field("notice", notice);
}

void ModListItems::Inject(Engine::Injector& in) {
    in.Field("appCore", appCore);
}

void ModListItems::OnCreate() {
    if (!list) {
        Engine::Log::Error("ModListItems on " + Object().Path() + ": no list to fill");
        return;
    }
    if (!Engine::HasTemplate(Object().GetScene(), itemTemplate)) {
        Engine::Log::Error("ModListItems: the scene has no list entry template '" + itemTemplate +
                           "'");
        return;
    }
    list->makeRow = [this](int row) { return MakeEntry(row); };
    Rebuild();
    if (appCore)
        catalogueChanged = appCore->onCatalogueChanged.AddListener(this, &ModListItems::Rebuild);
}

void ModListItems::OnEnable() {
    ShowNotice();
    if (appCore) appCore->RefreshCatalogueIfStale();
}

void ModListItems::OnDestroyed() {
    *alive = false;
    catalogueChanged = {};
}

void ModListItems::Rebuild() {
    modIds.clear();
    if (appCore) {
        const auto& catalogue = appCore->Catalogue();
        for (int id = 0; id < static_cast<int>(catalogue.data.size()); ++id)
            if (catalogue.IsOffered(id)) modIds.push_back(id);
    }
    if (!list) return;
    list->SetCount(static_cast<int>(modIds.size()));
    list->Reload();
    ShowNotice();
}

void ModListItems::ShowNotice() {
    if (!notice || !appCore) return;
    const std::string& key = appCore->CatalogueNotice();
    notice->SetActive(!key.empty());
    if (auto* text = notice->GetComponentInChildren<LocalizedText>(true); text && !key.empty())
        text->SetKey(key);
}

void ModListItems::FetchPicture(int modId) {
    std::weak_ptr<bool> weak = alive;
    appCore->FetchPicture(modId, [this, weak, modId](const std::string& path) {
        auto live = weak.lock();
        if (!live || !*live || path.empty()) return;
        Engine::GameObject* row = EntryOf(modId);
        Engine::GameObject* picture = row ? row->Find("Picture") : nullptr;
        if (auto* image = picture ? picture->GetComponent<Engine::UI::Image>() : nullptr)
            image->SetSprite(Engine::UI::SpriteCache::Get(path));
    });
}

Engine::GameObject* ModListItems::MakeEntry(int row) {
    if (row < 0 || row >= static_cast<int>(modIds.size()) || !appCore) return nullptr;
    int id = modIds[row];
    const ModDescription& mod = appCore->Catalogue().data[id];
    std::string picture = appCore->PictureOf(id);
    std::map<std::string, std::string> params{
        {"k", std::to_string(id)}, {"title", mod.title}, {"picture", picture}};
    if (picture != mod.picture && picture.empty() == false && picture[0] != '/') FetchPicture(id);
    try {
        return Engine::InstantiateTemplate(Object().GetScene(), itemTemplate, params,
                                           &list->Object());
    } catch (const Engine::SceneLoadError& e) {
        // Said once: every entry of the list is made from the same template.
        if (!reportedFailure)
            Engine::Log::Error("Mod list entry not made: " + std::string(e.what()));
        reportedFailure = true;
        return nullptr;
    }
}

Engine::GameObject* ModListItems::EntryOf(int modId) const {
    auto it = std::lower_bound(modIds.begin(), modIds.end(), modId);
    if (!list || it == modIds.end() || *it != modId) return nullptr;
    return list->RowObject(static_cast<int>(it - modIds.begin()));
}

}  // namespace Vantor::UI::Items
