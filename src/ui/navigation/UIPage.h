#pragma once
// A page: one screen's scene object, visible exactly while the object is active. A page records
// the page it was shown over (its back target) so that going back re-shows that page.
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Vantor::UI {

class UIPageController;

class UIPage : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnFirstFrame() override;
    void OnFrame() override;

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
    static UIPage* FrontPage();

    UIPage* hide = nullptr;
    bool hideIsByEscape = false;
    bool deactivateIsStart = true;
    float deactivateDelay = 0.03f;  // kept for the scene; the page hides within its first frame

private:
    Engine::Routine StartJob();

    UIPageController* uiPageController = nullptr;
    Engine::Runtime* runtime = nullptr;
    bool hideBeforeDrawn = false;  // deactivateIsStart: hide at the first OnFrame
};

}  // namespace Vantor::UI
