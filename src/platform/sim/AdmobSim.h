#pragma once
// Simulated primary ad network. Start-up, load completions and ad events arrive on the main loop
// on later frames; a shown ad is a real full-screen object that the user closes. Every request is
// recorded in Calls() as {"call": name, "args": [...]}.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/IAdmobSdk.h"
#include "platform/sim/SimAdSettings.h"
#include "platform/sim/SimMainLoop.h"

namespace Engine {
class GameObject;
}

namespace Platform::Sim {

class AdmobSim : public IAdmobSdk {
public:
    AdmobSim();
    ~AdmobSim() override;

    void SetRaiseAdEventsOnMainLoop(bool raiseOnMainLoop) override;
    void Initialize(Engine::Callback<AdmobInitializationStatus> onComplete) override;
    void ExecuteOnMainLoop(std::function<void()> action) override;
    std::shared_ptr<IAdmobBannerView> CreateBannerView(const std::string& adUnitId,
                                                       AdmobAdSize size,
                                                       AdmobAdPosition position) override;
    void LoadInterstitial(const std::string& adUnitId, const AdmobAdRequest& request,
                          AdmobInterstitialLoaded onLoaded) override;
    void LoadRewarded(const std::string& adUnitId, const AdmobAdRequest& request,
                      AdmobRewardedLoaded onLoaded) override;

    AdmobSimSettings& Settings() { return settings; }
    const nlohmann::json& Calls() const { return calls; }
    // Format of the ad on screen ("interstitial" | "rewarded"), if any.
    std::optional<std::string> ShownFormat() const;
    bool BannerVisible() const;
    // As if the user tapped the close button of the ad on screen; false when none is shown.
    bool CloseShownAd();
    bool IsInitialized() const { return initialized; }

    // Internals shared with the ad objects (AdmobSim.cpp).
    class FullScreenAd;
    class BannerView;
    class InterstitialAd;
    class RewardedAd;
    void Record(const std::string& call, nlohmann::json args);
    SimMainLoop& Loop() { return loop; }
    // Puts the ad on screen; false (and nothing shown) when another ad is already up.
    bool StartShow(const std::shared_ptr<FullScreenAd>& ad, const std::string& format, bool video,
                   float length);

private:
    struct Shown {
        std::shared_ptr<FullScreenAd> ad;
        std::string format;
        Engine::GameObject* object = nullptr;
        double shownAt = 0;
    };
    template <class Ad, class Loaded>
    void LoadFullScreen(const SimLoadSetting& setting, const std::string& adUnitId,
                        Loaded onLoaded);
    void Tick();
    void OnCloseTapped();

    AdmobSimSettings settings;
    nlohmann::json calls = nlohmann::json::array();
    SimMainLoop loop;
    bool initialized = false;
    std::optional<Shown> shown;
    std::vector<std::weak_ptr<BannerView>> banners;
    std::shared_ptr<AdmobSim*> self;  // ad objects outliving the SDK check it
};

}  // namespace Platform::Sim
