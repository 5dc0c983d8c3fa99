#pragma once
// The view half of a screen: holds the widgets, links to the page on the same object and decides
// whether the banner ad shows with the screen.
#include "engine/Component.h"
#include "engine/Event.h"

namespace Vantor {
class WindowsManager;
class SoundsManager;
}  // namespace Vantor
namespace Vantor::Ads {
class AdsManager;
}

namespace Vantor::UI {

class UIPage;

class BaseScreenView : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;
    void OnFirstFrame() override {}

    UIPage* Page() const;

    void Show(bool withoutHide = false);  // page shown over the active one, then banner check
    void ShowDirectly();                  // page activated, nothing else
    void GoBack();                        // banner check, then the page goes back
    // With onReady: only onReady runs and the page stays. Without: the page is deactivated.
    void Hide(Engine::Callback<> onReady = {});
    void CheckBanner();

    bool withBanner = true;

protected:
    Vantor::WindowsManager* windowsManager = nullptr;
    Vantor::SoundsManager* soundsManager = nullptr;
    Vantor::Ads::AdsManager* adsManager = nullptr;

private:
    UIPage* RequirePage();  // reports a missing page once

    // Pages of screens that start inactive are linked on first use too.
    mutable UIPage* page = nullptr;
    bool reportedNoPage = false;
};

}  // namespace Vantor::UI
