#include "ads/PeloraAdsManager.h"

#include <utility>

#include "engine/Log.h"

PeloraAdsManager::PeloraAdsManager(Platform::IPeloraSdk* sdk, const std::string& androidAdsID,
                                   bool isTestMode)
    : sdk(sdk) {
    sdk->Initialize(androidAdsID, isTestMode, this);
    loadJob = Engine::Job::Make(LoadAdJob(1.0f));
    loadJob.Start();
}

PeloraAdsManager::~PeloraAdsManager() {
    loadJob.Kill();
}

Engine::Routine PeloraAdsManager::LoadAdJob(float delay) {
    co_await Engine::WaitSeconds(delay);
    // Requested whether or not initialisation has completed by now.
    sdk->Load(InterstitialPlacement, this);
    sdk->Load(RewardedPlacement, this);
}

bool PeloraAdsManager::IsVideoAdReady(const std::string& /*type*/) const {
    return sdk->IsInitialized() && isAdsReady;
}

void PeloraAdsManager::ShowPeloraAd(const std::string& type,
                                    Engine::Callback<PeloraAdsShowCompletion> callback,
                                    Engine::Callback<> showStartCallback) {
    if (isShowing) {
        // The ad on screen keeps its caller; the newcomer is told at once that nothing showed.
        Engine::Log::Warning(std::string("Pelora show refused, another ad is on screen: ") + type);
        if (callback) callback(PeloraAdsShowCompletion::Failed);
        return;
    }
    showAdsCallback = callback;
    showStartedCallback = std::move(showStartCallback);
    if (isAdsReady) {
        isShowing = true;
        sdk->Show(type, this);
        return;
    }
    showAdsCallback = {};
    if (callback) callback(PeloraAdsShowCompletion::Failed);
}

void PeloraAdsManager::ShowBanner() {
    sdk->SetBannerPosition(Platform::PeloraBannerPosition::BottomCenter);
    Platform::PeloraBannerLoadOptions options;
    options.loadCallback = [this] { OnLoadBannerSuccess(); };
    options.errorCallback = [this](std::string message) { OnLoadBannerFail(message); };
    sdk->LoadBanner(BannerPlacement, std::move(options));
}

void PeloraAdsManager::HideBanner() {
    sdk->HideBanner(false);
}

void PeloraAdsManager::OnLoadBannerSuccess() {
    Platform::PeloraBannerShowOptions options;
    options.showCallback = [] {};
    options.hideCallback = [] {};
    sdk->ShowBanner(BannerPlacement, std::move(options));
}

void PeloraAdsManager::OnLoadBannerFail(const std::string& message) {
    Engine::Log::Warning("->>>> OnLoadBannerFail reason : " + message);
}

void PeloraAdsManager::OnInitializationComplete() {}

// The SDK then reports itself not initialised, which keeps IsVideoAdReady false.
void PeloraAdsManager::OnInitializationFailed(Platform::PeloraInitializationError,
                                              const std::string&) {}

void PeloraAdsManager::OnAdLoaded(const std::string& placementId) {
    isAdsReady = true;
    if (auto* retry = RetryOf(placementId)) retry->Succeeded();
}

// Asked again later, not at once: a network that keeps failing is not flooded with requests.
void PeloraAdsManager::OnFailedToLoad(const std::string& placementId, Platform::PeloraLoadError,
                                      const std::string&) {
    if (auto* retry = RetryOf(placementId))
        retry->After([this, placementId] { sdk->Load(placementId, this); });
}

Vantor::Ads::LoadRetry* PeloraAdsManager::RetryOf(const std::string& placementId) {
    if (placementId == InterstitialPlacement) return &interstitialRetry;
    if (placementId == RewardedPlacement) return &rewardedRetry;
    return nullptr;
}

void PeloraAdsManager::OnShowFailure(const std::string& placementId, Platform::PeloraShowError,
                                     const std::string& message) {
    Engine::Log::Warning("Pelora show error -> " + placementId + ": " + message);
    isShowing = false;
    // A failed show leaves the placement unloaded: ask for the next ad, as after a shown one.
    if (auto* retry = RetryOf(placementId)) retry->Cancel();
    sdk->Load(placementId, this);
    // Taken out first so a callback that starts another show keeps its own.
    auto callback = std::exchange(showAdsCallback, {});
    isAdsReady = false;
    if (callback) callback(PeloraAdsShowCompletion::Failed);
}

void PeloraAdsManager::OnShowStart(const std::string&) {
    auto callback = showStartedCallback;  // stays stored until the next show replaces it
    if (callback) callback();
}

void PeloraAdsManager::OnShowClick(const std::string&) {}

void PeloraAdsManager::OnShowComplete(const std::string& placementId,
                                      Platform::PeloraShowCompletionState state) {
    isShowing = false;
    if (auto* retry = RetryOf(placementId)) retry->Cancel();
    sdk->Load(placementId, this);
    auto callback = std::exchange(showAdsCallback, {});
    isAdsReady = false;
    if (callback) callback(ToShowCompletion(state));
}
