#pragma once
// A page: one screen's scene object, visible exactly while the object is active. A page records
// the page it was shown over (its back target) so that going back re-shows that page.
// Each time a page is shown it is opening for kOpeningSeconds: presses that begin before it is
// shown or while it opens tap nothing on it (the second click of the double click that opened
// it), later presses act at once.
#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/Focus.h"
#include "engine/ui/PointerEvent.h"

namespace Engine {
class Scene;
}

namespace Vantor::UI {

class UIPageController;

class UIPage : public Engine::Component,
               public Engine::UI::IPressGate,
               public Engine::UI::IFocusHome {
public:
    static constexpr double kOpeningSeconds = 0.3;

    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnEnable() override;
    bool TakesPressFrom(double time, int frame) const override;
    // Whether the page is still opening now (presses beginning now would tap nothing on it).
    bool IsOpening() const;
    // The widget (or list) that has the keyboard focus when the page comes to the front.
    Engine::GameObject* FocusHome() const override { return mainAction; }

    // Shows this page over ActiveNow: registers it, hides the previous page unless withoutHide,
    // and remembers the previous page as the back target.
    void ShowThis(bool withoutHide = false);
    void Show();  // activates the object, nothing else
    void Hide();  // deactivates the object, nothing else
    // Leaves this page for its back target (nothing without one).
    void Back();
    // Re-shows this page as the target of a Back: activate, banner check, register.
    void ShowPrevent();

    UIPage* BackTarget() const { return hide; }
    // The active page drawn in front of all others (the last one in hierarchy order), or none.
    static UIPage* FrontPage(const Engine::Scene& scene);

    UIPage* hide = nullptr;
    bool hideIsByEscape = false;
    bool deactivateIsStart = true;
    float deactivateDelay = 0.03f;
    Engine::GameObject* mainAction = nullptr;  // kept for the scene; the page hides within its first frame
    // A card of the page's own (a question over it) closes on the back key before the page does:
    // true when it took the key.
    std::function<bool()> backKeyFirst;

private:
    Engine::Routine StartJob();

    UIPageController* uiPageController = nullptr;
    Engine::Runtime* runtime = nullptr;
    bool hideBeforeDrawn = false;  // deactivateIsStart: hide at the first OnFrame
    double shownAt = 0;
    int shownFrame = -1;
};

}  // namespace Vantor::UI
