#include "ui/screens/watch_ad/WatchAdScreenController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/watch_ad/WatchAdScreenView.h"

namespace Vantor::UI::WatchAdScreen {

ENGINE_REGISTER_COMPONENT(WatchAdScreenController);

void WatchAdScreenController::Subscribe() {
    auto* v = ScreenView();
    if (!v) return;
    OnClick(v->yesButton, &WatchAdScreenController::OnYesButtonClick);
    OnClick(v->noButton, &WatchAdScreenController::OnNoButtonClick);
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
