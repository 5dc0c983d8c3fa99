#include "ads/ShownBanner.h"

namespace Vantor::Ads {

const char* ShownBannerName(ShownBanner banner) {
    switch (banner) {
        case ShownBanner::AdMob:
            return "AdMob";
        case ShownBanner::PeloraAds:
            return "PeloraAds";
        case ShownBanner::None:
            return "None";
    }
    return "None";
}

}  // namespace Vantor::Ads
