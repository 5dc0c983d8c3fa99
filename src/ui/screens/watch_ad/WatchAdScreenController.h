#pragma once
// Offers a rewarded video before the install screen. Yes and no both close the popup; yes then
// runs the combined rewarded flow, whose result or failure runs shownCallback.
#include "engine/Event.h"
#include "ui/navigation/ScreenController.h"
#include "ui/screens/watch_ad/WatchAdScreenView.h"

namespace Vantor::UI::WatchAdScreen {

class WatchAdScreenController : public Vantor::UI::ScreenController<WatchAdScreenView> {
public:
    // Stores both callbacks (replacing earlier ones) and shows the popup.
    void Show(Engine::Callback<> shownCallback = {}, Engine::Callback<> closedCallback = {});
    void Hide();
    void OnYesButtonClick();
    void OnNoButtonClick();

    Engine::Callback<> shownCallback;
    Engine::Callback<> closedCallback;

protected:
    void Subscribe() override;

private:
    void ShowRewardedAdsCallback();
};

}  // namespace Vantor::UI::WatchAdScreen
