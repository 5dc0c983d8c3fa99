#include "ui/screens/mod_description/AppDescriptionScreenController.h"

#include "ads/AdsManager.h"
#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/Job.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/mod_description/AppDescriptionScreenView.h"
#include "ui/widgets/InGameMark.h"

namespace Vantor::UI::AppDescriptionScreen {

void AppDescriptionScreenController::Inject(Engine::Injector& in) {
    BaseScreenControllerWithHeader::Inject(in);
    in.Field("appCore", appCore);
}

void AppDescriptionScreenController::OnCreate() {
    BaseScreenControllerWithHeader::OnCreate();
    currentView = dynamic_cast<AppDescriptionScreenView*>(view);
}

void AppDescriptionScreenController::Enabled() {
    BaseScreenControllerWithHeader::Enabled();
    if (currentView && currentView->ContentScroll())
        currentView->ContentScroll()->SetNormalizedPosition({0, 1});
    Engine::Job::Make(UpdateContentSizeFitter()).Start();
    SetConfirmShown(false);
    ShowGameState();
}

void AppDescriptionScreenController::ShowGameState() {
    if (!currentView || !appCore) return;
    Platform::AddonInGame state = appCore->ModInGame(currentView->modId);
    ShowInGameMark(currentView->InstalledMark(), state);
    bool inGame =
        state == Platform::AddonInGame::Installed || state == Platform::AddonInGame::Older;
    if (auto* b = currentView->RemoveButton()) b->Object().SetActive(inGame);
}

void AppDescriptionScreenController::SetConfirmShown(bool shown) {
    if (currentView && currentView->RemoveConfirm()) currentView->RemoveConfirm()->SetActive(shown);
}

void AppDescriptionScreenController::OnRemoveButtonClick() {
    soundsManager->PlayClick();
    SetConfirmShown(true);
}

void AppDescriptionScreenController::OnRemoveNoButtonClick() {
    soundsManager->PlayClick();
    SetConfirmShown(false);
}

void AppDescriptionScreenController::OnRemoveYesButtonClick() {
    soundsManager->PlayClick();
    if (removing || !appCore) return;
    removing = true;
    appCore->RemoveModFromGame(currentView->modId, [this](bool removed) {
        removing = false;
        SetConfirmShown(false);
        ShowGameState();
        windowsManager->ShowUniversalMessage(removed ? "remove_done" : "remove_failed");
    });
}

Engine::Routine AppDescriptionScreenController::UpdateContentSizeFitter() {
    auto* fitter = currentView ? currentView->ContentSizeFitter() : nullptr;
    if (fitter) fitter->SetEnabled(false);
    co_await Engine::EndOfFrame();
    if (fitter) fitter->SetEnabled(true);
}

void AppDescriptionScreenController::Subscribe() {
    if (!currentView) return;
    if (auto* b = currentView->InstallButton())
        b->onClick.AddListener(this, &AppDescriptionScreenController::OnInstallButtonClick);
    if (auto* b = currentView->VersionsButton())
        b->onClick.AddListener(this, &AppDescriptionScreenController::OnVersionsButtonClick);
    if (auto* b = currentView->RemoveButton())
        b->onClick.AddListener(this, &AppDescriptionScreenController::OnRemoveButtonClick);
    if (auto* b = currentView->RemoveYesButton())
        b->onClick.AddListener(this, &AppDescriptionScreenController::OnRemoveYesButtonClick);
    if (auto* b = currentView->RemoveNoButton())
        b->onClick.AddListener(this, &AppDescriptionScreenController::OnRemoveNoButtonClick);
}

void AppDescriptionScreenController::Unsubscribe() {
    if (!currentView) return;
    if (auto* b = currentView->InstallButton())
        b->onClick.RemoveListener(this, &AppDescriptionScreenController::OnInstallButtonClick);
    if (auto* b = currentView->VersionsButton())
        b->onClick.RemoveListener(this, &AppDescriptionScreenController::OnVersionsButtonClick);
    if (auto* b = currentView->RemoveButton())
        b->onClick.RemoveListener(this, &AppDescriptionScreenController::OnRemoveButtonClick);
    if (auto* b = currentView->RemoveYesButton())
        b->onClick.RemoveListener(this, &AppDescriptionScreenController::OnRemoveYesButtonClick);
    if (auto* b = currentView->RemoveNoButton())
        b->onClick.RemoveListener(this, &AppDescriptionScreenController::OnRemoveNoButtonClick);
}

void AppDescriptionScreenController::OnInstallButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowWatchAdPopup([this] {
        Engine::Runtime::Current().Dispatcher().Enqueue(
            [this] { windowsManager->ShowInstallModScreen(currentView->modId); });
    });
}

void AppDescriptionScreenController::OnVersionsButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowVersionsPopup(currentView->modId);
}

void AppDescriptionScreenController::OnCloseEvent() {
    soundsManager->PlayClick();
    adsManager->ShowAdmobInterstitial(
        [this] { Engine::Runtime::Current().Dispatcher().Enqueue(GoBackJob()); });
}

Engine::Routine AppDescriptionScreenController::GoBackJob() {
    co_await Engine::EndOfFrame();
    // A description screen always closes to the main menu, not to the list that opened it.
    windowsManager->ShowMainScreen();
}

}  // namespace Vantor::UI::AppDescriptionScreen
