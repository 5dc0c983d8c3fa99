#pragma once

namespace Vantor::Ads {

// Which network's banner is current; shared by every screen.
enum class ShownBanner { AdMob = 0, PeloraAds = 1, None = 2 };

const char* ShownBannerName(ShownBanner banner);  // "AdMob", "PeloraAds", "None"

}  // namespace Vantor::Ads
