#include "ui/navigation/BaseScreenController.h"

#include "engine/Container.h"
#include "engine/GameObject.h"
#include "ui/navigation/BaseScreenView.h"

namespace Vantor::UI {

void BaseScreenController::Inject(Engine::Injector& in) {
    in.Field("windowsManager", windowsManager);
    in.Field("soundsManager", soundsManager);
    in.Field("adsManager", adsManager);
}

void BaseScreenController::OnCreate() { view = GetComponent<BaseScreenView>(); }

BaseScreenView* BaseScreenController::View() {
    if (!view) view = GetComponent<BaseScreenView>();
    return view;
}

void BaseScreenController::ShowThis(bool withoutHide) { View()->Show(withoutHide); }

void BaseScreenController::ShowDirectly() { View()->ShowDirectly(); }

void BaseScreenController::GoBack() { View()->GoBack(); }

void BaseScreenController::HideThis(Engine::Callback<> onReady) { View()->Hide(std::move(onReady)); }

UIPage* BaseScreenController::GetPage() { return View()->Page(); }

Engine::Routine BaseScreenController::GoBackJob() {
    co_await Engine::EndOfFrame();
    GoBack();
}

}  // namespace Vantor::UI
