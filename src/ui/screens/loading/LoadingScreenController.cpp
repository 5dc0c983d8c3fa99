#include "ui/screens/loading/LoadingScreenController.h"

#include "ads/AdsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/consent/ConsentScreenController.h"
#include "ui/screens/loading/LoadingScreenView.h"

namespace Vantor::UI::LoadingScreen {

ENGINE_REGISTER_COMPONENT(LoadingScreenController);

namespace {
void SetOverlayActive(LoadingScreenView* view, bool active) {
    if (view && view->preloaderOverlay) view->preloaderOverlay->SetActive(active);
}
}  // namespace

void LoadingScreenController::OnFirstFrame() {
    ScreenController::OnFirstFrame();
    SetOverlayActive(ScreenView(), true);
    Loading();
}

void LoadingScreenController::Loading() {
    SetOverlayActive(ScreenView(), true);
    if (adsManager->NeedShowConsent()) {
        SetOverlayActive(ScreenView(), false);
        ConsentScreen::ConsentScreenController::SetOnConsentClose([this] { StartLoading(); });
        windowsManager->ShowConsentPage();
        return;
    }
    windowsManager->HideConsentPage();
    StartLoading();
}

void LoadingScreenController::StartLoading() {
    targetTime = adsManager->GetPopupDelay() * 2;
    timerJob = Engine::Job::Make(TimerRoutine());
    timerJob.Start();
    adsManager->LoadAdmobInterstitial(false, [this] { OnLoadFinished(); });
}

void LoadingScreenController::OnLoadFinished() {
    // Whichever of the ad load and the timer ends first hands over; the other finds it done.
    if (timerJob.IsRunning()) {
        timerJob.Kill();
        ToMainMenu();
    }
}

Engine::Routine LoadingScreenController::TimerRoutine() {
    co_await Engine::WaitSeconds(1.f);
    SetOverlayActive(ScreenView(), false);
    while (currentTime < targetTime) {
        currentTime += runtime->DeltaTime();
        if (auto* v = ScreenView(); v && v->progressImage) {
            auto* bar = v->progressImage.get();
            // Not clamped: the last step may pass the full width by one frame's share.
            bar->SetSizeDelta({currentTime / targetTime * (fullWidth - defaultWidth) + defaultWidth,
                               bar->sizeDelta.y});
        }
        co_await Engine::NextFrame();
    }
    ToMainMenu();
}

void LoadingScreenController::ToMainMenu() {
    windowsManager->ShowMainScreen();
    Object().SetActive(false);
    adsManager->ShowBannerAd();
}

}  // namespace Vantor::UI::LoadingScreen
