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
#include "platform/ILocalization.h"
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
    in.Field("localization", localization);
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
    if (localization)
        localeChanged = localization->onLocaleChanged.AddListener(this, &ModListItems::LocaleChanged);
}

void ModListItems::OnEnable() {
    ShowNotice();
    if (appCore) appCore->RefreshCatalogueIfStale();
}

void ModListItems::OnDestroyed() {
    *alive = false;
    catalogueChanged = {};
    localeChanged = {};
}

void ModListItems::Rebuild() {
    std::vector<int> ids;
    std::vector<std::string> categories;
    if (appCore) {
        const auto& catalogue = appCore->Catalogue();
        ids.reserve(catalogue.Count());
        for (int id = 0; id < static_cast<int>(catalogue.Count()); ++id)
            if (catalogue.IsOffered(id)) ids.push_back(id);
        if (catalogue.remote) categories = catalogue.remote->categories;
    }
    titlesLanguage = -2;  // bundled titles looked up again
    // Read from the catalogue when asked: it changes only with a new Rebuild.
    const ModDescriptionsSO* catalogue = appCore ? &appCore->Catalogue() : nullptr;
    query.SetEntries(std::move(ids), [catalogue](int id) {
        ModListQuery::Entry e{id};
        if (const auto* listing = catalogue ? catalogue->RemoteListing(id) : nullptr) {
            e.added = listing->added;
            e.updated = listing->updated;
            e.categories = listing->categories;
        }
        return e;
    }, std::move(categories));
    Show();
}

void ModListItems::LocaleChanged() {
    titlesLanguage = -2;
    query.TitlesChanged();
    Show();
}

int ModListItems::Language() const {
    const Platform::ILocalization::Locale* locale =
        localization ? localization->SelectedLocale() : nullptr;
    int language = locale ? Vantor::Catalogue::LanguageIndex(locale->code) : -1;
    return language < 0 ? 0 : language;
}

std::string_view ModListItems::TitleOf(int id) {
    return appCore ? TitleIn(appCore->Catalogue(), Language(), id) : std::string_view();
}

// Asked once per title a search or the name order looks at: no lookups beyond the entry itself.
std::string_view ModListItems::TitleIn(const ModDescriptionsSO& catalogue, int language, int id) {
    if (const auto* remote = catalogue.Remote(id)) return catalogue.remote->Title(*remote, language);
    if (id < 0 || size_t(id) >= catalogue.bundledCount)
        return {};
    if (titlesLanguage != language || bundledTitles.size() != catalogue.bundledCount) {
        bundledTitles.assign(catalogue.bundledCount, std::string());
        for (size_t k = 0; k < catalogue.bundledCount; ++k)
            bundledTitles[k] = localization ? localization->GetLocalizedString(
                                                  "Translations", catalogue.data[k].title)
                                            : catalogue.data[k].title;
        titlesLanguage = language;
    }
    return bundledTitles[size_t(id)];
}

void ModListItems::SetSort(ModSort sort) {
    query.SetSort(sort);
    Show();
}

void ModListItems::SetCategory(std::string name) {
    query.SetCategory(std::move(name));
    Show();
}

void ModListItems::SetQuery(std::string text) {
    query.SetQuery(std::move(text));
    Show();
}

void ModListItems::Show() {
    if (appCore) {
        const ModDescriptionsSO& catalogue = appCore->Catalogue();
        int language = Language();
        modIds = query.Result([&](int id) { return TitleIn(catalogue, language, id); });
    } else {
        modIds.clear();
    }
    if (list) {
        list->SetCount(static_cast<int>(modIds.size()));
        list->Reload();
    }
    ShowNotice();
    onShown.Invoke();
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
    const ModDescriptionsSO& catalogue = appCore->Catalogue();
    // Rows come and go as the list scrolls: a remote one is shown from its key alone.
    const ModDescription* bundled = size_t(id) < catalogue.bundledCount ? &catalogue.GetByID(id) : nullptr;
    std::string picture = appCore->PictureOf(id);
    std::map<std::string, std::string> params{
        {"k", std::to_string(id)},
        {"title", bundled ? bundled->title : ModDescriptionsSO::RemoteTitle(id)},
        {"picture", picture}};
    if (picture != (bundled ? bundled->picture : std::string()) && !picture.empty() && picture[0] != '/')
        FetchPicture(id);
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
    if (!list) return nullptr;
    // Only the rows in view exist: look among them.
    int first = 0, last = -1;
    list->VisibleRange(first, last);
    for (int row = std::max(0, first - 1);
         row <= std::min(last + 1, static_cast<int>(modIds.size()) - 1); ++row)
        if (modIds[size_t(row)] == modId) return list->RowObject(row);
    return nullptr;
}

}  // namespace Vantor::UI::Items
