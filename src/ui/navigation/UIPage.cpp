#include "ui/navigation/UIPage.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "ui/navigation/BaseScreenView.h"
#include "ui/navigation/UIPageController.h"

namespace Vantor::UI {

ENGINE_REGISTER_COMPONENT(UIPage);

void UIPage::Fields(Engine::FieldVisitor& v) {
    v.Field("hideIsByEscape", hideIsByEscape);
    v.Field("deactivateIsStart", deactivateIsStart);
    v.Field("deactivateDelay", deactivateDelay);
    v.Field("mainAction", mainAction);
}

void UIPage::Inject(Engine::Injector& in) {
    in.Field("uiPageController", uiPageController);
    in.Field("runtime", runtime);
}

void UIPage::OnFirstFrame() {
    StartRoutine(StartJob());
}

// A page marked to deactivate at start stays active through its first frame's start, so every
// component on it starts, and hides before that frame is drawn (at its first OnFrame): the
// first picture shows only the start pages.
Engine::Routine UIPage::StartJob() {
    if (deactivateIsStart) {
        hideBeforeDrawn = true;
    } else {
        uiPageController->Show(this);
    }
    co_return;
}

namespace {
// The page that takes this frame's back key, decided once per frame before any page reacts, so
// a page shown by going back does not take the same press again.
struct BackKeyTaker {
    int frame = -1;
    UIPage* page = nullptr;
};
BackKeyTaker backKeyTaker;
const int resetBackKeyTaker =
    Engine::ProcessStatics::Register([] { backKeyTaker = BackKeyTaker{}; });

// The active page drawn last, in front of every other page.
void FindFrontPage(Engine::GameObject& object, UIPage*& front) {
    if (!object.ActiveInHierarchy()) return;
    if (auto* page = object.GetComponent<UIPage>()) front = page;
    for (Engine::GameObject* child : object.Children()) FindFrontPage(*child, front);
}
}  // namespace

UIPage* UIPage::FrontPage(const Engine::Scene& scene) {
    UIPage* front = nullptr;
    for (Engine::GameObject* root : scene.Roots())
        FindFrontPage(*root, front);
    return front;
}

// Only the page in front takes the back key: a message over a screen closes and the screen
// beneath stays where it is.
void UIPage::OnFrame() {
    if (hideBeforeDrawn) {
        hideBeforeDrawn = false;
        Object().SetActive(false);
        return;
    }
    if (!hideIsByEscape || !runtime->GetInput().GetKeyDown(Engine::Key::Escape)) return;
    if (backKeyTaker.frame != runtime->FrameCount())
        backKeyTaker = BackKeyTaker{runtime->FrameCount(), FrontPage(Object().GetScene())};
    if (backKeyTaker.page != this) return;
    if (backKeyFirst && backKeyFirst()) return;
    if (hide) {
        Back();
    } else if (UIPageController::ActiveNow() != this) {
        Hide();  // shown directly over the others (the one-button message): it just closes
    }
}

void UIPage::OnEnable() {
    if (!runtime) return;
    shownAt = runtime->TimeExact();
    shownFrame = runtime->FrameCount();
}

// Presses are stamped in the input step of the frame that delivers them, so one that arrives in
// the frame the page was shown in came before it.
bool UIPage::TakesPressFrom(double time, int frame) const {
    return frame > shownFrame && time >= shownAt + kOpeningSeconds - 1e-9;
}

bool UIPage::IsOpening() const {
    return runtime && IsActiveAndEnabled() &&
           !TakesPressFrom(runtime->TimeExact(), runtime->FrameCount());
}

void UIPage::ShowThis(bool withoutHide) {
    UIPage* previous = UIPageController::ActiveNow();
    uiPageController->Show(this);
    if (previous && previous != this) {
        if (!withoutHide) previous->Hide();
        hide = previous;
        // Pages are drawn in sibling order: one shown over a page that stays must come after it,
        // or it opens hidden behind it (a file opened while Settings is up).
        Engine::GameObject& self = Object();
        Engine::GameObject& below = previous->Object();
        if (withoutHide && self.Parent() == below.Parent() && self.SiblingIndex() < below.SiblingIndex())
            self.SetSiblingIndex(below.SiblingIndex());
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
