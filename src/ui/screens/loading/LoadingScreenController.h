#pragma once
// The first screen: waits for consent when a choice is missing, then fills a bar while the first
// interstitial loads in the background, and hands over to the main menu exactly once.
#include "engine/Job.h"
#include "engine/Routine.h"
#include "ui/navigation/ScreenController.h"
#include "ui/screens/loading/LoadingScreenView.h"

namespace Vantor::UI::LoadingScreen {

class LoadingScreenController : public Vantor::UI::ScreenController<LoadingScreenView> {
public:
    static constexpr float defaultWidth = 20.f;  // bar width at zero progress
    static constexpr float fullWidth = 540.f;    // bar width when full

    void OnFirstFrame() override;

    // The consent gate; only the first-frame hook calls it in the app.
    void Loading();

    float CurrentTime() const { return currentTime; }
    float TargetTime() const { return targetTime; }
    const Engine::Job& TimerJob() const { return timerJob; }

private:
    void StartLoading();
    Engine::Routine TimerRoutine();
    void ToMainMenu();
    void OnLoadFinished();

    float currentTime = 0;
    float targetTime = 0;
    Engine::Job timerJob;
};

}  // namespace Vantor::UI::LoadingScreen
