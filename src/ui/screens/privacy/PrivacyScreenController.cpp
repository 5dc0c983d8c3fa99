#include "ui/screens/privacy/PrivacyScreenController.h"

#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Job.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/privacy/PrivacyScreenView.h"

namespace Vantor::UI::PrivacyScreen {

ENGINE_REGISTER_COMPONENT(PrivacyScreenController);

void PrivacyScreenController::Subscribe() {
    auto* v = ScreenView();
    if (!v) return;
    OnClick(v->acceptButton, &PrivacyScreenController::OnAcceptButtonClick);
    OnClick(v->privacyChoicesButton, [this] {
        soundsManager->PlayClick();
        windowsManager->ShowPrivacyChoices();
    });
}

void PrivacyScreenController::ShowThis(bool withoutHide) {
    ScreenController::ShowThis(withoutHide);
    UpdateLayout();
}

void PrivacyScreenController::OnAcceptButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowMainScreen();
}

void PrivacyScreenController::UpdateLayout() {
    // A job, so the layout completes even when the screen is hidden before the end of the frame.
    Engine::Job::Make(UpdateLayoutInternal()).Start();
}

Engine::Routine PrivacyScreenController::UpdateLayoutInternal() {
    auto* v = ScreenView();
    auto* fitter = v ? v->contentFitter.get() : nullptr;
    if (fitter) fitter->SetEnabled(false);
    co_await Engine::EndOfFrame();
    if (fitter) fitter->SetEnabled(true);
    if (v && v->descriptionScrollRect) v->descriptionScrollRect->SetVerticalNormalizedPosition(1);
}

}  // namespace Vantor::UI::PrivacyScreen
