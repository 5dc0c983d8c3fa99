#pragma once
// The controller half of a screen: its public face. The window manager and other screens show,
// hide and send back a screen only through these virtual operations; each screen adds its widget
// listeners in Subscribe, which runs every time the screen's object becomes active, and removes
// them in Unsubscribe when it becomes inactive.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace Vantor {
class WindowsManager;
class SoundsManager;
}  // namespace Vantor
namespace Vantor::Ads {
class AdsManager;
}

namespace Vantor::UI {

class BaseScreenView;
class UIPage;

class BaseScreenController : public Engine::Component {
public:
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnFirstFrame() override {}
    void OnDestroyed() override {}
    // Becoming active / inactive: the screen's Enabled / Disabled.
    void OnEnable() final { Enabled(); }
    void OnDisable() final { Disabled(); }

    virtual void ShowThis(bool withoutHide = false);
    virtual void ShowDirectly();
    virtual void GoBack();
    virtual void HideThis(Engine::Callback<> onReady = {});
    virtual UIPage* GetPage();

protected:
    virtual void Enabled() { Subscribe(); }
    virtual void Disabled() { Unsubscribe(); }
    virtual void Subscribe() {}
    virtual void Unsubscribe() {}
    // Waits for the end of the frame, then GoBack().
    virtual Engine::Routine GoBackJob();

    // The view, also when the screen is driven before its object was ever active.
    BaseScreenView* View();

    BaseScreenView* view = nullptr;
    Vantor::WindowsManager* windowsManager = nullptr;
    Vantor::SoundsManager* soundsManager = nullptr;
    Vantor::Ads::AdsManager* adsManager = nullptr;

private:
    bool reportedNoView = false;
};

}  // namespace Vantor::UI
