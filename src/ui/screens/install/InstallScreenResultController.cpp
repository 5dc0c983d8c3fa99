#include "ui/screens/install/InstallScreenResultController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "installer/MinecraftPlugin.h"
#include "platform/ILocalization.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/worlds/WorldsScreenController.h"
#include "ui/widgets/LocalizedText.h"
#include "ui/widgets/ShownText.h"

namespace Vantor::UI::InstallScreen {

ENGINE_REGISTER_COMPONENT(InstallScreenResultController);

namespace {
// Switches the label's key (null: the scene's own, remembered the first time).
void SwitchKey(Engine::UI::Text* label, std::string& authoredKey, const char* key) {
    auto* localized = label ? label->Object().GetComponent<LocalizedText>() : nullptr;
    if (!localized) return;
    if (authoredKey.empty()) authoredKey = localized->Key();
    localized->SetKey(key ? key : authoredKey);
}

bool IsInstalled(InstallResult result) {
    return result == InstallResult::Installed || result == InstallResult::InstalledTextures ||
           result == InstallResult::InstalledRestart ||
           result == InstallResult::InstalledPacksOff ||
           result == InstallResult::InstalledListUnusable;
}

struct ResultTexts {
    const char* title;  // null: the scene's
    const char* text;
    bool failed;
};

ResultTexts TextsFor(InstallResult result) {
    switch (result) {
        case InstallResult::Done:
            return {nullptr, nullptr, false};
        case InstallResult::Installed:
            return {nullptr, "result_installed_text", false};
        case InstallResult::InstalledTextures:
            return {nullptr, "result_textures_text", false};
        case InstallResult::InstalledRestart:
            return {nullptr, "result_restart_text", false};
        case InstallResult::InstalledPacksOff:
            return {nullptr, "result_packs_off_text", false};
        case InstallResult::InstalledListUnusable:
            return {nullptr, "result_packs_list_damaged_text", false};
        case InstallResult::NotInstalled:
            return {"result_install_failed_title", "result_install_failed_text", true};
        case InstallResult::NewerInstalled:
            return {"result_install_failed_title", "result_newer_text", true};
        case InstallResult::RefusedNotAddon:
            return {"result_install_failed_title", "result_refused_not_addon_text", true};
        case InstallResult::RefusedNoManifest:
            return {"result_install_failed_title", "result_refused_no_manifest_text", true};
        case InstallResult::RefusedNeedsNewerGame:
            return {"result_install_failed_title", "result_refused_newer_game_text", true};
        case InstallResult::RefusedCompression:
            return {"result_install_failed_title", "result_refused_compression_text", true};
        case InstallResult::RefusedTooLarge:
            return {"result_install_failed_title", "result_refused_too_large_text", true};
        case InstallResult::RefusedDiskFull:
            return {"result_install_failed_title", "result_refused_disk_full_text", true};
        case InstallResult::RefusedReadOnly:
            return {"result_install_failed_title", "result_refused_read_only_text", true};
        case InstallResult::RefusedNoGameFolder:
            return {"result_install_failed_title", "result_refused_no_game_folder_text", true};
        case InstallResult::NotSaved:
            return {"result_failed_title", "result_failed_text", true};
    }
    return {nullptr, nullptr, false};
}
}  // namespace

void InstallScreenResultController::SetResult(InstallResult result,
                                              const std::string& folder) {
    auto* v = ScreenView();
    if (!v) return;
    bool installed = IsInstalled(result) && !folder.empty();
    bool missing = result == InstallResult::RefusedNoGameFolder && !folder.empty();
    gameFolder = installed ? folder : "";
    if (v->folderText) {
        v->folderText->Object().SetActive(installed || missing);
        if ((installed || missing) && localization) {
            std::string text = localization->GetLocalizedString(
                "Translations", missing ? "result_game_folder_missing" : "result_game_folder");
            text = WithValue(std::move(text), "folder", FolderText(folder));
            v->folderText->SetText(text);
        }
    }
    auto* plugin = MinecraftPlugin::Instance(Object().GetScene());
    bool canOpen = installed && plugin && plugin->CanOpenGame();
    if (v->openGameButton) v->openGameButton->Object().SetActive(canOpen);
    if (v->showFolderButton) {
        v->showFolderButton->Object().SetActive(installed);
        // Alone (no launcher found), it takes the middle and room for its words on one line.
        if (auto* rt = v->showFolderButton->Object().GetComponent<Engine::UI::RectTransform>()) {
            if (!folderButtonPlaced) {
                folderButtonPlaced = true;
                folderButtonPos = rt->anchoredPosition;
                folderButtonSize = rt->sizeDelta;
            }
            rt->SetAnchoredPosition(canOpen ? folderButtonPos : Engine::Vec2{0, folderButtonPos.y});
            rt->SetSizeDelta(canOpen ? folderButtonSize
                                     : Engine::Vec2{folderButtonSize.x * 1.5f, folderButtonSize.y});
        }
    }
    ResultTexts texts = TextsFor(result);
    SwitchKey(v->titleText, titleKey, texts.title);
    SwitchKey(v->resultText, textKey, texts.text);
    if (v->badge) v->badge->SetActive(!texts.failed);
    if (v->failedBadge) v->failedBadge->SetActive(texts.failed);
    OfferWorlds("");
}

void InstallScreenResultController::OfferWorlds(const std::string& archivePath) {
    worldsArchive = archivePath;
    auto* v = ScreenView();
    if (!v || !v->worldsButton) return;
    bool offered = !archivePath.empty();
    v->worldsButton->Object().SetActive(offered);
    // The button takes the tick's place; SetResult shows the right badge again.
    if (offered && v->badge) v->badge->SetActive(false);
}

void InstallScreenResultController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.Field("localization", localization);
}

void InstallScreenResultController::Subscribe() {
    ScreenController::Subscribe();
    if (auto* v = ScreenView()) {
        OnClick(v->backToModsButton, &InstallScreenResultController::OnBackToModsButtonClick);
        OnClick(v->openGameButton, &InstallScreenResultController::OnOpenGameButtonClick);
        OnClick(v->showFolderButton, &InstallScreenResultController::OnShowFolderButtonClick);
        OnClick(v->worldsButton, &InstallScreenResultController::OnWorldsButtonClick);
    }
}

void InstallScreenResultController::OnOpenGameButtonClick() {
    soundsManager->PlayClick();
    if (auto* plugin = MinecraftPlugin::Instance(Object().GetScene())) plugin->OpenGame();
}

void InstallScreenResultController::OnShowFolderButtonClick() {
    soundsManager->PlayClick();
    auto* plugin = MinecraftPlugin::Instance(Object().GetScene());
    if (!plugin || gameFolder.empty() || !plugin->ShowFolder(gameFolder))
        windowsManager->ShowUniversalMessage("msg_no_file_manager");
}

void InstallScreenResultController::OnWorldsButtonClick() {
    soundsManager->PlayClick();
    auto* worlds = windowsManager->Screen<WorldsScreen::WorldsScreenController>();
    if (!worlds) return;
    worlds->Initialize(worldsArchive);
    worlds->ShowThis(false);
}

void InstallScreenResultController::OnBackToModsButtonClick() {
    soundsManager->PlayClick();
    CloseThroughInterstitial(&InstallScreenResultController::BackToModsJob);
}

Engine::Routine InstallScreenResultController::BackToModsJob() {
    windowsManager->HideInstallModScreen();
    windowsManager->HideInstallModResultScreen();
    windowsManager->ShowMainScreen();
    adsManager->ShowBannerAd();
    co_await Engine::NextFrame();
}

}  // namespace Vantor::UI::InstallScreen
