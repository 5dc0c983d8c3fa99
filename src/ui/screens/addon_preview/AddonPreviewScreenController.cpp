#include "ui/screens/addon_preview/AddonPreviewScreenController.h"

#include <algorithm>
#include <filesystem>

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/install/InstallResult.h"

namespace Vantor::UI::AddonPreviewScreen {

ENGINE_REGISTER_COMPONENT(AddonPreviewScreenView);
ENGINE_REGISTER_COMPONENT(AddonPreviewScreenController);

namespace {
// Names from a file are shown as text, never as markup.
std::string Plain(std::string s) {
    std::replace(s.begin(), s.end(), '<', '(');
    std::replace(s.begin(), s.end(), '>', ')');
    return s;
}
}  // namespace

void AddonPreviewScreenController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.OptionalField("gamePacks", gamePacks);
    in.OptionalField("contentOpener", contentOpener);
}

void AddonPreviewScreenController::Subscribe() {
    if (auto* v = ScreenView()) OnClick(v->installButton, &AddonPreviewScreenController::OnInstallClick);
}

void AddonPreviewScreenController::Open(const std::vector<std::string>& opened) {
    if (installing) {
        Engine::Log::Warning("Files opened during an install wait for it: open them again after");
        return;
    }
    if (!Object().ActiveInHierarchy()) {
        files.clear();
        contents.clear();
    }
    for (const auto& f : opened) {
        if (std::find(files.begin(), files.end(), f) != files.end()) continue;
        files.push_back(f);
        contents.push_back(gamePacks ? gamePacks->Contents(f) : Platform::AddonContents{});
    }
    ShowContents();
    if (!Object().ActiveInHierarchy()) ShowThis(true);
}

void AddonPreviewScreenController::ShowContents() {
    std::string text;
    bool any = false;
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& c = contents[i];
        text += "<b>" + Plain(std::filesystem::path(files[i]).filename().string()) + "</b>\n";
        if (!c.readable) {
            text += "  " + Plain(c.error.empty() ? "cannot be read" : c.error) + "\n\n";
            continue;
        }
        any = true;
        for (const auto& p : c.packs) {
            text += "  " + Plain(p.name.empty() ? "(no name)" : p.name) + "  " + p.kind + " " +
                    p.version;
            if (!p.minGameVersion.empty()) text += "  (game " + p.minGameVersion + "+)";
            text += "\n";
        }
        for (const auto& w : c.worlds) text += "  " + Plain(w.name) + "  world\n";
        text += "\n";
    }
    if (auto* v = ScreenView()) {
        if (v->contentsText) v->contentsText->SetText(text);
        if (v->installButton) v->installButton->SetInteractable(any);
    }
}

bool AddonPreviewScreenController::CanInstall() {
    auto* v = ScreenView();
    return v && v->installButton && v->installButton->IsInteractable();
}

void AddonPreviewScreenController::OnCloseEvent() {
    if (installing) return;
    soundsManager->PlayClick();
    files.clear();
    contents.clear();
    HideThis();
}

void AddonPreviewScreenController::OnInstallClick() {
    if (installing || !contentOpener) return;
    soundsManager->PlayClick();
    installing = true;
    next = 0;
    results.clear();
    if (auto* v = ScreenView(); v && v->installButton) v->installButton->SetInteractable(false);
    InstallNext();
}

void AddonPreviewScreenController::InstallNext() {
    while (next < files.size() && !contents[next].readable) {
        Platform::ContentOpenResult refused;
        refused.reason = contents[next].error;
        refused.refusal = Platform::ContentOpenResult::Refusal::NotAddon;
        results.push_back(refused);
        ++next;
    }
    if (next < files.size()) {
        std::string file = files[next++];
        contentOpener->Open(file, [this](const Platform::ContentOpenResult& r) {
            results.push_back(r);
            InstallNext();
        });
        return;
    }
    installing = false;
    // The result of the first file that did not go in, else of the last one.
    using Outcome = Platform::ContentOpenResult::Outcome;
    using InstallScreen::InstallResult;
    InstallResult shown = InstallResult::Installed;
    for (const auto& r : results) {
        if (r.Ok()) {
            if (shown == InstallResult::Installed && r.restartGame)
                shown = InstallResult::InstalledRestart;
            continue;
        }
        shown = r.outcome == Outcome::NewerInstalled ? InstallResult::NewerInstalled
                                                     : InstallScreen::FailedResult(r.refusal);
        break;
    }
    files.clear();
    contents.clear();
    HideThis();
    windowsManager->ShowInstallModResultScreen(shown);
}

}  // namespace Vantor::UI::AddonPreviewScreen
