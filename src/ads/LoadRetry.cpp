#include "ads/LoadRetry.h"

#include <algorithm>
#include <utility>

namespace Vantor::Ads {

void LoadRetry::After(std::function<void()> load) {
    float delay = nextDelay;
    nextDelay = std::min(delay * 2, MaxDelay);
    job.Kill();
    job = Engine::Job::Make(WaitThenLoad(delay, std::move(load)));
    job.Start();
}

Engine::Routine LoadRetry::WaitThenLoad(float delay, std::function<void()> load) {
    co_await Engine::WaitSeconds(delay);
    load();
}

}  // namespace Vantor::Ads
