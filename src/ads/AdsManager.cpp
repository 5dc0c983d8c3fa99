#include "ads/AdsManager.h"

#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/PeloraAdsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/IPeloraSdk.h"
#include "platform/IPreferences.h"

namespace Vantor::Ads {

ENGINE_REGISTER_COMPONENT(AdsManager);
ENGINE_REGISTER_SERVICE(AdsManager);

namespace {

constexpr float CheckStep = 0.1f;

// Default decimal text form of a float: six significant digits, as a stream prints it.
void AppendNumber(std::string& out, float value) {
    char buffer[32];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

nlohmann::json ToJson(const AdmobKeysModel& keys) {
    return {{"AppId", keys.AppId},
            {"BannerId", keys.BannerId},
            {"InterstitialAdId", keys.InterstitialAdId},
            {"RewardedAdId", keys.RewardedAdId},
            {"NativeAdId", keys.NativeAdId}};
}

void FromJson(const nlohmann::json& json, AdmobKeysModel& keys) {
    if (!json.is_object()) return;
    auto read = [&json](const char* name, std::string& field) {
        auto it = json.find(name);
        if (it == json.end()) return;
        if (it->is_string()) {
            field = it->get<std::string>();
        } else {
            Engine::Log::Error(std::string("AdsManager.admobAppKeys.") + name +
                               ": expected a string");
        }
    };
    read("AppId", keys.AppId);
    read("BannerId", keys.BannerId);
    read("InterstitialAdId", keys.InterstitialAdId);
    read("RewardedAdId", keys.RewardedAdId);
    read("NativeAdId", keys.NativeAdId);
}

template <class T>
T Take(T& slot) {
    return std::exchange(slot, T{});
}

}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

void AdsManager::Fields(Engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("popupDelay", popupDelay);
    v.Field("blockerDelay", blockerDelay);
    v.Field("adsDelay", adsDelay);
    // Authored as {"AppId": ..., "BannerId": ..., "InterstitialAdId": ..., "RewardedAdId": ...,
    // "NativeAdId": ...}; absent keys keep their value.
    nlohmann::json keys = ToJson(admobAppKeys);
    v.JsonField("admobAppKeys", keys);
    FromJson(keys, admobAppKeys);
    v.Field("peloraAdsId", peloraAdsId);
    v.Field("adsOverlay", adsOverlay);
}

void AdsManager::Inject(Engine::Injector& in) {
    in.Field("firstAdRun", firstAdRun);
    in.Field("runtime", runtime);
    in.Field("preferences", preferences);
    in.Field("admob", admob);
    in.Field("pelora", pelora);
}

// ---- start-up ----

void AdsManager::OnFirstFrame() {
    admob->SetRaiseAdEventsOnMainLoop(true);
    peloraAdsManager = std::make_unique<PeloraAdsManager>(pelora, peloraAdsId, false);

    isAdmobNpa = preferences->HasKey(IsAdmobNpaKey) && preferences->GetString(IsAdmobNpaKey) == "0"
                     ? "0"
                     : "1";
    bool isPeloraPersonalized = preferences->HasKey(IsPeloraAdsConsentKey) &&
                                preferences->GetString(IsPeloraAdsConsentKey) == "true";
    UpdateMetaDataPersonalizeAds(isPeloraPersonalized);

    StartAdsTimer();
    admob->Initialize(
        [this](Platform::AdmobInitializationStatus status) { HandleInitCompleteAction(status); });
}

void AdsManager::OnDestroyed() {
    adsTimerJob.Kill();
    interstitialRetry.Cancel();
    rewardedRetry.Cancel();
    bannerRetry.Cancel();
    adsBlockerJob.Kill();
    if (std::exchange(overlayHoldsKeys, false) && runtime) runtime->GetInput().ReleaseKeys();
    loadingJob.Kill();
    DetachInterstitial();
    DetachRewarded();
    if (bannerView) {
        bannerView->onBannerAdLoaded.RemoveListener(this, &AdsManager::HandleOnBannerLoaded);
        bannerView->onBannerAdLoadFailed.RemoveListener(this, &AdsManager::HandleOnBannerFailed);
        bannerView->onAdFullScreenContentClosed.RemoveListener(this,
                                                               &AdsManager::HandleOnBannerClosed);
    }
    alive.reset();
}

void AdsManager::HandleInitCompleteAction(Platform::AdmobInitializationStatus /*status*/) {
    admob->ExecuteOnMainLoop(Guard([this] {
        CreateAndLoadInterstitial();
        CreateAndLoadRewardedAd();
        isAdmobReady = true;
    }));
}

// ---- consent ----

void AdsManager::SetIsPersonalizeAdmobAds(bool isPersonalize) {
    std::string value = isPersonalize ? "0" : "1";
    bool changed = value != isAdmobNpa;
    isAdmobNpa = value;
    preferences->SetString(IsAdmobNpaKey, isAdmobNpa);
    preferences->Save();
    if (changed) ReloadForNewChoice();
}

// Ads loaded under the old choice are not shown: the loaded ones are replaced by fresh loads,
// and the banner is asked for again when a screen next shows one.
void AdsManager::ReloadForNewChoice() {
    if (!isAdmobReady) return;  // the first loads are still to come, with the new choice
    CreateAndLoadInterstitial();
    admob->ExecuteOnMainLoop(Guard([this] { CreateAndLoadRewardedAd(); }));
    if (currentBanner != ShownBanner::PeloraAds) {
        CheckBannerAndUnsubscribe();
        if (bannerWanted) ShowBannerAd();
    }
}

void AdsManager::SetIsPersonalizePeloraAds(bool isPersonalize) {
    preferences->SetString(IsPeloraAdsConsentKey, isPersonalize ? "true" : "false");
    preferences->Save();
    UpdateMetaDataPersonalizeAds(isPersonalize);
}

bool AdsManager::NeedShowConsent() const {
    return !preferences->HasKey(IsAdmobNpaKey) || !preferences->HasKey(IsPeloraAdsConsentKey);
}

std::optional<bool> AdsManager::StoredPersonalizeAdmobAds() const {
    if (!preferences->HasKey(IsAdmobNpaKey)) return std::nullopt;
    return preferences->GetString(IsAdmobNpaKey) == "0";
}

std::optional<bool> AdsManager::StoredPersonalizePeloraAds() const {
    if (!preferences->HasKey(IsPeloraAdsConsentKey)) return std::nullopt;
    return preferences->GetString(IsPeloraAdsConsentKey) == "true";
}

void AdsManager::UpdateMetaDataPersonalizeAds(bool isPersonalizeAds) {
    const char* consent = isPersonalizeAds ? "true" : "false";
    Platform::PeloraMetaData gdpr("gdpr");
    gdpr.Set("consent", consent);
    pelora->SetMetaData(gdpr);
    Platform::PeloraMetaData privacy("privacy");
    privacy.Set("consent", consent);
    pelora->SetMetaData(privacy);
}

// The one place every AdMob request is made, so the stored choice reaches every load.
Platform::AdmobAdRequest AdsManager::CreateAdRequest() const {
    Platform::AdmobAdRequest request;
    if (isAdmobNpa == "1") request.extras["npa"] = "1";
    return request;
}

// ---- banners ----

void AdsManager::ShowBannerAd() {
    bannerWanted = true;
    switch (currentBanner) {
        case ShownBanner::AdMob:
            if (bannerView) {
                if (isAdmobBannerShown) return;
                isAdmobBannerShown = true;
                bannerView->Show();
            } else {
                admob->ExecuteOnMainLoop(Guard([this] { RequestAdmobBanner(); }));
            }
            break;
        case ShownBanner::None:
            admob->ExecuteOnMainLoop(Guard([this] { RequestAdmobBanner(); }));
            break;
        case ShownBanner::PeloraAds:
            if (peloraAdsManager) peloraAdsManager->ShowBanner();
            break;
    }
}

void AdsManager::HideBannerAd() {
    bannerWanted = false;
    bannerRetry.Cancel();
    switch (currentBanner) {
        case ShownBanner::AdMob:
            if (bannerView && isAdmobBannerShown) {
                isAdmobBannerShown = false;
                bannerView->Hide();
            }
            break;
        case ShownBanner::None:
            CheckBannerAndUnsubscribe();
            break;
        case ShownBanner::PeloraAds:
            if (peloraAdsManager) peloraAdsManager->HideBanner();
            break;
    }
}

void AdsManager::RequestAdmobBanner() {
    std::string adUnitId = admobAppKeys.BannerId;
    bannerRetry.Cancel();  // this request replaces the one that would have come
    CheckBannerAndUnsubscribe();
    bannerView = admob->CreateBannerView(adUnitId, Platform::AdmobAdSize::Banner(),
                                         Platform::AdmobAdPosition::Bottom);
    bannerView->onBannerAdLoaded.AddListener(this, &AdsManager::HandleOnBannerLoaded);
    bannerView->onAdFullScreenContentClosed.AddListener(this, &AdsManager::HandleOnBannerClosed);
    bannerView->onBannerAdLoadFailed.AddListener(this, &AdsManager::HandleOnBannerFailed);
    bannerView->LoadAd(CreateAdRequest());
}

// The reference stays on the destroyed view until a new request replaces it.
void AdsManager::CheckBannerAndUnsubscribe() {
    if (!bannerView) return;
    bannerView->onBannerAdLoaded.RemoveListener(this, &AdsManager::HandleOnBannerLoaded);
    bannerView->onAdFullScreenContentClosed.RemoveListener(this, &AdsManager::HandleOnBannerClosed);
    bannerView->onBannerAdLoadFailed.RemoveListener(this, &AdsManager::HandleOnBannerFailed);
    currentBanner = ShownBanner::None;
    bannerView->Destroy();
}

// The SDK displays a banner as soon as it loads.
void AdsManager::HandleOnBannerLoaded() {
    isAdmobBannerShown = true;
    currentBanner = ShownBanner::AdMob;
    bannerRetry.Succeeded();
}

void AdsManager::HandleOnBannerFailed(std::string /*error*/) {
    currentBanner = ShownBanner::None;
    RetryBanner();
}

// Only while a screen still wants a banner; a screen without one cancels the retry.
void AdsManager::RetryBanner() {
    if (!bannerWanted) return;
    bannerRetry.After(Guard([this] {
        if (bannerWanted && currentBanner == ShownBanner::None)
            admob->ExecuteOnMainLoop(Guard([this] { RequestAdmobBanner(); }));
    }));
}

void AdsManager::HandleOnBannerClosed() {
    currentBanner = ShownBanner::None;
}

// ---- pacing clock ----

void AdsManager::StartAdsTimer() {
    if (adsTimerJob) adsTimerJob.Kill();
    adsTimerJob = Engine::Job::Make(AdsTimerJob());
    adsTimerJob.Start();
}

Engine::Routine AdsManager::AdsTimerJob() {
    adsTimer = 0;
    for (;;) {
        adsTimer += runtime->DeltaTime();
        co_await Engine::NextFrame();
    }
}

bool AdsManager::CheckTimeDelay() {
    std::string line = "CTD -> ";
    AppendNumber(line, adsTimer);
    line += ' ';
    AppendNumber(line, adsDelay);
    Engine::Log::Debug(line);
    return adsTimer >= adsDelay;
}

// ---- interstitials ----

void AdsManager::CreateAndLoadInterstitial() {
    admob->ExecuteOnMainLoop(Guard([this] { CreateAndLoadAdInterstitial(); }));
}

bool AdsManager::IsInterstitialLoaded() const {
    return interstitialAd && interstitialAd->CanShowAd();
}

void AdsManager::DetachInterstitial() {
    if (!interstitialAd) return;
    interstitialAd->onAdFullScreenContentClosed.RemoveListener(
        this, &AdsManager::HandleOnInterstitialAdClosed);
    interstitialAd->onAdFullScreenContentOpened.RemoveListener(
        this, &AdsManager::HandleOnInterstitialAdOpened);
    interstitialAd->onAdFullScreenContentFailed.RemoveListener(
        this, &AdsManager::HandleOnInterstitialAdFailedToShow);
    interstitialAd->Destroy();
    interstitialAd.reset();
}

void AdsManager::CreateAndLoadAdInterstitial() {
    std::string adUnitId = admobAppKeys.InterstitialAdId;
    interstitialRetry.Cancel();
    DetachInterstitial();
    admob->LoadInterstitial(
        adUnitId, CreateAdRequest(),
        Guard([this](std::shared_ptr<Platform::IAdmobInterstitialAd> ad, std::string error) {
            if (!ad) {
                Engine::Log::Warning("Load interstitial error -> " + error);
                interstitialRetry.After(Guard([this] { CreateAndLoadInterstitial(); }));
                return;
            }
            interstitialRetry.Succeeded();
            DetachInterstitial();  // a load that overtook another one
            interstitialAd = std::move(ad);
            interstitialAd->onAdFullScreenContentClosed.AddListener(
                this, &AdsManager::HandleOnInterstitialAdClosed);
            interstitialAd->onAdFullScreenContentOpened.AddListener(
                this, &AdsManager::HandleOnInterstitialAdOpened);
            interstitialAd->onAdFullScreenContentFailed.AddListener(
                this, &AdsManager::HandleOnInterstitialAdFailedToShow);
        }));
}

void AdsManager::InvokeAdsShown(bool success) {
    if (success) StartAdsTimer();
    // Taken out first: a callback that queues another show keeps its own slot entry.
    auto callback = Take(OnAdsShown);
    if (callback) callback();
}

void AdsManager::ShowAdmobInterstitial(Engine::Callback<> onFinish) {
    if (onFinish) OnAdsShown = std::move(onFinish);

    if (IsInterstitialLoaded()) {
        if (CheckTimeDelay()) {
            ShowAdsOverlay(true);
            admob->ExecuteOnMainLoop(Guard([ad = interstitialAd] { ad->Show(); }));
        } else {
            InvokeAdsShown(false);
        }
    } else if (CheckTimeDelay() && peloraAdsManager &&
               peloraAdsManager->IsVideoAdReady(PeloraAdsManager::InterstitialPlacement)) {
        ShowAdsOverlay(true);
        ShowPeloraInterstitial();
    } else {
        InvokeAdsShown(false);
    }
}

// Every state of a show that came up counts as shown; one that never came up does not restart
// the pacing clock.
void AdsManager::ShowPeloraInterstitial() {
    peloraAdsManager->ShowPeloraAd(
        PeloraAdsManager::InterstitialPlacement,
        [this](PeloraAdsShowCompletion state) {
            bool shown = state != PeloraAdsShowCompletion::Failed;
            if (!shown) ShowAdsOverlay(false);
            InvokeAdsShown(shown);
        },
        [this] { ShowAdsOverlay(false); });
}

void AdsManager::ShowAdsOverlay(bool show) {
    if (show) {
        // An earlier blocker job keeps running: the overlay comes down blockerDelay after the
        // first raise at the latest.
        adsBlockerJob = Engine::Job::Make(WaitAndHideBlocker());
        adsBlockerJob.Start();
        SetOverlayActive(true);
    } else {
        if (adsBlockerJob) adsBlockerJob.Kill();
        SetOverlayActive(false);
    }
}

// The overlay blocks the back key as it blocks taps: a page must not move under the coming ad.
void AdsManager::SetOverlayActive(bool active) {
    if (adsOverlay) adsOverlay->SetActive(active);
    if (active == overlayHoldsKeys || !runtime) return;
    overlayHoldsKeys = active;
    auto& input = runtime->GetInput();
    if (active)
        input.CaptureKeys();
    else
        input.ReleaseKeys();
}

Engine::Routine AdsManager::WaitAndHideBlocker() {
    co_await Engine::WaitSeconds(blockerDelay);
    SetOverlayActive(false);
}

void AdsManager::HandleOnInterstitialAdOpened() {
    ShowAdsOverlay(false);
}

void AdsManager::HandleOnInterstitialAdClosed() {
    InvokeAdsShown(true);
    CreateAndLoadAdInterstitial();
}

// An ad that never comes up must not leave the caller waiting behind the overlay.
void AdsManager::HandleOnInterstitialAdFailedToShow(std::string error) {
    Engine::Log::Warning("Show interstitial error -> " + error);
    ShowAdsOverlay(false);
    InvokeAdsShown(false);
    CreateAndLoadAdInterstitial();
}

// ---- start-of-run wait ----

bool AdsManager::FirstAdRun() const {
    return firstAdRun && firstAdRun->IsFirstAdRun();
}

void AdsManager::SetFirstAdRun(bool value) {
    if (firstAdRun) firstAdRun->SetIsFirstAdRun(value);
}

void AdsManager::LoadAdmobInterstitial(bool withShow, Engine::Callback<> onFinish) {
    if (FirstAdRun()) {
        StartLoadingJob([this, withShow, onFinish](int jobId) {
            return LoadInterstitialsAdmob(withShow, onFinish, jobId);
        });
    } else if (onFinish) {
        onFinish();
    }
}

void AdsManager::StartLoadingJob(const std::function<Engine::Routine(int jobId)>& makeRoutine) {
    int jobId = ++loadingJobId;
    loadingJob = Engine::Job::Make(makeRoutine(jobId));
    loadingJob.Start();
}

Engine::Routine AdsManager::LoadInterstitialsAdmob(bool withShow, Engine::Callback<> onFinish,
                                                   int jobId) {
    if (onFinish) OnAdsShown = std::move(onFinish);

    if (!FirstAdRun()) {
        if (IsInterstitialLoaded()) {
            if (withShow && CheckTimeDelay()) {
                ShowAdmobInterstitial();
            } else {
                InvokeAdsShown(false);
            }
        } else {
            StartLoadingJob(
                [this, withShow](int id) { return LoadInterstititalsPelora(withShow, id); });
        }
        co_return;
    }

    waitTime = 0;
    const float step = CheckStep;
    for (;;) {
        if (IsInterstitialLoaded()) {
            SetFirstAdRun(false);
            if (withShow && CheckTimeDelay()) {
                ShowAdmobInterstitial();
            } else {
                InvokeAdsShown(false);
            }
            co_return;
        }
        waitTime += step;  // single precision: 3.0 is passed at the 31st check
        if (waitTime >= popupDelay) {
            // This routine ends right here; only a job that replaced it in loadingJob is stopped.
            if (loadingJobId != jobId) loadingJob.Kill();
            StartLoadingJob([this](int id) { return LoadInterstititalsPelora(true, id); });
            co_return;
        }
        co_await Engine::WaitSeconds(step);
    }
}

Engine::Routine AdsManager::LoadInterstititalsPelora(bool withShow, int /*jobId*/) {
    waitTime = 0;
    const float step = CheckStep;

    if (!FirstAdRun()) {
        if (peloraAdsManager &&
            peloraAdsManager->IsVideoAdReady(PeloraAdsManager::InterstitialPlacement) && withShow &&
            CheckTimeDelay()) {
            // The overlay is not raised on this path.
            ShowPeloraInterstitial();
        } else {
            InvokeAdsShown(false);
        }
        co_return;
    }

    for (;;) {
        if (peloraAdsManager &&
            peloraAdsManager->IsVideoAdReady(PeloraAdsManager::InterstitialPlacement)) {
            // Nothing is shown: the second network being ready ends the first wait.
            InvokeAdsShown(true);
            SetFirstAdRun(false);
            co_return;
        }
        waitTime += step;
        if (waitTime >= popupDelay) {
            SetFirstAdRun(false);
            InvokeAdsShown(false);
            waitTime = 0;
            co_return;
        }
        co_await Engine::WaitSeconds(step);
    }
}

// ---- rewarded ----

void AdsManager::DetachRewarded() {
    if (!rewardedAd) return;
    rewardedAd->onAdPaid.RemoveListener(this, &AdsManager::HandleUserEarnedReward);
    rewardedAd->onAdFullScreenContentClosed.RemoveListener(this,
                                                           &AdsManager::HandleOnRewardedAdClosed);
    rewardedAd->onAdFullScreenContentFailed.RemoveListener(
        this, &AdsManager::HandleOnRewardedAdFailedToShow);
    rewardedAd->onAdFullScreenContentOpened.RemoveListener(this,
                                                           &AdsManager::HandleOnRewardedAdOpened);
    rewardedAd->Destroy();
    rewardedAd.reset();
}

void AdsManager::CreateAndLoadRewardedAd() {
    std::string adUnitId = admobAppKeys.RewardedAdId;
    rewardedRetry.Cancel();
    DetachRewarded();
    admob->LoadRewarded(
        adUnitId, CreateAdRequest(),
        Guard([this](std::shared_ptr<Platform::IAdmobRewardedAd> ad, std::string error) {
            if (!ad) {
                Engine::Log::Warning("Load rewarded error -> " + error);
                rewardedRetry.After(Guard([this] {
                    admob->ExecuteOnMainLoop(Guard([this] { CreateAndLoadRewardedAd(); }));
                }));
                return;
            }
            rewardedRetry.Succeeded();
            DetachRewarded();
            rewardedAd = std::move(ad);
            rewardedAd->onAdPaid.AddListener(this, &AdsManager::HandleUserEarnedReward);
            rewardedAd->onAdFullScreenContentClosed.AddListener(
                this, &AdsManager::HandleOnRewardedAdClosed);
            rewardedAd->onAdFullScreenContentFailed.AddListener(
                this, &AdsManager::HandleOnRewardedAdFailedToShow);
            rewardedAd->onAdFullScreenContentOpened.AddListener(
                this, &AdsManager::HandleOnRewardedAdOpened);
        }));
}

bool AdsManager::IsRewardedAdLoaded() const {
    return rewardedAd && rewardedAd->CanShowAd();
}

void AdsManager::ShowRewarded(Engine::Callback<> callbackEarned,
                              Engine::Callback<> onFailCallback) {
    if (onFailCallback) OnRewardedFailed = std::move(onFailCallback);
    OnRewardEarned = std::move(callbackEarned);
    if (!IsRewardedAdLoaded()) {
        ShowAdsOverlay(false);
        InvokeRewardedFailed();
        return;
    }
    admob->ExecuteOnMainLoop(Guard([ad = rewardedAd] { ad->Show([](Platform::AdmobReward) {}); }));
}

// The reward counts when the ad reports it was paid; the value itself does not matter.
void AdsManager::HandleUserEarnedReward(Platform::AdmobAdValue /*value*/) {
    rewardEarned = true;
}

void AdsManager::HandleOnRewardedAdClosed() {
    if (rewardEarned && OnRewardEarned) {
        auto callback = OnRewardEarned;  // the reward slot is never emptied
        callback();
    }
    rewardEarned = false;
    rewardedShowFailCallback = {};
    auto finish = Take(OnAdsShown);
    if (finish) finish();
    admob->ExecuteOnMainLoop(Guard([this] { CreateAndLoadRewardedAd(); }));
}

// A video that never comes up fails the combined flow, as "no ad available" does.
void AdsManager::HandleOnRewardedAdOpened() {
    ShowAdsOverlay(false);
}

void AdsManager::HandleOnRewardedAdFailedToShow(std::string error) {
    Engine::Log::Warning("Show rewarded error -> " + error);
    ShowAdsOverlay(false);
    rewardEarned = false;
    auto callerFailure = Take(rewardedShowFailCallback);
    InvokeRewardedFailed();
    if (callerFailure) callerFailure();
    admob->ExecuteOnMainLoop(Guard([this] { CreateAndLoadRewardedAd(); }));
}

void AdsManager::InvokeRewardedFailed() {
    auto callback = Take(OnRewardedFailed);
    if (callback) callback();
}

void AdsManager::ShowRewardedAdsCombined(Engine::Callback<> onResultCallback,
                                         Engine::Callback<> onFailCallback) {
    if (onFailCallback) OnRewardedFailed = onFailCallback;

    if (IsRewardedAdLoaded()) {
        // Input waits until the video is up (its opened event) or has failed, as for
        // interstitials.
        ShowAdsOverlay(true);
        rewardedShowFailCallback = onFailCallback;
        // Its failure callback takes the caller's place in the failure slot and ends at the
        // emptied slot.
        ShowRewarded(
            [onResultCallback] {
                if (onResultCallback) onResultCallback();
            },
            [this] { InvokeRewardedFailed(); });
        return;
    }
    if (peloraAdsManager && peloraAdsManager->IsVideoAdReady(PeloraAdsManager::RewardedPlacement)) {
        ShowAdsOverlay(true);
        peloraAdsManager->ShowPeloraAd(
            PeloraAdsManager::RewardedPlacement,
            [this, onResultCallback](PeloraAdsShowCompletion state) {
                if (state == PeloraAdsShowCompletion::Completed) {
                    if (onResultCallback) onResultCallback();
                } else {
                    if (state == PeloraAdsShowCompletion::Failed) ShowAdsOverlay(false);
                    InvokeRewardedFailed();
                }
            },
            [this] { ShowAdsOverlay(false); });
        return;
    }
    InvokeRewardedFailed();
}

}  // namespace Vantor::Ads
