#include "ui/screens/privacy/PrivacyScreenController.h"

#include "app/SoundsManager.h"
#include "engine/Job.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/privacy/PrivacyScreenView.h"

namespace Vantor::UI::PrivacyScreen {

void PrivacyScreenController::OnCreate() {
    BaseScreenControllerWithHeader::OnCreate();
    currentView = dynamic_cast<PrivacyScreenView*>(view);
}

void PrivacyScreenController::Subscribe() {
    BaseScreenControllerWithHeader::Subscribe();
    if (currentView && currentView->AcceptButton())
        currentView->AcceptButton()->onClick.AddListener(
            this, &PrivacyScreenController::OnAcceptButtonClick);
}

void PrivacyScreenController::Unsubscribe() {
    if (currentView && currentView->AcceptButton())
        currentView->AcceptButton()->onClick.RemoveListener(
            this, &PrivacyScreenController::OnAcceptButtonClick);
    BaseScreenControllerWithHeader::Unsubscribe();
}

void PrivacyScreenController::ShowThis(bool withoutHide) {
    BaseScreenControllerWithHeader::ShowThis(withoutHide);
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
    auto* fitter = currentView ? currentView->ContentFitter() : nullptr;
    if (fitter) fitter->SetEnabled(false);
    co_await Engine::EndOfFrame();
    if (fitter) fitter->SetEnabled(true);
    if (currentView && currentView->DescriptionScrollRect())
        currentView->DescriptionScrollRect()->SetVerticalNormalizedPosition(1);
}

}  // namespace Vantor::UI::PrivacyScreen
