#include "ui/screens/mod_list/ModListBrowse.h"

#include <algorithm>
#include <map>

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/screens/mod_list/ModListItems.h"
#include "platform/ILocalization.h"

namespace Vantor::UI::Items {

ENGINE_REGISTER_COMPONENT(ModListBrowse);

namespace {
constexpr float kChipGap = 14;
constexpr float kChipPadding = 56;
constexpr float kChipMinWidth = 120;
constexpr ModSort kSorts[] = {ModSort::Newest, ModSort::Updated, ModSort::Name};

// A category as a publisher names it ("mobs"), as a chip shows it ("Mobs").
std::string Shown(const std::string& name) {
    std::string out = name;
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
    return out;
}

// Sizes a pill to its label (translations differ in length) and puts it at `x` from the left
// of its row; returns where the next one goes.
float PlaceAfter(Engine::GameObject* pill, float x) {
    auto* text = pill->GetComponentInChildren<Engine::UI::Text>(true);
    float width = std::max(kChipMinWidth, (text ? text->PreferredWidth() : 0) + kChipPadding);
    if (auto* rt = pill->GetComponent<Engine::UI::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->pivot = {0, 0.5f};
        rt->SetSizeDelta({width, rt->sizeDelta.y});
        rt->SetAnchoredPosition({x, 0});
    }
    return x + width + kChipGap;
}

void SetChipLabel(Engine::GameObject* chip, const std::string& words) {
    for (auto* text : chip->GetComponentsInChildren<Engine::UI::Text>(true)) text->SetText(words);
}
}  // namespace

void ModListBrowse::Fields(Engine::FieldVisitor& v) {
    v.Field("items", items);
    v.Field("search", search);
    v.Field("sort", sort);
    v.Field("chips", chips);
    v.Field("chipTemplate", chipTemplate);
    v.Field("empty", empty);
    v.Field("listView", listView);
    v.Field("listTop", listTop);
    v.Field("listTopWithChips", listTopWithChips);
    v.Field("sortLeft", sortLeft);
}

void ModListBrowse::OnCreate() {
    if (!items) {
        Engine::Log::Error("ModListBrowse on " + Object().Path() + ": no list to browse");
        return;
    }
    if (search)
        connections += search->onValueChanged.AddListener(
            [this](const std::string& text) {
                // Keys that arrive together (a fast typist, a paste) make one search, later in
                // the same frame.
                pendingQuery = text;
                queryPending = true;
            });
    if (sort) {
        auto toggles = sort->GetComponentsInChildren<Engine::UI::Toggle>(true);
        for (size_t k = 0; k < toggles.size() && k < std::size(kSorts); ++k) {
            ModSort order = kSorts[k];
            toggles[k]->SetIsOnWithoutNotify(items->Query().Sort() == order);
            connections += toggles[k]->onValueChanged.AddListener([this, order](bool on) {
                if (on) items->SetSort(order);
            });
        }
    }
    if (localization)
        connections += localization->onLocaleChanged.AddListener([this] {
            if (!chipObjects.empty()) SetChipLabel(chipObjects[0], AllWords());
            pillsStale = true;
        });
    connections += items->onShown.AddListener([this] {
        ShowChips();
        ShowEmpty();
    });
    ShowChips();
    ShowEmpty();
}

void ModListBrowse::Inject(Engine::Injector& in) {
    in.Field("localization", localization);
}

std::string ModListBrowse::AllWords() const {
    return localization ? localization->GetLocalizedString("Translations", "category_all") : "All";
}

void ModListBrowse::OnEnable() {
    ShowEmpty();
}

void ModListBrowse::OnDestroyed() {
    chipConnections.Clear();
    connections.Clear();
}

void ModListBrowse::ShowChips() {
    if (!chips || !items) return;
    const std::vector<std::string>& categories = items->Query().Categories();
    if (categories == shownCategories && !chipObjects.empty() == !categories.empty()) return;
    shownCategories = categories;
    chipConnections.Clear();
    for (Engine::GameObject* o : chipObjects) o->Destroy();
    chipObjects.clear();
    Engine::GameObject* content = chips->Find("Content");
    bool any = !categories.empty() && content && Engine::HasTemplate(Object().GetScene(), chipTemplate);
    chips->SetActive(any);
    if (auto* rt = listView ? listView->GetComponent<Engine::UI::RectTransform>() : nullptr) {
        // The list's top edge sits under the bar.
        float top = any ? listTopWithChips : listTop;
        Engine::Vec2 size = rt->sizeDelta, at = rt->anchoredPosition;
        // A stretched rect: sizeDelta.y = -(bottom + top), position.y = (bottom - top) / 2.
        float bottom = -size.y / 2 + at.y;
        rt->SetSizeDelta({size.x, -(bottom + top)});
        rt->SetAnchoredPosition({at.x, (bottom - top) / 2});
    }
    if (!any) return;
    std::vector<std::string> labels{""};
    labels.insert(labels.end(), categories.begin(), categories.end());
    const std::string chosen = items->Query().Category();
    for (size_t k = 0; k < labels.size(); ++k) {
        std::string words = k == 0 ? std::string() : Shown(labels[k]);
        Engine::GameObject* chip = nullptr;
        try {
            chip = Engine::InstantiateTemplate(Object().GetScene(), chipTemplate,
                                               {{"k", std::to_string(k)}, {"label", words}}, content);
        } catch (const Engine::SceneLoadError& e) {
            Engine::Log::Error("Category chip not made: " + std::string(e.what()));
            break;
        }
        chipObjects.push_back(chip);
        if (k == 0) SetChipLabel(chip, AllWords());
        if (auto* toggle = chip->GetComponent<Engine::UI::Toggle>()) {
            toggle->SetGroup(content->GetComponent<Engine::UI::ToggleGroup>());
            toggle->SetIsOnWithoutNotify(labels[k] == chosen);
            chipConnections +=
                toggle->onValueChanged.AddListener([this, k](bool on) { ChipChanged(k, on); });
        }
    }
    PlaceChips(*content);
}

// Side by side in a row as wide as they are.
void ModListBrowse::PlaceChips(Engine::GameObject& content) {
    float x = 0;
    for (Engine::GameObject* chip : chipObjects) x = PlaceAfter(chip, x);
    if (auto* rt = content.GetComponent<Engine::UI::RectTransform>())
        rt->SetSizeDelta({std::max(0.f, x - kChipGap), rt->sizeDelta.y});
}

void ModListBrowse::OnFrame() {
    if (queryPending && items) {
        queryPending = false;
        items->SetQuery(pendingQuery);
    }
    // The labels' words (set as they became active or the language changed) and the user's text
    // size decide the pills' widths.
    if (!pillsStale && placedAtSize == Engine::UI::Text::SizeFactor()) return;
    pillsStale = false;
    placedAtSize = Engine::UI::Text::SizeFactor();
    PlaceSorts();
    if (Engine::GameObject* content = chips ? chips->Find("Content") : nullptr) PlaceChips(*content);
}

void ModListBrowse::PlaceSorts() {
    if (!sort) return;
    float x = sortLeft;
    for (auto* toggle : sort->GetComponentsInChildren<Engine::UI::Toggle>(true))
        x = PlaceAfter(&toggle->Object(), x);
}

void ModListBrowse::ChipChanged(size_t chip, bool on) {
    if (!on || !items) return;
    items->SetCategory(chip == 0 || chip > shownCategories.size() ? std::string()
                                                                  : shownCategories[chip - 1]);
}

void ModListBrowse::ShowEmpty() {
    if (empty && items) empty->SetActive(items->ModIds().empty());
}

}  // namespace Vantor::UI::Items
