#pragma once
// The primary ad network's SDK as the app sees it: start-up, the main-loop event switch and
// executor, ad requests, the banner view and the interstitial and rewarded ad objects.
//
// Contract:
// - Ad objects are shared handles. Destroy() releases the ad on the network's side; the handle
//   stays valid (calls on a destroyed ad do nothing and raise no event), so a caller may keep
//   pointing at a destroyed view until it replaces it.
// - With SetRaiseAdEventsOnMainLoop(true) every event and load completion is raised on the main
//   loop, never inside the call that caused it.
// - ExecuteOnMainLoop queues an action that runs on a LATER frame of the main loop (the runtime's
//   SdkExecutor step), never synchronously.
// - Listeners are plain Engine::Events; detach them before Destroy when the owner goes away.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Event.h"

namespace Platform {

// Adapter name -> whether it finished starting. The app does not examine it.
struct AdmobInitializationStatus {
    std::map<std::string, bool> adapters;
};

// Every load takes a fresh request; extras carry request options such as "npa" = "1"
// (non-personalised ads only).
struct AdmobAdRequest {
    std::map<std::string, std::string> extras;
};

struct AdmobAdSize {
    int width = 320;  // density-independent pixels
    int height = 50;
    static constexpr AdmobAdSize Banner() { return {320, 50}; }
};

enum class AdmobAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// What a paid event reports.
struct AdmobAdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

// What the per-reward callback of a rewarded show reports.
struct AdmobReward {
    std::string type = "reward";
    double amount = 1;
};

class IAdmobBannerView {
public:
    virtual ~IAdmobBannerView() = default;
    virtual void LoadAd(const AdmobAdRequest& request) = 0;  // shows itself once loaded
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    Engine::Event<> onBannerAdLoaded;
    Engine::Event<std::string> onBannerAdLoadFailed;  // error message
    Engine::Event<> onAdFullScreenContentClosed;      // the user came back from the banner's page
};

class IAdmobInterstitialAd {
public:
    virtual ~IAdmobInterstitialAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    Engine::Event<> onAdFullScreenContentOpened;
    Engine::Event<> onAdFullScreenContentClosed;
    Engine::Event<std::string> onAdFullScreenContentFailed;  // failed to come up; error message
};

class IAdmobRewardedAd {
public:
    virtual ~IAdmobRewardedAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show(Engine::Callback<AdmobReward> onUserEarnedReward) = 0;
    virtual void Destroy() = 0;

    Engine::Event<AdmobAdValue> onAdPaid;
    Engine::Event<> onAdFullScreenContentOpened;
    Engine::Event<> onAdFullScreenContentClosed;
    Engine::Event<std::string> onAdFullScreenContentFailed;  // failed to come up; error message
};

// Completion of a full-screen load: an ad, or null with the SDK's error message.
using AdmobInterstitialLoaded =
    Engine::Callback<std::shared_ptr<IAdmobInterstitialAd>, std::string>;
using AdmobRewardedLoaded = Engine::Callback<std::shared_ptr<IAdmobRewardedAd>, std::string>;

class IAdmobSdk {
public:
    virtual ~IAdmobSdk() = default;
    virtual void SetRaiseAdEventsOnMainLoop(bool raiseOnMainLoop) = 0;
    // Completes on a later frame.
    virtual void Initialize(Engine::Callback<AdmobInitializationStatus> onComplete) = 0;
    // The main-loop executor: the action runs at the SdkExecutor step of a later frame.
    virtual void ExecuteOnMainLoop(std::function<void()> action) = 0;

    virtual std::shared_ptr<IAdmobBannerView> CreateBannerView(const std::string& adUnitId,
                                                               AdmobAdSize size,
                                                               AdmobAdPosition position) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdmobAdRequest& request,
                                  AdmobInterstitialLoaded onLoaded) = 0;
    virtual void LoadRewarded(const std::string& adUnitId, const AdmobAdRequest& request,
                              AdmobRewardedLoaded onLoaded) = 0;
};

}  // namespace Platform
