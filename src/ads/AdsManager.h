#pragma once
// AdsManager: the app's single advertising component (on /Ads, bound as one shared instance).
//
// It owns the primary network's start-up, banner, interstitial and rewarded ad objects, the second
// network's wrapper, the two stored consent choices, the banner state shared by every screen, the
// interstitial pacing clock and the load-and-show routines.
//
// Contract for callers (all main thread):
// - ShowAdmobInterstitial(onFinish): onFinish runs once per call, either inside the call (no ad due
//   or available) or on a later frame when the shown ad has ended. Hand navigation to the
//   dispatcher from it.
// - ShowRewardedAdsCombined(onResult, onFail): AdMob first, then the second network; with neither
//   ready onFail runs inside the call.
// - ShowBannerAd()/HideBannerAd() may be called on every screen change; repeats change nothing.
// - NeedShowConsent() reads the preference store alone and is valid from the first frame.
// - The consent setters store and save at once; the next ad request carries the new choice.
// - Every failed load (interstitial, rewarded, a banner still wanted) is asked again with a
//   backoff (LoadRetry), on both networks, and a failed show loads the next ad: ads come back
//   within a run once a network recovers.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdmobKeysModel.h"
#include "ads/IFirstAdRun.h"
#include "ads/LoadRetry.h"
#include "ads/ShownBanner.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Job.h"
#include "engine/Routine.h"
#include "platform/IAdmobSdk.h"

class PeloraAdsManager;
namespace Platform {
class IPreferences;
class IPeloraSdk;
}  // namespace Platform

namespace Vantor::Ads {

class AdsManager : public Engine::Component {
public:
    using ShownBanner = Vantor::Ads::ShownBanner;

    static constexpr const char* IsAdmobNpaKey = "IsAdmobNpa";
    static constexpr const char* IsPeloraAdsConsentKey = "IsPeloraAdsConsent";

    AdsManager();
    ~AdsManager() override;

    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    // True once the primary SDK finished starting and the first interstitial and rewarded loads
    // were started.
    bool IsAdmobReady() const { return isAdmobReady; }
    const AdmobKeysModel& AdmobConfigModel() const { return admobAppKeys; }
    ShownBanner CurrentBanner() const { return currentBanner; }
    void SetCurrentBanner(ShownBanner banner) { currentBanner = banner; }
    float PopupDelay() const { return popupDelay; }
    float GetPopupDelay() const { return popupDelay; }

    // Consent choices (write-only properties): true = the user allows personalised ads.
    void SetIsPersonalizeAdmobAds(bool isPersonalize);
    void SetIsPersonalizePeloraAds(bool isPersonalize);
    // True while either stored choice is missing.
    bool NeedShowConsent() const;
    // The stored choices (true = personalised), none while a choice was never stored.
    std::optional<bool> StoredPersonalizeAdmobAds() const;
    std::optional<bool> StoredPersonalizePeloraAds() const;

    void ShowBannerAd();
    void HideBannerAd();

    void CreateAndLoadInterstitial();
    void ShowAdmobInterstitial(Engine::Callback<> onFinish = {});
    // Start-of-run wait for the first interstitial (the loading screen's call).
    void LoadAdmobInterstitial(bool withShow = true, Engine::Callback<> onFinish = {});

    void ShowRewardedAdsCombined(Engine::Callback<> onResultCallback,
                                 Engine::Callback<> onFailCallback = {});

    // Authored configuration (defaults apply when the scene does not set them).
    float popupDelay = 3.0f;
    float blockerDelay = 3.0f;
    float adsDelay = 7.0f;
    AdmobKeysModel admobAppKeys;
    std::string peloraAdsId;
    Engine::GameObject* adsOverlay = nullptr;

private:
    friend class AdsManagerTestAccess;

    // Start-up, consent, banners.
    void HandleInitCompleteAction(Platform::AdmobInitializationStatus status);
    void UpdateMetaDataPersonalizeAds(bool isPersonalizeAds);
    void ReloadForNewChoice();
    Platform::AdmobAdRequest CreateAdRequest() const;
    void RequestAdmobBanner();
    void CheckBannerAndUnsubscribe();
    void HandleOnBannerLoaded();
    void HandleOnBannerFailed(std::string error);
    void HandleOnBannerClosed();
    void RetryBanner();

    // Interstitials.
    void StartAdsTimer();
    Engine::Routine AdsTimerJob();
    bool CheckTimeDelay();
    bool IsInterstitialLoaded() const;
    void CreateAndLoadAdInterstitial();
    void InvokeAdsShown(bool success = true);
    void ShowAdsOverlay(bool show);
    void SetOverlayActive(bool active);
    Engine::Routine WaitAndHideBlocker();
    void HandleOnInterstitialAdOpened();
    void HandleOnInterstitialAdClosed();
    void HandleOnInterstitialAdFailedToShow(std::string error);
    // jobId tells a routine whether loadingJob is still its own job.
    Engine::Routine LoadInterstitialsAdmob(bool withShow, Engine::Callback<> onFinish, int jobId);
    Engine::Routine LoadInterstititalsPelora(bool withShow, int jobId);
    void StartLoadingJob(const std::function<Engine::Routine(int jobId)>& makeRoutine);
    void ShowPeloraInterstitial();
    bool FirstAdRun() const;
    void SetFirstAdRun(bool value);

    // Rewarded.
    void CreateAndLoadRewardedAd();
    bool IsRewardedAdLoaded() const;
    void ShowRewarded(Engine::Callback<> callbackEarned, Engine::Callback<> onFailCallback = {});
    void HandleUserEarnedReward(Platform::AdmobAdValue value);
    void HandleOnRewardedAdClosed();
    void HandleOnRewardedAdOpened();
    void HandleOnRewardedAdFailedToShow(std::string error);
    void InvokeRewardedFailed();

    void DetachInterstitial();
    void DetachRewarded();

    // Work queued for later (executor actions, load completions) is dropped once this component
    // is destroyed.
    template <class F>
    auto Guard(F f) {
        return [token = std::weak_ptr<char>(alive), f = std::move(f)](auto&&... args) {
            if (!token.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

    bool isAdmobReady = false;
    ShownBanner currentBanner = ShownBanner::None;
    IFirstAdRun* firstAdRun = nullptr;  // the app keeps it
    Engine::Runtime* runtime = nullptr;
    Platform::IPreferences* preferences = nullptr;
    Platform::IAdmobSdk* admob = nullptr;
    Platform::IPeloraSdk* pelora = nullptr;
    std::unique_ptr<PeloraAdsManager> peloraAdsManager;
    std::shared_ptr<Platform::IAdmobBannerView> bannerView;
    std::shared_ptr<Platform::IAdmobInterstitialAd> interstitialAd;
    std::shared_ptr<Platform::IAdmobRewardedAd> rewardedAd;
    float waitTime = 0;
    Engine::Job loadingJob;
    int loadingJobId = 0;  // which start-of-run routine owns loadingJob
    bool rewardEarned = false;
    bool isAdmobBannerShown = false;
    bool bannerWanted = false;  // the last banner call was a show: a failed load is retried
    LoadRetry interstitialRetry;
    LoadRetry rewardedRetry;
    LoadRetry bannerRetry;
    Engine::Callback<> OnRewardEarned;
    Engine::Callback<> OnAdsShown;
    Engine::Callback<> OnRewardedFailed;
    // The combined flow's caller failure callback for the AdMob video on screen: a video that
    // fails to come up reports to it, as "no ad available" does.
    Engine::Callback<> rewardedShowFailCallback;
    std::string isAdmobNpa = "1";
    Engine::Job adsBlockerJob;
    bool overlayHoldsKeys = false;  // the back key is held while the overlay is up
    Engine::Job adsTimerJob;
    float adsTimer = 0;
    std::shared_ptr<char> alive = std::make_shared<char>(0);  // last: dropped first
};

}  // namespace Vantor::Ads
