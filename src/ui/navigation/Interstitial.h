#pragma once
// The close sequence shared by screens and the window manager.
#include <functional>

#include "engine/Routine.h"

namespace Engine {
class MainThreadDispatcher;
}
namespace Vantor::Ads {
class AdsManager;
}

namespace Vantor::UI {

// Shows an interstitial when one is due, then starts `job` on the main loop's next dispatcher
// turn. The ads manager may call back inside the call; the page change always waits.
void CloseThroughInterstitial(Ads::AdsManager& ads, Engine::MainThreadDispatcher& dispatcher,
                              std::function<Engine::Routine()> job);

}  // namespace Vantor::UI
