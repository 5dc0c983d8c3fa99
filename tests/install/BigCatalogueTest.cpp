// The same scene serves a catalogue of any size: list entries exist only while in view and
// description screens are made from their template when first shown, under their usual names.
#include <fstream>

#include <nlohmann/json.hpp>

#include "AppFixture.h"
#include <algorithm>

#include "catalogue/CatalogueSearch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "platform/ILocalization.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VirtualList.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/mod_description/AppDescriptionScreenView.h"
#include "ui/screens/mod_list/ModListItems.h"
#include "ui/screens/mod_list/ModSelectScrollViewItem.h"
#include "ui/widgets/LocalizedText.h"

namespace InstallTests {
namespace {

namespace fs = std::filesystem;
using Vantor::UI::Items::ModListItems;
using Vantor::UI::Items::ModSelectScrollViewItem;

class BigCatalogueTest : public AppFixture {
protected:
    static constexpr int kMods = 60;

    // The shipped assets with a catalogue of kMods entries that reuse the shipped add-ons.
    void SetUp() override {
        AppFixture::SetUp();
        fs::path assets = root / "assets";
        fs::create_directories(assets);
        for (const auto& entry : fs::directory_iterator(VANTOR_ASSETS))
            if (entry.path().filename() != "catalogue.json")
                fs::create_symlink(entry.path(), assets / entry.path().filename());
        std::ifstream in(fs::path(VANTOR_ASSETS) / "catalogue.json");
        nlohmann::json catalogue = nlohmann::json::parse(in);
        nlohmann::json shipped = catalogue["data"];
        catalogue["data"] = nlohmann::json::array();
        for (int k = 0; k < kMods; ++k) catalogue["data"].push_back(shipped[k % shipped.size()]);
        catalogue["data"][kMods - 1]["fileName"] = "x_missing.mcpack";  // not offered
        std::ofstream(assets / "catalogue.json") << catalogue.dump();
        options.assetsDir = assets.string();
    }

    ModListItems* Items() {
        for (Engine::GameObject* r : Runtime().GetScene().Roots())
            if (auto* items = r->GetComponentInChildren<ModListItems>(true)) return items;
        return nullptr;
    }
    size_t LiveEntries() {
        size_t n = 0;
        for (Engine::GameObject* r : Runtime().GetScene().Roots())
            n += r->GetComponentsInChildren<ModSelectScrollViewItem>(true).size();
        return n;
    }
    Vantor::WindowsManager& Windows() {
        return *Runtime().GetContainer().TryResolve<Vantor::WindowsManager>();
    }
};

TEST_F(BigCatalogueTest, EntriesInViewOnlyAndDescriptionScreensMadeWhenFirstShown) {
    Launch();
    FinishLoading();
    EXPECT_EQ(Object("ModDescription[0]"), nullptr);
    Windows().ShowModsScreen();
    Frames(2);
    ModListItems* items = Items();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->ModIds().size(), size_t(kMods - 1));  // the missing add-on has no entry
    EXPECT_GT(LiveEntries(), 3u);
    EXPECT_LT(LiveEntries(), 15u);
    ASSERT_NE(items->EntryOf(0), nullptr);
    EXPECT_EQ(items->EntryOf(kMods - 2), nullptr);

    auto* list = items->Object().GetComponent<Engine::UI::VirtualList>();
    list->scrollRect->SetVerticalNormalizedPosition(0);
    Frames(2);
    EXPECT_EQ(items->EntryOf(0), nullptr);
    Engine::GameObject* last = items->EntryOf(kMods - 2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Name(), "Item[" + std::to_string(kMods - 2) + "]");
    EXPECT_LT(LiveEntries(), 15u);

    last->GetComponent<Engine::UI::Button>()->Press();
    Frames(2);
    const std::string name = "ModDescription[" + std::to_string(kMods - 2) + "]";
    ASSERT_TRUE(Visible(name));
    auto* view = Find<Vantor::UI::AppDescriptionScreen::AppDescriptionScreenView>(name);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->modId, kMods - 2);
    // Mod 58 reuses shipped entry 58 % 8 = 2: its texts are that entry's.
    auto* title = Object(name)->Find("Header/Title")->GetComponent<LocalizedText>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Key(), "mod_2_title");
    EXPECT_EQ(Object("ModDescription[3]"), nullptr);  // never shown, never made

    // Shown again: the same screen, not a second one.
    Engine::GameObject* first = Object(name);
    Windows().ShowMainScreen();
    Frames(2);
    Windows().ShowAppDescriptionScreen(kMods - 2);
    Frames(2);
    EXPECT_EQ(Object(name), first);
    EXPECT_TRUE(Visible(name));

    // An id past the catalogue is reported, as before.
    Windows().ShowAppDescriptionScreen(kMods);
    EXPECT_TRUE(Logged(Engine::LogLevel::Error,
                       "Unknown description screen ID -> " + std::to_string(kMods)));
}

// The order choice on the real list: one segment on at a time, the name order by the titles the
// list shows, and again by the new titles after a change of language.
TEST_F(BigCatalogueTest, TheNameOrderFollowsTheShownTitlesInEachLanguage) {
    Launch();
    FinishLoading();
    Windows().ShowModsScreen();
    Frames(2);
    ModListItems* items = Items();
    ASSERT_NE(items, nullptr);
    Engine::GameObject* sort = Object("ModList")->Find("Browse/Sort");
    ASSERT_NE(sort, nullptr);
    auto segments = sort->GetComponentsInChildren<Engine::UI::Toggle>();
    ASSERT_EQ(segments.size(), 3u);
    auto onCount = [&] {
        return std::count_if(segments.begin(), segments.end(), [](auto* t) { return t->IsOn(); });
    };
    EXPECT_EQ(onCount(), 1);
    EXPECT_EQ(items->ModIds().front(), 0);  // no dates: catalogue order
    segments[2]->Press();
    Frames(1);
    EXPECT_EQ(onCount(), 1);
    EXPECT_TRUE(segments[2]->IsOn());
    auto& localization = *Services().localization;
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        localization.SetSelectedLocale(localization.GetLocale(language));
        Frames(1);
        const auto& ids = items->ModIds();
        ASSERT_EQ(ids.size(), size_t(kMods - 1));
        for (size_t i = 1; i < ids.size(); ++i)
            EXPECT_LE(Vantor::Catalogue::CatalogueSearch::Fold(items->TitleOf(ids[i - 1])),
                      Vantor::Catalogue::CatalogueSearch::Fold(items->TitleOf(ids[i])))
                << i;
    }
}

}  // namespace
}  // namespace InstallTests
