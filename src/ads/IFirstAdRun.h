#pragma once
// Whether the first interstitial wait of this run is still ahead: kept through the run by the
// app (not stored), asked and ended by the ads manager.
namespace Vantor::Ads {

class IFirstAdRun {
public:
    virtual ~IFirstAdRun() = default;
    virtual bool IsFirstAdRun() const = 0;
    virtual void SetIsFirstAdRun(bool value) = 0;
};

}  // namespace Vantor::Ads
