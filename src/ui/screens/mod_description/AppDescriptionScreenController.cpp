#include "ui/screens/mod_description/AppDescriptionScreenController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/Job.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/mod_description/AppDescriptionScreenView.h"

namespace Vantor::UI::AppDescriptionScreen {

void AppDescriptionScreenController::OnCreate() {
    BaseScreenControllerWithHeader::OnCreate();
    currentView = dynamic_cast<AppDescriptionScreenView*>(view);
}

void AppDescriptionScreenController::Enabled() {
    BaseScreenControllerWithHeader::Enabled();
    if (currentView && currentView->ContentScroll())
        currentView->ContentScroll()->SetNormalizedPosition({0, 1});
    Engine::Job::Make(UpdateContentSizeFitter()).Start();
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
}

void AppDescriptionScreenController::Unsubscribe() {
    if (!currentView) return;
    if (auto* b = currentView->InstallButton())
        b->onClick.RemoveListener(this, &AppDescriptionScreenController::OnInstallButtonClick);
    if (auto* b = currentView->VersionsButton())
        b->onClick.RemoveListener(this, &AppDescriptionScreenController::OnVersionsButtonClick);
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
