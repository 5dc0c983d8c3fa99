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
    showAdsCallback = callback;
    showStartedCallback = std::move(showStartCallback);
    if (isAdsReady) {
        sdk->Show(type, this);
        return;
    }
    // Not ready counts as a finished show, so the caller's flow always goes on.
    if (callback) callback(PeloraAdsShowCompletion::Completed);
    showAdsCallback = {};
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

void PeloraAdsManager::OnAdLoaded(const std::string&) {
    isAdsReady = true;
}

void PeloraAdsManager::OnFailedToLoad(const std::string& placementId, Platform::PeloraLoadError,
                                      const std::string&) {
    if (placementId == InterstitialPlacement) {
        sdk->Load(InterstitialPlacement, this);
    } else if (placementId == RewardedPlacement) {
        sdk->Load(RewardedPlacement, this);
    }
}

void PeloraAdsManager::OnShowFailure(const std::string&, Platform::PeloraShowError,
                                     const std::string&) {
    // Taken out first so a callback that starts another show keeps its own.
    auto callback = std::exchange(showAdsCallback, {});
    if (callback) callback(PeloraAdsShowCompletion::Completed);
    isAdsReady = false;
}

void PeloraAdsManager::OnShowStart(const std::string&) {
    auto callback = showStartedCallback;  // stays stored until the next show replaces it
    if (callback) callback();
}

void PeloraAdsManager::OnShowClick(const std::string&) {}

void PeloraAdsManager::OnShowComplete(const std::string& placementId,
                                      PeloraAdsShowCompletion state) {
    sdk->Load(placementId, this);
    auto callback = std::exchange(showAdsCallback, {});
    if (callback) callback(state);
    isAdsReady = false;
}
