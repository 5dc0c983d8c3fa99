#pragma once
// Asks once whether each ad network may personalise its ads. Accept stores both choices, hides
// the screen and runs the shared static OnConsentClose (set by the loading screen).
// Opened again later with ShowChoices (the privacy choices), it starts on the toggles showing
// the stored choices; every change is stored at once, and accept or the back key return to the
// page it was opened over, without OnConsentClose.
#include "engine/Event.h"
#include "ui/navigation/ScreenController.h"
#include "ui/screens/consent/ConsentScreenView.h"

namespace Vantor::UI::ConsentScreen {

class ConsentScreenController : public Vantor::UI::ScreenController<ConsentScreenView> {
public:
    // One callback for the whole app; never cleared by the screen (reset between app starts).
    static const Engine::Callback<>& OnConsentClose();
    static void SetOnConsentClose(Engine::Callback<> callback);

    void OnFirstFrame() override;
    void OnCreate() override;
    void OnFrame() override;

    // The consent given earlier, to change or withdraw: the toggles over the page in front.
    void ShowChoices();
    bool ChangingChoices() const { return changing; }

protected:
    void Subscribe() override;

private:
    void ShowConsentText(bool show = true);
    void ShowToggles();
    void Accept();
    void OpenPolicy(const std::string& url);

    void ShowStoredChoices();
    void CloseChoices();
    bool showToggles = false;
    bool changing = false;  // opened by ShowChoices
};

}  // namespace Vantor::UI::ConsentScreen
