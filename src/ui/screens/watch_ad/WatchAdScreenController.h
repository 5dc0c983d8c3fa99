#pragma once
// Offers a rewarded video before the install screen. Yes and no both close the popup; yes then
// runs the combined rewarded flow, whose result or failure runs shownCallback.
#include "engine/Event.h"
#include "ui/navigation/BaseScreenController.h"

namespace Vantor::UI::WatchAdScreen {

class WatchAdScreenView;

class WatchAdScreenController : public Vantor::UI::BaseScreenController {
public:
    void OnCreate() override;

    // Stores both callbacks (replacing earlier ones) and shows the popup.
    void Show(Engine::Callback<> shownCallback = {}, Engine::Callback<> closedCallback = {});
    void Hide();
    void OnYesButtonClick();
    void OnNoButtonClick();

    Engine::Callback<> shownCallback;
    Engine::Callback<> closedCallback;

protected:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void ShowRewardedAdsCallback();

    WatchAdScreenView* currentView = nullptr;
};

}  // namespace Vantor::UI::WatchAdScreen
