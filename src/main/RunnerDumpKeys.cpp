/*
 * Supplies the runner's basic view of the app as JSON, one value per dump key. The registration
 * function at the end binds each key to a function that reads the live scene, the platform
 * services or their records at the moment it is called, so nothing is cached between dumps. Larger
 * keys have a helper above and small ones are lambdas in place. A missing service or absent object
 * yields null, false or an empty object instead of an error, depending on the key.
 */
#include "main/RunnerDumpKeys.h"

#include <algorithm>
#include <filesystem>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/VirtualList.h"
#include "main/RunnerHooks.h"
#include "main/RunnerInput.h"
#include "main/Sha256.h"
#include "main/TargetFinder.h"
#include "platform/Services.h"
#include "ui/screens/mod_list/ModListItems.h"

namespace fs = std::filesystem;

namespace Vantor::Host {

namespace {
nlohmann::json Strings(const std::vector<std::string>& v) {
    return nlohmann::json(v);
}

// Walks the roots that targets are resolved against and keeps the active ones, in the order
// TargetRoots gives them. The two ad objects are left out by name, so an ad showing on top does
// not change this list.
nlohmann::json ScreensKey(RunnerContext& c) {
    nlohmann::json names = nlohmann::json::array();
    for (Engine::GameObject* o : TargetRoots(c.runtime.GetScene()))
        if (o->ActiveInHierarchy() && o->Name() != "Ad" && o->Name() != "AdsOverlay")
            names.push_back(o->Name());
    return names;
}

// Without a file service or an addons folder the value is an empty object, not null, so a script
// can compare it with {} in both cases.
nlohmann::json CacheKey(RunnerContext& c) {
    nlohmann::json cache = nlohmann::json::object();
    if (!c.services.files) return cache;
    fs::path folder = fs::path(c.services.files->PersistentDataPath()) / "addons";
    std::error_code ec;
    // The error_code overload returns false for a folder that does not exist yet, where the plain
    // one could throw.
    if (!fs::is_directory(folder, ec)) return cache;
    std::vector<fs::path> files;
    // Looks at the top level of the folder alone; subfolders are skipped and their contents are
    // not listed.
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        auto hash = Sha256::OfFile(file);
        // Keyed by bare file name, which is unique because the files share one folder. A file that
        // could not be hashed is still listed, with an empty sha256.
        cache[file.filename().string()] = {{"size", fs::file_size(file, ec)},
                                           {"sha256", hash ? *hash : ""}};
    }
    return cache;
}
// The mod list while it shows: how many entries it holds, the titles of those in view (by mod
// id) and the notice about the remote catalogue, if one shows.
nlohmann::json ModListKey(RunnerContext& c) {
    // Null means the list is not showing, which a script can tell apart from a list that shows
    // with a count of 0.
    Engine::GameObject* screen = c.runtime.GetScene().FindByName("ModList");
    if (!screen || !screen->ActiveInHierarchy()) return nullptr;
    auto* items = screen->GetComponentInChildren<Vantor::UI::Items::ModListItems>(true);
    if (!items) return nullptr;
    nlohmann::json titles = nlohmann::json::object();
    // An id gets a title only if it has an entry object with a Title child carrying a Text, so
    // titles may hold fewer items than count. JSON object keys are strings, hence id 7 appears as
    // "7".
    for (int id : items->ModIds())
        if (Engine::GameObject* row = items->EntryOf(id))
            if (Engine::GameObject* title = row->Find("Title"))
                if (auto* text = title->GetComponent<Engine::UI::Text>())
                    titles[std::to_string(id)] = text->GetText();
    // Stays null unless an active Notice object with a Text is found under the screen.
    nlohmann::json notice = nullptr;
    if (Engine::GameObject* n = screen->Find("Notice"); n && n->ActiveInHierarchy())
        if (auto* text = n->GetComponentInChildren<Engine::UI::Text>()) notice = text->GetText();
    return {{"count", items->ModIds().size()}, {"titles", titles}, {"notice", notice}};
}
}  // namespace

// Must run before other registrations of the same names: a key's place in the dump is fixed by its
// first registration, and later ones only append a part to it. Calling this twice would add each
// function a second time.
void RegisterBuiltInDumpKeys() {
    RegisterDumpKey("modList", ModListKey);
    RegisterDumpKey("screens", ScreensKey);
    RegisterDumpKey("activeNow", [](RunnerContext&) { return nlohmann::json(); });
    RegisterDumpKey("register", [](RunnerContext&) { return nlohmann::json(); });
    RegisterDumpKey("overlay", [](RunnerContext& c) {
        Engine::GameObject* overlay = c.runtime.GetScene().FindByName("AdsOverlay");
        return nlohmann::json(overlay && overlay->ActiveInHierarchy());
    });
    RegisterDumpKey("ad", [](RunnerContext&) { return nlohmann::json(); });
    // Gives the banner a full object from the start, so its fields exist even if no other part is
    // registered for the key.
    RegisterDumpKey("banner", [](RunnerContext&) {
        return nlohmann::json{{"state", "None"}, {"visible", false}};
    });
    RegisterDumpKey("texts", [](RunnerContext& c) { return RunnerInput::VisibleTexts(c.runtime); });
    RegisterDumpKey("toggles",
                    [](RunnerContext& c) { return RunnerInput::VisibleToggles(c.runtime); });
    RegisterDumpKey("progress", [](RunnerContext&) { return nlohmann::json(); });
    RegisterDumpKey("sound", [](RunnerContext& c) {
        return nlohmann::json{{"clicks", c.services.records.clicks}};
    });
    // Null both when there is no localization service and when no locale is selected.
    RegisterDumpKey("locale", [](RunnerContext& c) {
        if (!c.services.localization) return nlohmann::json();
        const Platform::ILocalization::Locale* locale = c.services.localization->SelectedLocale();
        return locale ? nlohmann::json(locale->code) : nlohmann::json();
    });
    RegisterDumpKey("prefs", [](RunnerContext& c) {
        return c.services.preferences ? c.services.preferences->Snapshot()
                                      : nlohmann::json::object();
    });
    RegisterDumpKey("cache", CacheKey);
    RegisterDumpKey("saved", [](RunnerContext& c) { return Strings(c.services.records.saved); });
    RegisterDumpKey("plugin", [](RunnerContext& c) { return c.services.records.pluginCalls; });
    RegisterDumpKey("opened", [](RunnerContext& c) { return Strings(c.services.records.opened); });
    RegisterDumpKey("urls", [](RunnerContext& c) { return Strings(c.services.records.urls); });
    RegisterDumpKey("reviews", [](RunnerContext& c) {
        return nlohmann::json{{"requested", c.services.records.reviewsRequested},
                              {"launched", c.services.records.reviewsLaunched}};
    });
}

}  // namespace Vantor::Host
