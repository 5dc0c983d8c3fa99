#pragma once
// The app's only contact with the second ad network. A plain object made once by AdsManager at
// start-up. It acts as the SDK's initialisation, load and show listener, and keeps ONE readiness
// flag for both full-screen placements. One show at a time.
#include <string>

#include "ads/LoadRetry.h"
#include "ads/PeloraAdsShowCompletion.h"
#include "engine/Event.h"
#include "engine/Job.h"
#include "engine/Routine.h"
#include "platform/IPeloraSdk.h"

class PeloraAdsManager : public Platform::IPeloraInitializationListener,
                         public Platform::IPeloraLoadListener,
                         public Platform::IPeloraShowListener {
public:
    static constexpr const char* BannerPlacement = "Banner_Android";
    static constexpr const char* InterstitialPlacement = "Interstitial_Android";
    static constexpr const char* RewardedPlacement = "Rewarded_Android";

    // Starts the SDK and, one second later, the first loads of both full-screen placements.
    PeloraAdsManager(Platform::IPeloraSdk* sdk, const std::string& androidAdsID,
                     bool isTestMode = false);
    ~PeloraAdsManager() override;
    PeloraAdsManager(const PeloraAdsManager&) = delete;
    PeloraAdsManager& operator=(const PeloraAdsManager&) = delete;

    bool IsAdsReady() const { return isAdsReady; }
    // The placement is not consulted: one flag covers both.
    bool IsVideoAdReady(const std::string& type) const;
    // callback runs exactly once per call: at once with Failed when nothing is ready or another
    // show is still under way (that show keeps its own callbacks), else when the show ends
    // (Failed when it never came up). showStartCallback runs when the ad comes up.
    void ShowPeloraAd(const std::string& type,
                      Engine::Callback<PeloraAdsShowCompletion> callback = {},
                      Engine::Callback<> showStartCallback = {});
    void ShowBanner();
    void HideBanner();

    // Listener roles.
    void OnInitializationComplete() override;
    void OnInitializationFailed(Platform::PeloraInitializationError error,
                                const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnFailedToLoad(const std::string& placementId, Platform::PeloraLoadError error,
                        const std::string& message) override;
    void OnShowFailure(const std::string& placementId, Platform::PeloraShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId,
                        Platform::PeloraShowCompletionState state) override;

private:
    Engine::Routine LoadAdJob(float delay = 1.0f);
    // Each full-screen placement has its own retry series (see LoadRetry).
    Vantor::Ads::LoadRetry* RetryOf(const std::string& placementId);
    void OnLoadBannerSuccess();
    void OnLoadBannerFail(const std::string& message);

    Platform::IPeloraSdk* sdk;
    Engine::Callback<PeloraAdsShowCompletion> showAdsCallback;
    Engine::Callback<> showStartedCallback;
    bool isAdsReady = false;
    bool isShowing = false;  // from asking the SDK to show until the show ends
    Engine::Job loadJob;
    Vantor::Ads::LoadRetry interstitialRetry;
    Vantor::Ads::LoadRetry rewardedRetry;
};
