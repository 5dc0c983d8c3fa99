#include "ui/navigation/BaseScreenController.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "ui/navigation/BaseScreenView.h"
#include "ui/navigation/Interstitial.h"

namespace Vantor::UI {

ENGINE_REGISTER_COMPONENT(BaseScreenController);

void BaseScreenController::Inject(Engine::Injector& in) {
    in.Field("runtime", runtime);
    in.Field("windowsManager", windowsManager);
    in.Field("soundsManager", soundsManager);
    in.Field("adsManager", adsManager);
}

void BaseScreenController::OnCreate() {
    view = GetComponent<BaseScreenView>();
}

BaseScreenView* BaseScreenController::View() {
    if (!view) view = GetComponent<BaseScreenView>();
    if (!view && !reportedNoView) {
        reportedNoView = true;
        Engine::Log::Error("Screen " + Object().Path() + " has no screen view");
    }
    return view;
}

void BaseScreenController::ShowThis(bool withoutHide) {
    if (auto* v = View()) v->Show(withoutHide);
}

void BaseScreenController::ShowDirectly() {
    if (auto* v = View()) v->ShowDirectly();
}

void BaseScreenController::GoBack() {
    if (auto* v = View()) v->GoBack();
}

void BaseScreenController::HideThis(Engine::Callback<> onReady) {
    if (auto* v = View()) v->Hide(std::move(onReady));
}

UIPage* BaseScreenController::GetPage() {
    auto* v = View();
    return v ? v->Page() : nullptr;
}

void BaseScreenController::CloseThroughInterstitial(std::function<Engine::Routine()> job) {
    UI::CloseThroughInterstitial(*adsManager, runtime->Dispatcher(), std::move(job));
}

Engine::Routine BaseScreenController::GoBackJob() {
    co_await Engine::EndOfFrame();
    GoBack();
}

}  // namespace Vantor::UI
