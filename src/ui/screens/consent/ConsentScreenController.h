#pragma once
// Asks once whether each ad network may personalise its ads. Accept stores both choices, hides
// the screen and runs the shared static OnConsentClose (set by the loading screen).
#include "engine/Event.h"
#include "ui/navigation/BaseScreenController.h"

namespace Vantor::UI::ConsentScreen {

class ConsentScreenView;

class ConsentScreenController : public Vantor::UI::BaseScreenController {
public:
    // One callback for the whole app; never cleared by the screen (reset between app starts).
    static const Engine::Callback<>& OnConsentClose();
    static void SetOnConsentClose(Engine::Callback<> callback);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void ShowConsentText(bool show = true);
    void ShowToggles();
    void Accept();
    void OpenPolicy(const std::string& url);

    void ShowStoredChoices();

    ConsentScreenView* currentView = nullptr;
    bool showToggles = false;
};

}  // namespace Vantor::UI::ConsentScreen
