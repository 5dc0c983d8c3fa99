#pragma once
#include <string>

namespace Vantor::Ads {

// AdMob unit ids, authored with the ads object. AppId and NativeAdId are carried as
// configuration only (the app id is declared to the SDK elsewhere; no native ads are shown).
struct AdmobKeysModel {
    std::string AppId;
    std::string BannerId;
    std::string InterstitialAdId;
    std::string RewardedAdId;
    std::string NativeAdId;
};

}  // namespace Vantor::Ads
