#include "ui/screens/mod_list/ModListUpdateAll.h"

#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/VirtualList.h"
#include "installer/MinecraftPlugin.h"
#include "platform/IContentOpener.h"
#include "platform/ILocalization.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/widgets/LocalizedText.h"
#include "ui/widgets/ShownText.h"

namespace Vantor::UI::Items {

ENGINE_REGISTER_COMPONENT(ModListUpdateAll);

void ModListUpdateAll::Fields(Engine::FieldVisitor& v) {
    v.Field("button", button);
    v.Field("label", label);
    v.Field("list", list);
    v.Field("listPadding", listPadding);
}

void ModListUpdateAll::Inject(Engine::Injector& in) {
    in.Field("appCore", appCore);
    in.Field("windowsManager", windowsManager);
    in.Field("soundsManager", soundsManager);
    in.Field("localization", localization);
}

void ModListUpdateAll::OnFirstFrame() {
    if (button) clickConnection = button->onClick.AddListener(this, &ModListUpdateAll::OnClick);
}

void ModListUpdateAll::OnEnable() {
    Refresh();
    if (!appCore) return;
    gameConnection = appCore->OnGameChanged([this] { MarkDirty(); });
    catalogueConnection = appCore->onCatalogueChanged.AddListener(this, &ModListUpdateAll::MarkDirty);
}

void ModListUpdateAll::OnDisable() {
    // A run in progress goes on (its installs are under way); only the watching stops.
    gameConnection = {};
    catalogueConnection = {};
}

void ModListUpdateAll::OnDestroyed() {
    *alive = false;
    clickConnection = {};
    gameConnection = {};
    catalogueConnection = {};
}

void ModListUpdateAll::MarkDirty() {
    if (dirty) return;
    dirty = true;
    framesToWait = 10;
}

void ModListUpdateAll::OnFrame() {
    if (dirty && !running && --framesToWait <= 0) Refresh();
}

void ModListUpdateAll::Refresh() {
    if (running) return;
    dirty = false;
    Show(appCore && !appCore->UpdatableMods().empty());
}

void ModListUpdateAll::Show(bool visible) {
    if (button) {
        button->Object().SetActive(visible);
        button->SetInteractable(!running);
    }
    if (label) label->SetKey(running ? "update_all_running" : "update_all");
    if (!list || visible == shown) return;
    shown = visible;
    if (basePadding < 0) basePadding = list->paddingBottom;
    list->paddingBottom = basePadding + (visible ? listPadding : 0);
    Engine::UI::LayoutSystem::MarkDirty();
}

void ModListUpdateAll::OnClick() {
    if (running || !appCore) return;
    if (soundsManager) soundsManager->PlayClick();
    queue = appCore->UpdatableMods();
    if (queue.empty()) {
        Refresh();
        return;
    }
    auto* plugin = MinecraftPlugin::Instance(Object().GetScene());
    if (!plugin || !plugin->CheckMcpeInstalled()) {
        if (windowsManager) windowsManager->ShowUniversalMessage("msg_not_installed");
        return;
    }
    running = true;
    next = 0;
    updated.clear();
    failed.clear();
    Show(true);
    Next();
}

void ModListUpdateAll::Next() {
    auto* plugin = MinecraftPlugin::Instance(Object().GetScene());
    if (next >= queue.size() || !plugin) {
        // Whatever was not started (the installer went away) did not update.
        for (; next < queue.size(); ++next) failed.push_back(queue[next]);
        Finish();
        return;
    }
    int id = queue[next++];
    std::weak_ptr<bool> weak = alive;
    auto done = [this, weak, id](const Platform::ContentOpenResult& result) {
        auto live = weak.lock();
        if (!live || !*live) return;
        bool ok = result.outcome == Platform::ContentOpenResult::Outcome::Installed;
        if (!ok) Engine::Log::Warning("Update all: mod " + std::to_string(id) + " not updated: " + result.reason);
        (ok ? updated : failed).push_back(id);
        Next();
    };
    const ModDescription& md = appCore->GetModDescription(id);
    if (auto download = appCore->RemoteArchive(id))
        plugin->AddModFromCatalogue(*download, md.fileName, done);
    else
        plugin->AddModFromApp(md.fileName, done);
}

void ModListUpdateAll::Finish() {
    running = false;
    auto names = [this](const std::vector<int>& ids) {
        std::string out;
        for (int id : ids) {
            std::string title = appCore->GetModDescription(id).title;
            if (localization) title = localization->GetLocalizedString("Translations", title);
            out += (out.empty() ? "" : ", ") + title;
        }
        return out;
    };
    auto line = [this](const char* key, const std::string& list) {
        std::string text = localization ? localization->GetLocalizedString("Translations", key) : key;
        return WithValue(std::move(text), "names", list);
    };
    std::string message;
    if (!updated.empty()) message = line("update_all_updated", names(updated));
    if (!failed.empty()) message += (message.empty() ? "" : "\n\n") + line("update_all_failed", names(failed));
    Refresh();
    if (windowsManager && !message.empty()) windowsManager->ShowUniversalMessageText(message);
}

}  // namespace Vantor::UI::Items
