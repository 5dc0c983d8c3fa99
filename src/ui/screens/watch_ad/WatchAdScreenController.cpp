#include "ui/screens/watch_ad/WatchAdScreenController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/watch_ad/WatchAdScreenView.h"

namespace Vantor::UI::WatchAdScreen {

void WatchAdScreenController::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<WatchAdScreenView*>(view);
}

void WatchAdScreenController::Subscribe() {
    BaseScreenController::Subscribe();
    if (!currentView) return;
    if (auto* b = currentView->YesButton())
        b->onClick.AddListener(this, &WatchAdScreenController::OnYesButtonClick);
    if (auto* b = currentView->NoButton())
        b->onClick.AddListener(this, &WatchAdScreenController::OnNoButtonClick);
}

void WatchAdScreenController::Unsubscribe() {
    if (currentView) {
        if (auto* b = currentView->YesButton())
            b->onClick.RemoveListener(this, &WatchAdScreenController::OnYesButtonClick);
        if (auto* b = currentView->NoButton())
            b->onClick.RemoveListener(this, &WatchAdScreenController::OnNoButtonClick);
    }
    BaseScreenController::Unsubscribe();
}

void WatchAdScreenController::Show(Engine::Callback<> shown, Engine::Callback<> closed) {
    shownCallback = std::move(shown);
    closedCallback = std::move(closed);
    ShowThis(false);
}

void WatchAdScreenController::Hide() {
    windowsManager->HideWatchAdPopup();
}

void WatchAdScreenController::OnNoButtonClick() {
    if (closedCallback) closedCallback();
    soundsManager->PlayClick();
    windowsManager->HideWatchAdPopup();
}

void WatchAdScreenController::OnYesButtonClick() {
    OnNoButtonClick();
    adsManager->ShowRewardedAdsCombined([this] { ShowRewardedAdsCallback(); },
                                        [this] { ShowRewardedAdsCallback(); });
}

void WatchAdScreenController::ShowRewardedAdsCallback() {
    if (shownCallback) shownCallback();
}

}  // namespace Vantor::UI::WatchAdScreen
