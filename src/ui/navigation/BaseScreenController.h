#pragma once
// The controller half of a screen: its public face. The window manager and other screens show,
// hide and send back a screen only through these virtual operations; each screen adds its widget
// listeners in Subscribe, which runs every time the screen's object becomes active, through
// OnClick / Listen: they go into one bag of connections that is cleared when it becomes inactive.
#include <functional>
#include <type_traits>
#include <utility>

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
template <class T>
class Widget;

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
    virtual void Disabled() { connections.Clear(); }
    // Adds the screen's widget listeners (Listen / OnClick); they go when the screen is inactive.
    virtual void Subscribe() {}
    // Waits for the end of the frame, then GoBack().
    virtual Engine::Routine GoBackJob();

    // Listens to `widget->*event` while the screen is active; no widget (not in the scene), no
    // listener. The handler is a member function of this screen or any callable.
    template <class W, class E, class C, class... A>
    void Listen(W* widget, E W::*event, void (C::*handler)(A...)) {
        if (widget) connections += (widget->*event).AddListener(static_cast<C*>(this), handler);
    }
    template <class W, class E, class F>
    requires(!std::is_member_function_pointer_v<F>) void Listen(W* widget, E W::*event, F handler) {
        if (widget) connections += (widget->*event).AddListener(std::move(handler));
    }
    template <class W, class E, class H>
    void Listen(const Widget<W>& widget, E W::*event, H handler) {
        Listen(widget.get(), event, std::move(handler));
    }
    template <class B, class H>
    void OnClick(B* button, H handler) {
        Listen(button, &B::onClick, std::move(handler));
    }
    template <class B, class H>
    void OnClick(const Widget<B>& button, H handler) {
        OnClick(button.get(), std::move(handler));
    }
    template <class T, class H>
    void OnValueChanged(T* toggle, H handler) {
        Listen(toggle, &T::onValueChanged, std::move(handler));
    }
    template <class T, class H>
    void OnValueChanged(const Widget<T>& toggle, H handler) {
        OnValueChanged(toggle.get(), std::move(handler));
    }

    // The close sequence of a screen: an interstitial when one is due, then `job` (by default
    // GoBackJob) on the main loop's next dispatcher turn (see Interstitial.h).
    void CloseThroughInterstitial(std::function<Engine::Routine()> job);
    void CloseThroughInterstitial() {
        CloseThroughInterstitial([this] { return GoBackJob(); });
    }
    template <class C>
    void CloseThroughInterstitial(Engine::Routine (C::*job)()) {
        CloseThroughInterstitial([this, job] { return (static_cast<C*>(this)->*job)(); });
    }

    Engine::Connections connections;  // the listeners of the active screen

    // The view, also when the screen is driven before its object was ever active.
    BaseScreenView* View();

    BaseScreenView* view = nullptr;
    Engine::Runtime* runtime = nullptr;
    Vantor::WindowsManager* windowsManager = nullptr;
    Vantor::SoundsManager* soundsManager = nullptr;
    Vantor::Ads::AdsManager* adsManager = nullptr;

private:
    bool reportedNoView = false;
};

}  // namespace Vantor::UI
