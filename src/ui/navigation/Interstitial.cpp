#include "ui/navigation/Interstitial.h"

#include "ads/AdsManager.h"
#include "engine/Dispatcher.h"
#include "engine/Runtime.h"

namespace Vantor::UI {

void CloseThroughInterstitial(Ads::AdsManager& ads, std::function<Engine::Routine()> job) {
    ads.ShowAdmobInterstitial(
        [job = std::move(job)] { Engine::Runtime::Current().Dispatcher().Enqueue(job()); });
}

}  // namespace Vantor::UI
