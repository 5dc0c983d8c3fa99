#include "ui/navigation/BaseScreenView.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "ui/navigation/UIPage.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI {

ENGINE_REGISTER_COMPONENT(BaseScreenView);

void BaseScreenView::Fields(Engine::FieldVisitor& v) {
    v.Field("withBanner", withBanner);
    for (const WidgetField& f : widgetFields) f.visit(v, f.name, f.widget);
}

void BaseScreenView::Inject(Engine::Injector& in) {
    in.Field("windowsManager", windowsManager);
    in.Field("soundsManager", soundsManager);
    in.Field("adsManager", adsManager);
}

void BaseScreenView::OnCreate() {
    page = GetComponent<UIPage>();
}

UIPage* BaseScreenView::Page() const {
    if (!page) page = GetComponent<UIPage>();
    return page;
}

UIPage* BaseScreenView::RequirePage() {
    UIPage* p = Page();
    if (!p && !reportedNoPage) {
        reportedNoPage = true;
        Engine::Log::Error("Screen " + Object().Path() + " has no UIPage");
    }
    return p;
}

void BaseScreenView::Show(bool withoutHide) {
    if (auto* p = RequirePage()) p->ShowThis(withoutHide);
    CheckBanner();
}

void BaseScreenView::ShowDirectly() {
    if (auto* p = RequirePage()) p->Show();
}

void BaseScreenView::GoBack() {
    CheckBanner();
    if (auto* p = RequirePage()) p->Back();
}

void BaseScreenView::Hide(Engine::Callback<> onReady) {
    if (onReady) {
        onReady();
        return;
    }
    if (auto* p = RequirePage()) p->Hide();
}

void BaseScreenView::CheckBanner() {
    if (withBanner)
        adsManager->ShowBannerAd();
    else
        adsManager->HideBannerAd();
}

}  // namespace Vantor::UI
