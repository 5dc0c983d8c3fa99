#include "ui/screens/install/InstallScreenController.h"

#include <string>

#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "catalogue/ModDescription.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "installer/MinecraftPlugin.h"
#include "platform/IContentOpener.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/install/InstallScreenResultController.h"

namespace Vantor::UI::InstallScreen {

ENGINE_REGISTER_COMPONENT(InstallScreenController);

InstallResult InstalledResult(const Platform::ContentOpenResult& result) {
    using Packs = Platform::ContentOpenResult::ResourcePacks;
    if (result.resourcePacks == Packs::SettingOff) return InstallResult::InstalledPacksOff;
    if (result.resourcePacks == Packs::ListUnusable) return InstallResult::InstalledListUnusable;
    if (result.restartGame) return InstallResult::InstalledRestart;
    // Behaviour pack advice only for an add-on that has some.
    if (!result.behaviorPacks && result.resourcePacks == Packs::TurnedOn)
        return InstallResult::InstalledTextures;
    return InstallResult::Installed;
}

void InstallScreenController::Fields(Engine::FieldVisitor& v) {
    ScreenController::Fields(v);
    v.Field("waitBar", waitBar);
}

void InstallScreenController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.Field("appCore", appCore);
}

void InstallScreenController::Initialize(int id) {
    if (id != -1) modId = id;
}

void InstallScreenController::ShowThis(bool withoutHide) {
    // Becoming active starts the wait (Enabled); an already active screen only gets a new timer.
    bool wasActive = Object().ActiveInHierarchy();
    ScreenController::ShowThis(withoutHide);
    if (wasActive) StartTimer();
}

void InstallScreenController::Enabled() {
    ScreenController::Enabled();
    auto* v = ScreenView();
    if (!v) return;
    if (auto* sub = v->subPage.get()) sub->SetActive(withSubPage);
    if (auto* wait = v->waitPage.get()) wait->SetActive(true);
    StartWaitAnimation();
    // Every activation covers the screen, also a return from the result screen, so every
    // activation must also uncover it.
    StartTimer();
}

void InstallScreenController::Disabled() {
    HoldBackKey(false);
    ScreenController::Disabled();
}

void InstallScreenController::HoldBackKey(bool hold) {
    if (hold == holdsBackKey || !runtime) return;
    holdsBackKey = hold;
    if (hold)
        runtime->GetInput().CaptureKeys();
    else
        runtime->GetInput().ReleaseKeys();
}

void InstallScreenController::StartTimer() {
    // A timer of an earlier showing keeps running and may hide the wait page earlier.
    timerJob = Engine::Job::Make(TimerCoroutine());
    timerJob.Start();
}

void InstallScreenController::StartWaitAnimation() {
    if (!waitBar) return;
    loadingAnims[0].Kill();
    constexpr float empty = 20.f, full = 540.f;
    waitBar->SetSizeDelta({empty, waitBar->sizeDelta.y});
    loadingAnims[0] = Engine::UI::Tween::Value(empty, full, waitSeconds, Engine::UI::Ease::Linear,
                                               [bar = waitBar](float width) {
                                                   bar->SetSizeDelta({width, bar->sizeDelta.y});
                                               });
}

Engine::Routine InstallScreenController::TimerCoroutine() {
    co_await Engine::WaitSeconds(waitSeconds);
    if (installing) co_return;  // the install's end uncovers the screen
    KillAnims();
    if (auto* v = ScreenView(); v && v->waitPage) v->waitPage->SetActive(false);
}

void InstallScreenController::KillAnims() {
    for (auto& anim : loadingAnims) {
        if (anim.IsActive()) anim.Kill(false);
    }
}

void InstallScreenController::Subscribe() {
    ScreenController::Subscribe();
    auto* v = ScreenView();
    if (!v) return;
    OnClick(v->installModButton, &InstallScreenController::OnInstallAutoButtonClick);
    OnClick(v->installModManuallyButton, &InstallScreenController::OnInstallManuallyButtonClick);
}

void InstallScreenController::OnInstallAutoButtonClick() {
    soundsManager->PlayClick();
    auto* plugin = MinecraftPlugin::Instance(Object().GetScene());
    if (plugin && plugin->CheckMcpeInstalled()) {
        // The result screen comes when the add-on is in the game, not before.
        BeginInstallWait();
        auto job = Engine::Job::Make(InstallAutoJob());
        job.Start();
    } else {
        windowsManager->ShowUniversalMessage("msg_not_installed");
        windowsManager->HideInstallModResultScreen();
    }
}

Engine::Routine InstallScreenController::InstallAutoJob() {
    co_await Engine::EndOfFrame();
    ModDescription md =
        withSubPage ? appCore->GetSubModDescription(subModId) : appCore->GetModDescription(modId);
    auto* plugin = MinecraftPlugin::Instance(Object().GetScene());
    if (!plugin) {
        OnAutoInstallDone({Platform::ContentOpenResult::Outcome::Failed, "no installer"});
        co_return;
    }
    copyProgress =
        plugin->OnCopyProgress.AddListener(this, &InstallScreenController::OnCopyProgress);
    auto done = [this](const Platform::ContentOpenResult& result) { OnAutoInstallDone(result); };
    if (auto download = withSubPage ? std::nullopt : appCore->RemoteArchive(modId))
        plugin->AddModFromCatalogue(*download, md.fileName, done);
    else
        plugin->AddModFromApp(md.fileName, done);
}

void InstallScreenController::BeginInstallWait() {
    installing = true;
    HoldBackKey(true);
    KillAnims();
    if (auto* v = ScreenView(); v && v->waitPage) v->waitPage->SetActive(true);
    SetWaitBar(0);
}

void InstallScreenController::SetWaitBar(float progress) {
    if (!waitBar) return;
    constexpr float empty = 20.f, full = 540.f;
    waitBar->SetSizeDelta({empty + (full - empty) * progress, waitBar->sizeDelta.y});
}

void InstallScreenController::OnCopyProgress(float progress) {
    if (installing) SetWaitBar(progress);
}

InstallResult FailedResult(Platform::ContentOpenResult::Refusal refusal) {
    using Refusal = Platform::ContentOpenResult::Refusal;
    switch (refusal) {
        case Refusal::None:
            return InstallResult::NotInstalled;
        case Refusal::NotAddon:
            return InstallResult::RefusedNotAddon;
        case Refusal::NoManifest:
            return InstallResult::RefusedNoManifest;
        case Refusal::NeedsNewerGame:
            return InstallResult::RefusedNeedsNewerGame;
        case Refusal::Compression:
            return InstallResult::RefusedCompression;
        case Refusal::TooLarge:
            return InstallResult::RefusedTooLarge;
        case Refusal::DiskFull:
            return InstallResult::RefusedDiskFull;
        case Refusal::ReadOnly:
            return InstallResult::RefusedReadOnly;
        case Refusal::NoGameFolder:
            return InstallResult::RefusedNoGameFolder;
    }
    return InstallResult::NotInstalled;
}

void InstallScreenController::OnAutoInstallDone(const Platform::ContentOpenResult& result) {
    using Outcome = Platform::ContentOpenResult::Outcome;
    copyProgress = {};
    installing = false;
    HoldBackKey(false);
    if (auto* v = ScreenView(); v && v->waitPage) v->waitPage->SetActive(false);
    InstallResult shown = InstallResult::NotInstalled;
    switch (result.outcome) {
        case Outcome::Installed:
            shown = InstalledResult(result);
            break;
        case Outcome::HandedOff:
            shown = InstallResult::Done;
            break;
        case Outcome::NewerInstalled:
            shown = InstallResult::NewerInstalled;
            break;
        case Outcome::Failed:
            shown = FailedResult(result.refusal);
            break;
    }
    windowsManager->ShowInstallModResultScreen(shown, result.gameFolder);
    if (result.outcome == Outcome::Installed && result.behaviorPacks && !result.archive.empty())
        if (auto* s = windowsManager->Screen<InstallScreenResultController>())
            s->OfferWorlds(result.archive);
}

void InstallScreenController::OnInstallManuallyButtonClick() {
    soundsManager->PlayClick();
    ModDescription md =
        withSubPage ? appCore->GetSubModDescription(modId) : appCore->GetModDescription(modId);
    // A name that breaks the save-name rule throws here, before the popup shows.
    Engine::Log::Debug(md.fileName + " " + md.GetSaveName());
    windowsManager->ShowSavingPopup();
    auto job = Engine::Job::Make(InstalModManuallyJob(md));
    job.Start();
}

Engine::Routine InstallScreenController::InstalModManuallyJob(ModDescription md) {
    co_await Engine::WaitSeconds(0.1f);
    auto* plugin = MinecraftPlugin::Instance(Object().GetScene());
    if (!plugin) co_return;
    if (auto download = withSubPage ? std::nullopt : appCore->RemoteArchive(modId))
        plugin->AddModFromCatalogueManually(*download, md.fileName, md.GetSaveName());
    else
        plugin->AddModFromAppManually(md.fileName, md.GetSaveName());
}

void InstallScreenController::OnPolicyButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowPolicyScreen();
}

}  // namespace Vantor::UI::InstallScreen
