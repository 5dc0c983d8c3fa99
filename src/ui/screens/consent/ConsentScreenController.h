#pragma once
// Asks once whether each ad network may personalise its ads. Accept stores both choices, hides
// the screen and runs the shared static OnConsentClose (set by the loading screen).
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

protected:
    void Subscribe() override;

private:
    void ShowConsentText(bool show = true);
    void ShowToggles();
    void Accept();
    void OpenPolicy(const std::string& url);

    void ShowStoredChoices();
    bool showToggles = false;
};

}  // namespace Vantor::UI::ConsentScreen
