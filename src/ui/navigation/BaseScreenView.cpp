#include "ui/navigation/BaseScreenView.h"

#include "ads/AdsManager.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "ui/navigation/UIPage.h"
#include "ui/navigation/WindowsManager.h"
#include "app/SoundsManager.h"

namespace Vantor::UI {

void BaseScreenView::Fields(Engine::FieldVisitor& v) { v.Field("withBanner", withBanner); }

void BaseScreenView::Inject(Engine::Injector& in) {
    in.Field("windowsManager", windowsManager);
    in.Field("soundsManager", soundsManager);
    in.Field("adsManager", adsManager);
}

void BaseScreenView::OnCreate() { page = GetComponent<UIPage>(); }

UIPage* BaseScreenView::Page() const {
    if (!page) page = GetComponent<UIPage>();
    return page;
}

void BaseScreenView::Show(bool withoutHide) {
    Page()->ShowThis(withoutHide);
    CheckBanner();
}

void BaseScreenView::ShowDirectly() { Page()->Show(); }

void BaseScreenView::GoBack() {
    CheckBanner();
    Page()->Back();
}

void BaseScreenView::Hide(Engine::Callback<> onReady) {
    if (onReady) {
        onReady();
        return;
    }
    Page()->Hide();
}

void BaseScreenView::CheckBanner() {
    if (withBanner)
        adsManager->ShowBannerAd();
    else
        adsManager->HideBannerAd();
}

}  // namespace Vantor::UI
