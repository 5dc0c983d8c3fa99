#pragma once
// The view half of a screen: holds the widgets, links to the page on the same object and decides
// whether the banner ad shows with the screen. A widget is one line in the view,
//   Widget<Engine::UI::Button> rateButton{this, "rateButton"};
// bound from the scene field of that name (buttons come with this header; other widgets need
// theirs included).
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/ui/Button.h"

namespace Vantor {
class WindowsManager;
class SoundsManager;
}  // namespace Vantor
namespace Vantor::Ads {
class AdsManager;
}

namespace Vantor::UI {

class UIPage;
template <class T>
class Widget;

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
    template <class T>
    friend class Widget;
    struct WidgetField {
        const char* name;
        void* widget;
        void (*visit)(Engine::FieldVisitor& v, const char* name, void* widget);
    };

    UIPage* RequirePage();  // reports a missing page once

    std::vector<WidgetField> widgetFields;  // in declaration order

    // Pages of screens that start inactive are linked on first use too.
    mutable UIPage* page = nullptr;
    bool reportedNoPage = false;
};

// A widget of a view: a T* bound from the scene field `name`, listed in the view's Fields by
// itself. The scene must set it (null when that scene has none): a missing one fails the load.
// Lives inside its view, so it is neither copied nor moved.
template <class T>
class Widget {
public:
    Widget(BaseScreenView* view, const char* name) {
        view->widgetFields.push_back(
            {name, this, [](Engine::FieldVisitor& v, const char* n, void* w) {
                 v.Required(n);
                 v.Field(n, static_cast<Widget*>(w)->widget);
             }});
    }
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    T* get() const { return widget; }
    T* operator->() const { return widget; }
    operator T*() const { return widget; }

private:
    T* widget = nullptr;
};

}  // namespace Vantor::UI
