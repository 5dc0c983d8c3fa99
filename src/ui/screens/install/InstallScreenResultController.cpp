#include "ui/screens/install/InstallScreenResultController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/Dispatcher.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/install/InstallResultScreenView.h"
#include "ui/widgets/LocalizedText.h"

namespace Vantor::UI::InstallScreen {

namespace {
// Switches the label's key; the scene's key is remembered the first time.
void SwitchKey(Engine::UI::Text* label, std::string& authoredKey, const char* failedKey,
               bool failed) {
    auto* localized = label ? label->Object().GetComponent<LocalizedText>() : nullptr;
    if (!localized) return;
    if (authoredKey.empty()) authoredKey = localized->Key();
    localized->SetKey(failed ? failedKey : authoredKey);
}
}  // namespace

void InstallScreenResultController::OnCreate() {
    InstallScreenBaseController::OnCreate();
    currentView = ResultView();
}

InstallResultScreenView* InstallScreenResultController::ResultView() {
    return dynamic_cast<InstallResultScreenView*>(View());
}

void InstallScreenResultController::SetSaveFailed(bool failed) {
    auto* v = ResultView();
    if (!v) return;
    SwitchKey(v->TitleText(), titleKey, "result_failed_title", failed);
    SwitchKey(v->ResultText(), textKey, "result_failed_text", failed);
    if (v->Badge()) v->Badge()->SetActive(!failed);
    if (v->FailedBadge()) v->FailedBadge()->SetActive(failed);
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
