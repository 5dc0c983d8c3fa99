#include "ui/screens/install/InstallScreenResultController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/Dispatcher.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/install/InstallResultScreenView.h"

namespace Vantor::UI::InstallScreen {

void InstallScreenResultController::OnCreate() {
    InstallScreenBaseController::OnCreate();
    currentView = dynamic_cast<InstallResultScreenView*>(view);
}

void InstallScreenResultController::Subscribe() {
    InstallScreenBaseController::Subscribe();
    if (currentView && currentView->BackToModsButton())
        currentView->BackToModsButton()->onClick.AddListener(
            this, &InstallScreenResultController::OnBackToModsButtonClick);
}

void InstallScreenResultController::Unsubscribe() {
    if (currentView && currentView->BackToModsButton())
        currentView->BackToModsButton()->onClick.RemoveListener(
            this, &InstallScreenResultController::OnBackToModsButtonClick);
    InstallScreenBaseController::Unsubscribe();
}

void InstallScreenResultController::OnBackToModsButtonClick() {
    soundsManager->PlayClick();
    adsManager->ShowAdmobInterstitial(
        [this] { Engine::Runtime::Current().Dispatcher().Enqueue(BackToModsJob()); });
}

Engine::Routine InstallScreenResultController::BackToModsJob() {
    windowsManager->HideInstallModScreen();
    windowsManager->HideInstallModResultScreen();
    windowsManager->ShowMainScreen();
    adsManager->ShowBannerAd();
    co_await Engine::NextFrame();
}

}  // namespace Vantor::UI::InstallScreen
