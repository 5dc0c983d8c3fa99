#include "ui/screens/mod_description/AppDescriptionScreenController.h"

#include "ads/AdsManager.h"
#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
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

ENGINE_REGISTER_COMPONENT(AppDescriptionScreenController);

void AppDescriptionScreenController::Inject(Engine::Injector& in) {
    ScreenController::Inject(in);
    in.Field("appCore", appCore);
}

void AppDescriptionScreenController::Enabled() {
    ScreenController::Enabled();
    if (auto* v = ScreenView(); v && v->contentScroll)
        v->contentScroll->SetNormalizedPosition({0, 1});
    Engine::Job::Make(UpdateContentSizeFitter()).Start();
    SetConfirmShown(false);
    ShowGameState();
    if (appCore) connections += appCore->OnGameChanged([this] { ShowGameState(); });
}

void AppDescriptionScreenController::ShowGameState() {
    auto* v = ScreenView();
    if (!v || !appCore) return;
    Platform::AddonInGame state = appCore->ModInGame(v->modId);
    ShowInGameMark(v->installedMark, state);
    bool inGame =
        state == Platform::AddonInGame::Installed || state == Platform::AddonInGame::Older;
    if (auto* b = v->removeButton.get()) b->Object().SetActive(inGame);
}

void AppDescriptionScreenController::SetConfirmShown(bool shown) {
    if (auto* v = ScreenView(); v && v->removeConfirm) v->removeConfirm->SetActive(shown);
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
    appCore->RemoveModFromGame(ScreenView()->modId, [this](bool removed) {
        removing = false;
        SetConfirmShown(false);
        ShowGameState();
        windowsManager->ShowUniversalMessage(removed ? "remove_done" : "remove_failed");
    });
}

Engine::Routine AppDescriptionScreenController::UpdateContentSizeFitter() {
    auto* v = ScreenView();
    auto* fitter = v ? v->contentSizeFitter.get() : nullptr;
    if (fitter) fitter->SetEnabled(false);
    co_await Engine::EndOfFrame();
    if (fitter) fitter->SetEnabled(true);
}

void AppDescriptionScreenController::Subscribe() {
    auto* v = ScreenView();
    if (!v) return;
    OnClick(v->installButton, &AppDescriptionScreenController::OnInstallButtonClick);
    OnClick(v->versionsButton, &AppDescriptionScreenController::OnVersionsButtonClick);
    OnClick(v->removeButton, &AppDescriptionScreenController::OnRemoveButtonClick);
    OnClick(v->removeYesButton, &AppDescriptionScreenController::OnRemoveYesButtonClick);
    OnClick(v->removeNoButton, &AppDescriptionScreenController::OnRemoveNoButtonClick);
}

void AppDescriptionScreenController::OnInstallButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowWatchAdPopup([this] {
        runtime->Dispatcher().Enqueue(
            [this] { windowsManager->ShowInstallModScreen(ScreenView()->modId); });
    });
}

void AppDescriptionScreenController::OnVersionsButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowVersionsPopup(ScreenView()->modId);
}

Engine::Routine AppDescriptionScreenController::GoBackJob() {
    co_await Engine::EndOfFrame();
    // A description screen always closes to the main menu, not to the list that opened it.
    windowsManager->ShowMainScreen();
}

}  // namespace Vantor::UI::AppDescriptionScreen
