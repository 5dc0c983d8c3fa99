#include "ui/navigation/Interstitial.h"

#include "ads/AdsManager.h"
#include "engine/Dispatcher.h"

namespace Vantor::UI {

void CloseThroughInterstitial(Ads::AdsManager& ads, Engine::MainThreadDispatcher& dispatcher,
                              std::function<Engine::Routine()> job) {
    ads.ShowAdmobInterstitial([&dispatcher, job = std::move(job)] { dispatcher.Enqueue(job()); });
}

}  // namespace Vantor::UI
