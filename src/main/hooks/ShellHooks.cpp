#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/SoundsManager.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VirtualList.h"
#include "main/RunnerHooks.h"
#include "platform/ILocalization.h"
#include "platform/Services.h"
#include "ui/navigation/BaseScreenView.h"
#include "ui/navigation/UIPage.h"
#include "ui/navigation/UIPageController.h"
#include "ui/screens/mod_list/ModListItems.h"
#include "ui/screens/mod_list/ModListUpdateAll.h"
#include "ui/screens/mod_list/ModSelectScrollViewItem.h"

// Runner commands, dump keys and targets of the app shell: screens, activeNow, register, sound
// on/level, locale, ModList.item[k], ModList.updateAllButton.
namespace {

// Screen objects carry a page or a screen view (the loading screen has a view but no page).
bool IsScreen(const Engine::GameObject& o) {
    return o.GetComponent<Vantor::UI::UIPage>() || o.GetComponent<Vantor::UI::BaseScreenView>();
}

// Depth-first in child order is draw order: back to front.
void CollectScreens(const Engine::GameObject& o, nlohmann::json& out) {
    if (!o.ActiveInHierarchy()) return;
    if (IsScreen(o)) out.push_back(o.Name());
    for (const Engine::GameObject* child : o.Children()) CollectScreens(*child, out);
}

// "ModList.item[7]" -> 7; -1 when the name has another form.
int ItemIndex(const std::string& target) {
    static const std::string prefix = "ModList.item[";
    if (target.rfind(prefix, 0) != 0 || target.size() < prefix.size() + 2 || target.back() != ']')
        return -1;
    std::string digits = target.substr(prefix.size(), target.size() - prefix.size() - 1);
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}

Engine::GameObject* FindListItem(Engine::Runtime& runtime, int modId) {
    for (Engine::GameObject* root : runtime.GetScene().Roots())
        for (auto* item :
             root->GetComponentsInChildren<Vantor::UI::Items::ModSelectScrollViewItem>(true))
            if (item->modId == modId)
                return item->descriptionButton ? &item->descriptionButton->Object()
                                               : &item->Object();
    return nullptr;
}

// A finger scrolls the list to an entry out of view before tapping it: so does the runner.
Engine::GameObject* ScrollToListItem(Engine::Runtime& runtime, int modId) {
    for (Engine::GameObject* root : runtime.GetScene().Roots())
        for (auto* items : root->GetComponentsInChildren<Vantor::UI::Items::ModListItems>(false)) {
            const auto& ids = items->ModIds();
            auto at = std::find(ids.begin(), ids.end(), modId);
            auto* list = items->Object().GetComponent<Engine::UI::VirtualList>();
            if (at == ids.end() || !list || !list->scrollRect) continue;
            list->scrollRect->ScrollIntoView(list->RowWorldRect(int(at - ids.begin())));
            Engine::UI::LayoutSystem::Rebuild(runtime.GetScene());
            return FindListItem(runtime, modId);
        }
    return nullptr;
}

}  // namespace

void RegisterShellRunnerHooks() {
    RegisterDumpKey("screens", [](RunnerContext& ctx) {
        nlohmann::json out = nlohmann::json::array();
        for (const Engine::GameObject* root : ctx.runtime.GetScene().Roots())
            CollectScreens(*root, out);
        return out;
    });
    RegisterDumpKey("activeNow", [](RunnerContext&) -> nlohmann::json {
        auto* page = Vantor::UI::UIPageController::ActiveNow();
        if (!page) return nullptr;
        return page->Object().Name();
    });
    RegisterDumpKey("register", [](RunnerContext& ctx) -> nlohmann::json {
        auto* controller = ctx.runtime.GetContainer().TryResolve<Vantor::UI::UIPageController>();
        if (!controller) return nullptr;
        return controller->Showed().size();
    });
    RegisterDumpKey("sound", [](RunnerContext& ctx) {
        nlohmann::json sound = nlohmann::json::object();
        sound["on"] = Vantor::SoundsManager::IsSoundOn();
        auto* manager = ctx.runtime.GetContainer().TryResolve<Vantor::SoundsManager>();
        sound["level"] = manager ? nlohmann::json(manager->SoundLevel()) : nlohmann::json(nullptr);
        return sound;
    });
    RegisterDumpKey("locale", [](RunnerContext& ctx) -> nlohmann::json {
        auto* localization = ctx.services.localization.get();
        const auto* locale = localization ? localization->SelectedLocale() : nullptr;
        if (!locale) return nullptr;
        return locale->code;
    });
    RegisterTargetResolver(
        [](RunnerContext& ctx, const std::string& target, Engine::GameObject*& object) {
            if (target != "ModList.updateAllButton") return false;
            object = nullptr;
            if (Engine::GameObject* list = ctx.runtime.GetScene().FindByName("ModList"))
                if (auto* u = list->GetComponentInChildren<Vantor::UI::Items::ModListUpdateAll>(true);
                    u && u->button)
                    object = &u->button->Object();
            return true;
        });
    RegisterTargetResolver(
        [](RunnerContext& ctx, const std::string& target, Engine::GameObject*& object) {
            int modId = ItemIndex(target);
            if (modId < 0) return false;
            object = ScrollToListItem(ctx.runtime, modId);
            if (!object) object = FindListItem(ctx.runtime, modId);
            return true;
        });
}
