#pragma once

namespace Vantor::Ads {

// Registers the ads component types with the scene loader's registry. Harmless to call again.
void RegisterAdsComponents();

}  // namespace Vantor::Ads
