#include "ui/screens/consent/ConsentScreenController.h"

#include "ads/AdsManager.h"
#include "app/SoundsManager.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/ProcessStatics.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/navigation/UIPage.h"
#include "ui/navigation/WindowsManager.h"
#include "ui/screens/consent/ConsentScreenView.h"

namespace Vantor::UI::ConsentScreen {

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
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<ConsentScreenView*>(view);
    // The screen can be shown in the frame it is created, before its first frame: it shows the
    // consent text from the start, not both titles at once.
    ShowConsentText(true);
}

void ConsentScreenController::OnFirstFrame() {
    BaseScreenController::OnFirstFrame();
    ShowConsentText(true);
}

// The back key on the settings sub page returns to the consent text, like its settings button;
// the consent itself is not left without an answer.
void ConsentScreenController::OnFrame() {
    if (!showToggles) return;
    if (!Engine::Runtime::Current().GetInput().GetKeyDown(Engine::Key::Escape)) return;
    auto* page = GetComponent<Vantor::UI::UIPage>();
    if (page && Vantor::UI::UIPage::FrontPage() != page) return;
    ShowToggles();
}

void ConsentScreenController::ShowConsentText(bool show) {
    if (!currentView) return;
    if (auto* o = currentView->SettingsTextHeader()) o->SetActive(!show);
    if (auto* o = currentView->MainSubPage()) o->SetActive(show);
    if (auto* o = currentView->SettingsSubPage()) o->SetActive(!show);
}

void ConsentScreenController::ShowToggles() {
    bool old = showToggles;
    showToggles = !old;
    if (old) {
        if (currentView && currentView->SettingsTextHeader())
            currentView->SettingsTextHeader()->SetActive(false);
        ShowConsentText(true);
    } else {
        ShowConsentText(false);
    }
}

// The base Subscribe is empty and deliberately not called.
void ConsentScreenController::Subscribe() {
    if (!currentView) return;
    ShowStoredChoices();
    if (auto* t = currentView->AdmobToggle())
        t->onValueChanged.AddListener([this](bool v) { adsManager->SetIsPersonalizeAdmobAds(v); });
    if (auto* t = currentView->PeloraAdsToggle())
        t->onValueChanged.AddListener([this](bool v) { adsManager->SetIsPersonalizePeloraAds(v); });
    if (auto* b = currentView->SettingsButton())
        b->onClick.AddListener([this] {
            soundsManager->PlayClick();
            ShowToggles();
        });
    if (auto* b = currentView->AcceptButton()) b->onClick.AddListener([this] { Accept(); });
    if (auto* b = currentView->AdmobPolicyButton())
        b->onClick.AddListener([this] { OpenPolicy(currentView->AdmobPolicyUrl()); });
    if (auto* b = currentView->PeloraPolicyButton())
        b->onClick.AddListener([this] { OpenPolicy(currentView->PeloraPolicyUrl()); });
}

// Removes every listener of these widgets, not only ours.
void ConsentScreenController::Unsubscribe() {
    if (!currentView) return;
    if (auto* t = currentView->AdmobToggle()) t->onValueChanged.RemoveAllListeners();
    if (auto* t = currentView->PeloraAdsToggle()) t->onValueChanged.RemoveAllListeners();
    for (auto* b : {currentView->SettingsButton(), currentView->AcceptButton(),
                    currentView->AdmobPolicyButton(), currentView->PeloraPolicyButton()}) {
        if (b) b->onClick.RemoveAllListeners();
    }
}

// A choice made before (the app was left before accepting) shows as made, so accepting keeps
// it; a choice never made keeps the toggle's authored state.
void ConsentScreenController::ShowStoredChoices() {
    if (auto stored = adsManager->StoredPersonalizeAdmobAds(); stored && currentView->AdmobToggle())
        currentView->AdmobToggle()->SetIsOnWithoutNotify(*stored);
    if (auto stored = adsManager->StoredPersonalizePeloraAds();
        stored && currentView->PeloraAdsToggle())
        currentView->PeloraAdsToggle()->SetIsOnWithoutNotify(*stored);
}

void ConsentScreenController::Accept() {
    soundsManager->PlayClick();
    if (auto* t = currentView->AdmobToggle()) adsManager->SetIsPersonalizeAdmobAds(t->IsOn());
    if (auto* t = currentView->PeloraAdsToggle()) adsManager->SetIsPersonalizePeloraAds(t->IsOn());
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
