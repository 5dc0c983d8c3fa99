#include "ui/screens/install/InstallScreenController.h"

#include <string>

#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "catalogue/ModDescription.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "installer/MinecraftPlugin.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/install/InstallScreenView.h"

namespace Vantor::UI::InstallScreen {

void InstallScreenController::Fields(Engine::FieldVisitor& v) {
    InstallScreenBaseController::Fields(v);
    v.Field("waitBar", waitBar);
}

void InstallScreenController::Inject(Engine::Injector& in) {
    InstallScreenBaseController::Inject(in);
    in.Field("appCore", appCore);
}

void InstallScreenController::OnCreate() {
    InstallScreenBaseController::OnCreate();
    currentView = dynamic_cast<InstallScreenView*>(view);
}

void InstallScreenController::Initialize(int id) {
    if (id != -1) modId = id;
}

void InstallScreenController::ShowThis(bool withoutHide) {
    // Becoming active starts the wait (Enabled); an already active screen only gets a new timer.
    bool wasActive = Object().ActiveInHierarchy();
    InstallScreenBaseController::ShowThis(withoutHide);
    if (wasActive) StartTimer();
}

void InstallScreenController::Enabled() {
    InstallScreenBaseController::Enabled();
    if (!currentView) return;
    if (auto* sub = currentView->SubPage()) sub->SetActive(withSubPage);
    if (auto* wait = currentView->WaitPage()) wait->SetActive(true);
    StartWaitAnimation();
    // Every activation covers the screen, also a return from the result screen, so every
    // activation must also uncover it.
    StartTimer();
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
    KillAnims();
    if (currentView && currentView->WaitPage()) currentView->WaitPage()->SetActive(false);
}

void InstallScreenController::KillAnims() {
    for (auto& anim : loadingAnims) {
        if (anim.IsActive()) anim.Kill(false);
    }
}

void InstallScreenController::Subscribe() {
    InstallScreenBaseController::Subscribe();
    if (!currentView) return;
    if (auto* b = currentView->InstallModButton())
        b->onClick.AddListener(this, &InstallScreenController::OnInstallAutoButtonClick);
    if (auto* b = currentView->InstallModManuallyButton())
        b->onClick.AddListener(this, &InstallScreenController::OnInstallManuallyButtonClick);
}

void InstallScreenController::Unsubscribe() {
    if (currentView) {
        if (auto* b = currentView->InstallModButton())
            b->onClick.RemoveListener(this, &InstallScreenController::OnInstallAutoButtonClick);
        if (auto* b = currentView->InstallModManuallyButton())
            b->onClick.RemoveListener(this, &InstallScreenController::OnInstallManuallyButtonClick);
    }
    InstallScreenBaseController::Unsubscribe();
}

void InstallScreenController::OnInstallAutoButtonClick() {
    soundsManager->PlayClick();
    auto* plugin = MinecraftPlugin::Instance();
    if (plugin && plugin->CheckMcpeInstalled()) {
        windowsManager->ShowInstallModResultScreen();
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
    if (auto* plugin = MinecraftPlugin::Instance()) plugin->AddModFromApp(md.fileName);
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
    if (auto* plugin = MinecraftPlugin::Instance())
        plugin->AddModFromAppManually(md.fileName, md.GetSaveName());
}

void InstallScreenController::OnPolicyButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowPolicyScreen();
}

}  // namespace Vantor::UI::InstallScreen
