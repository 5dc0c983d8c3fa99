#include "ui/screens/consent/ConsentScreenController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/navigation/UIPage.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor::UI::ConsentScreen {

ENGINE_REGISTER_COMPONENT(ConsentScreenController);

namespace {
Engine::Callback<>& ConsentCloseSlot() {
    static Engine::Callback<> slot;
    // A restart must not run a callback left by the previous app start.
    static const int reset = Engine::ProcessStatics::Register([] { slot = {}; });
    (void)reset;
    return slot;
}
}  // namespace

const Engine::Callback<>& ConsentScreenController::OnConsentClose() {
    return ConsentCloseSlot();
}

void ConsentScreenController::SetOnConsentClose(Engine::Callback<> callback) {
    ConsentCloseSlot() = std::move(callback);
}

void ConsentScreenController::OnCreate() {
    ScreenController::OnCreate();
    // The screen can be shown in the frame it is created, before its first frame: it shows the
    // consent text from the start, not both titles at once.
    ShowConsentText(true);
}

void ConsentScreenController::OnFirstFrame() {
    ScreenController::OnFirstFrame();
    // First shown by ShowChoices: it stays on the toggles.
    ShowConsentText(!showToggles);
}

// The back key on the settings sub page returns to the consent text, like its settings button;
// the consent itself is not left without an answer. A consent given before is already answered:
// there the back key closes, keeping what the toggles stored.
void ConsentScreenController::OnFrame() {
    if (!showToggles && !changing) return;
    if (!runtime->GetInput().GetKeyDown(Engine::Key::Escape)) return;
    auto* page = GetComponent<Vantor::UI::UIPage>();
    if (page && Vantor::UI::UIPage::FrontPage(Object().GetScene()) != page) return;
    if (changing)
        CloseChoices();
    else
        ShowToggles();
}

void ConsentScreenController::ShowChoices() {
    changing = true;
    ScreenController::ShowThis(true);
    showToggles = true;
    ShowConsentText(false);
}

void ConsentScreenController::CloseChoices() {
    changing = false;
    showToggles = false;
    GoBack();
}

void ConsentScreenController::ShowConsentText(bool show) {
    auto* v = ScreenView();
    if (!v) return;
    if (auto* o = v->settingsTextHeader.get()) o->SetActive(!show);
    if (auto* o = v->mainSubPage.get()) o->SetActive(show);
    if (auto* o = v->settingsSubPage.get()) o->SetActive(!show);
}

void ConsentScreenController::ShowToggles() {
    bool old = showToggles;
    showToggles = !old;
    if (old) {
        if (auto* v = ScreenView(); v && v->settingsTextHeader)
            v->settingsTextHeader->SetActive(false);
        ShowConsentText(true);
    } else {
        ShowConsentText(false);
    }
}

void ConsentScreenController::Subscribe() {
    auto* v = ScreenView();
    if (!v) return;
    ShowStoredChoices();
    OnValueChanged(v->admobToggle, [this](bool on) { adsManager->SetIsPersonalizeAdmobAds(on); });
    OnValueChanged(v->peloraAdsToggle,
                   [this](bool on) { adsManager->SetIsPersonalizePeloraAds(on); });
    OnClick(v->settingsButton, [this] {
        soundsManager->PlayClick();
        ShowToggles();
    });
    OnClick(v->acceptButton, &ConsentScreenController::Accept);
    OnClick(v->admobPolicyButton, [this, v] { OpenPolicy(v->admobPolicyUrl); });
    OnClick(v->peloraPolicyButton, [this, v] { OpenPolicy(v->peloraPolicyUrl); });
}

// A choice made before (the app was left before accepting) shows as made, so accepting keeps
// it; a choice never made keeps the toggle's authored state.
void ConsentScreenController::ShowStoredChoices() {
    auto* v = ScreenView();
    if (!v) return;
    if (auto stored = adsManager->StoredPersonalizeAdmobAds(); stored && v->admobToggle)
        v->admobToggle->SetIsOnWithoutNotify(*stored);
    if (auto stored = adsManager->StoredPersonalizePeloraAds(); stored && v->peloraAdsToggle)
        v->peloraAdsToggle->SetIsOnWithoutNotify(*stored);
}

void ConsentScreenController::Accept() {
    soundsManager->PlayClick();
    if (auto* v = ScreenView()) {
        if (auto* t = v->admobToggle.get()) adsManager->SetIsPersonalizeAdmobAds(t->IsOn());
        if (auto* t = v->peloraAdsToggle.get()) adsManager->SetIsPersonalizePeloraAds(t->IsOn());
    }
    if (changing) {
        CloseChoices();
        return;
    }
    windowsManager->HideConsentPage();
    // Copy first: the callback may replace the slot while it runs.
    if (auto callback = OnConsentClose()) callback();
}

void ConsentScreenController::OpenPolicy(const std::string& url) {
    soundsManager->PlayClick();
    // The screen stays as it is; without a browser a message says so.
    if (!url.empty()) windowsManager->OpenLink(url);
}

}  // namespace Vantor::UI::ConsentScreen
