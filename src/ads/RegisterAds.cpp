#include "ads/RegisterAds.h"

#include "ads/AdsManager.h"
#include "engine/ComponentRegistry.h"

namespace Vantor::Ads {

void RegisterAdsComponents() {
    Engine::ComponentRegistry::Instance().Register<AdsManager>("AdsManager");
}

}  // namespace Vantor::Ads
