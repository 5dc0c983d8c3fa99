#include "ui/navigation/UIPage.h"

#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/Runtime.h"
#include "ui/navigation/BaseScreenView.h"
#include "ui/navigation/UIPageController.h"

namespace Vantor::UI {

void UIPage::Fields(Engine::FieldVisitor& v) {
    v.Field("hideIsByEscape", hideIsByEscape);
    v.Field("deactivateIsStart", deactivateIsStart);
    v.Field("deactivateDelay", deactivateDelay);
}

void UIPage::Inject(Engine::Injector& in) {
    in.Field("uiPageController", uiPageController);
}

void UIPage::OnFirstFrame() {
    StartRoutine(StartJob());
}

Engine::Routine UIPage::StartJob() {
    if (deactivateIsStart) {
        co_await Engine::NextFrame();
        Object().SetActive(false);
    } else {
        uiPageController->Show(this);
    }
}

void UIPage::OnFrame() {
    if (hideIsByEscape && Engine::Runtime::Current().GetInput().GetKeyDown(Engine::Key::Escape))
        Back();
}

void UIPage::ShowThis(bool withoutHide) {
    UIPage* previous = UIPageController::ActiveNow();
    uiPageController->Show(this);
    if (previous && previous != this) {
        if (!withoutHide) previous->Hide();
        hide = previous;
    }
    Show();
}

void UIPage::Show() {
    Object().SetActive(true);
}

void UIPage::Hide() {
    Object().SetActive(false);
}

void UIPage::Back() {
    if (!hide) return;
    Hide();
    hide->ShowPrevent();
}

void UIPage::ShowPrevent() {
    Object().SetActive(true);
    if (auto* screenView = GetComponent<BaseScreenView>()) screenView->CheckBanner();
    uiPageController->Show(this);
}

}  // namespace Vantor::UI
