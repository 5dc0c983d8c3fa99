#include <cstdlib>
#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/PackListFile.h"
#include "game/WorldPacks.h"
#include "main/HostServices.h"
#include "main/RunnerHooks.h"
#include "main/headless/HeadlessContentOpener.h"
#include "platform/Services.h"
#include "ui/screens/in_your_game/GameRowItem.h"
#include "ui/screens/in_your_game/InYourGameScreenController.h"

// Runner dump keys and targets of the in-your-game page: "inYourGame" (what it shows),
// "gameGlobalPacks" (the uuids of the game's global list, in order, read at the dump), and
// "InYourGameScreen.switch|up|down|remove[k]" (those of row k of the list, while it is in view).
namespace {
using Vantor::UI::InYourGameScreen::GameRowItem;
using Vantor::UI::InYourGameScreen::InYourGameScreenController;
using Vantor::UI::InYourGameScreen::Tab;

InYourGameScreenController* FindPage(Engine::Runtime& runtime) {
    for (Engine::GameObject* root : runtime.GetScene().Roots())
        if (auto* page = root->GetComponentInChildren<InYourGameScreenController>(true)) return page;
    return nullptr;
}

// "InYourGameScreen.up[3]" -> 3 and "up"; false for another form.
bool ParseRowTarget(const std::string& target, int& row, std::string& field) {
    static const std::string prefix = "InYourGameScreen.";
    if (target.rfind(prefix, 0) != 0 || target.back() != ']') return false;
    auto open = target.find('[', prefix.size());
    if (open == std::string::npos) return false;
    field = target.substr(prefix.size(), open - prefix.size());
    if (field != "switch" && field != "up" && field != "down" && field != "remove") return false;
    std::string digits = target.substr(open + 1, target.size() - open - 2);
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    row = std::atoi(digits.c_str());
    return true;
}

Engine::GameObject* FindRowWidget(Engine::Runtime& runtime, int row, const std::string& field) {
    auto* page = FindPage(runtime);
    if (!page || !page->Object().ActiveInHierarchy()) return nullptr;
    for (auto* item : page->Object().GetComponentsInChildren<GameRowItem>(false)) {
        if (item->row != row) continue;
        if (field == "switch" && item->globalToggle) return &item->globalToggle->Object();
        if (field == "up" && item->upButton) return &item->upButton->Object();
        if (field == "down" && item->downButton) return &item->downButton->Object();
        if (field == "remove" && item->removeButton) return &item->removeButton->Object();
        return nullptr;
    }
    return nullptr;
}

const char* TabName(Tab tab) {
    switch (tab) {
        case Tab::Packs:
            return "packs";
        case Tab::Worlds:
            return "worlds";
        case Tab::Templates:
            return "templates";
    }
    return "packs";
}
}  // namespace

void RegisterGameRunnerHooks() {
    RegisterDumpKey("gameGlobalPacks", [](RunnerContext& ctx) -> nlohmann::json {
        nlohmann::json out = nlohmann::json::array();
        auto folder = Vantor::Host::HeadlessGameFolder(ctx.services);
        if (!folder) return out;
        for (const auto& e : Game::ReadPackList(Game::GlobalPackListPath(*folder)).entries)
            out.push_back(e.uuid);
        return out;
    });
    RegisterDumpKey("inYourGame", [](RunnerContext& ctx) -> nlohmann::json {
        auto* page = FindPage(ctx.runtime);
        if (!page || !page->Object().ActiveInHierarchy()) return nullptr;
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 0; i < page->RowCount(); ++i) {
            auto t = page->TextsOf(i);
            nlohmann::json row = {{"name", t.name}, {"info", t.info}, {"detail", t.detail}};
            if (t.hasSwitch) {
                row["on"] = t.on;
                row["place"] = t.place;
            }
            rows.push_back(std::move(row));
        }
        std::string confirm = page->ConfirmText();
        return {{"tab", TabName(page->CurrentTab())},
                {"rows", std::move(rows)},
                {"message", page->MessageKey().empty() ? nlohmann::json(nullptr)
                                                       : nlohmann::json(page->MessageKey())},
                {"confirm", confirm.empty() ? nlohmann::json(nullptr) : nlohmann::json(confirm)},
                {"changing", page->Changing()}};
    });
    RegisterTargetResolver(
        [](RunnerContext& ctx, const std::string& target, Engine::GameObject*& object) {
            int row = 0;
            std::string field;
            if (!ParseRowTarget(target, row, field)) return false;
            object = FindRowWidget(ctx.runtime, row, field);
            return true;
        });
}
