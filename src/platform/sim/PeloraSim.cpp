#include "platform/sim/PeloraSim.h"

#include <utility>

#include "engine/GameObject.h"
#include "platform/sim/SimAdScreen.h"

namespace Platform::Sim {

namespace {
constexpr const char* RewardedPlacement = "Rewarded_Android";
}

PeloraSim::PeloraSim() : self(std::make_shared<PeloraSim*>(this)) {}

PeloraSim::~PeloraSim() {
    self.reset();
    if (shown) SimAdScreen::Forget(shown->object);
    SimAdScreen::Forget(bannerStrip);
}

void PeloraSim::Record(const std::string& call, nlohmann::json args) {
    calls.push_back({{"call", call}, {"args", std::move(args)}});
}

void PeloraSim::Initialize(const std::string& gameId, bool testMode,
                           IPeloraInitializationListener* listener) {
    Record("Initialize", {gameId, testMode});
    loop.PostAfter(SimInitLatency, [this, listener] {
        if (settings.initOk) {
            initialized = true;
            if (listener) listener->OnInitializationComplete();
        } else {
            initFailed = true;
            if (listener) {
                listener->OnInitializationFailed(PeloraInitializationError::InternalError,
                                                 "Simulated initialization failure.");
            }
        }
    });
}

void PeloraSim::Load(const std::string& placementId, IPeloraLoadListener* listener) {
    Record("Load", {placementId});
    const SimLoadSetting setting = settings.load;
    switch (setting.outcome) {
        case SimLoadSetting::Outcome::Succeed:
            loop.PostAfter(setting.seconds,
                           [this, placementId, listener] { CompleteLoad(placementId, listener); });
            break;
        case SimLoadSetting::Outcome::Fail:
            loop.PostAfter(SimFailureLatency, [placementId, listener, text = setting.failText] {
                if (listener) listener->OnFailedToLoad(placementId, PeloraLoadError::NoFill, text);
            });
            break;
        case SimLoadSetting::Outcome::Never:
            break;
    }
}

// A load requested before start-up has ended completes after it.
void PeloraSim::CompleteLoad(const std::string& placementId, IPeloraLoadListener* listener) {
    if (!initialized && !initFailed) {
        loop.PostAfter(0.1f,
                       [this, placementId, listener] { CompleteLoad(placementId, listener); });
        return;
    }
    if (initFailed) {
        if (listener)
            listener->OnFailedToLoad(placementId, PeloraLoadError::InitializeFailed,
                                     "The SDK is not initialized.");
        return;
    }
    loaded[placementId] = true;
    if (listener) listener->OnAdLoaded(placementId);
}

void PeloraSim::ShowFailure(const std::string& placementId, IPeloraShowListener* listener,
                            PeloraShowError error, std::string message) {
    loop.Post([placementId, listener, error, message = std::move(message)] {
        if (listener) listener->OnShowFailure(placementId, error, message);
    });
}

void PeloraSim::Show(const std::string& placementId, IPeloraShowListener* listener) {
    Record("Show", {placementId});
    if (!initialized) {
        return ShowFailure(placementId, listener, PeloraShowError::NotInitialized,
                           "The SDK is not initialized.");
    }
    if (settings.showFails) {
        loaded[placementId] = false;
        std::string text = settings.showFailText.empty() ? "Simulated failure to show the ad."
                                                         : settings.showFailText;
        return ShowFailure(placementId, listener, PeloraShowError::InternalError, text);
    }
    if (!IsLoaded(placementId)) {
        return ShowFailure(placementId, listener, PeloraShowError::NotReady,
                           "The placement is not ready.");
    }
    if (shown || SimAdScreen::IsAdOnScreen()) {
        return ShowFailure(placementId, listener, PeloraShowError::AlreadyShowing,
                           "Another ad is being shown.");
    }
    loaded[placementId] = false;

    Shown s;
    s.placementId = placementId;
    s.format = placementId == RewardedPlacement ? "rewarded" : "interstitial";
    s.listener = listener;
    s.shownAt = loop.Now();
    std::weak_ptr<PeloraSim*> token = self;
    s.object = SimAdScreen::ShowAd(
        SimAdContent{"pelora", s.format, true, settings.length},
        [token] {
            if (auto sim = token.lock()) (*sim)->OnCloseTapped();
        },
        [token] {
            if (auto sim = token.lock(); sim && (*sim)->shown) (*sim)->shown->object = nullptr;
        });
    shown = std::move(s);
    loop.Post([placementId, listener] {
        if (listener) listener->OnShowStart(placementId);
    });
}

void PeloraSim::OnCloseTapped() {
    if (!shown) return;
    Shown closing = std::move(*shown);
    shown.reset();
    SimAdScreen::Remove(closing.object);
    double onScreen = loop.Now() - closing.shownAt;
    auto state = onScreen + 1e-6 >= settings.length ? PeloraShowCompletionState::Completed
                                                    : PeloraShowCompletionState::Skipped;
    Record("CloseAd", {closing.placementId,
                       state == PeloraShowCompletionState::Completed ? "Completed" : "Skipped"});
    loop.Post([closing, state] {
        if (closing.listener) closing.listener->OnShowComplete(closing.placementId, state);
    });
}

bool PeloraSim::CloseShownAd() {
    if (!shown) return false;
    OnCloseTapped();
    return true;
}

void PeloraSim::SetMetaData(const PeloraMetaData& metaData) {
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : metaData.Entries()) entries[key] = value;
    Record("SetMetaData", {metaData.Category(), entries});
}

void PeloraSim::SetBannerPosition(PeloraBannerPosition position) {
    Record("SetBannerPosition", {static_cast<int>(position)});
}

void PeloraSim::LoadBanner(const std::string& placementId, PeloraBannerLoadOptions options) {
    Record("LoadBanner", {placementId});
    loop.PostAfter(SimInitLatency, [this, options = std::move(options)] {
        if (settings.bannerOk) {
            bannerLoaded = true;
            if (options.loadCallback) options.loadCallback();
        } else {
            std::string text =
                settings.bannerFailText.empty() ? "No fill." : settings.bannerFailText;
            if (options.errorCallback) options.errorCallback(text);
        }
    });
}

void PeloraSim::ShowBanner(const std::string& placementId, PeloraBannerShowOptions options) {
    Record("ShowBanner", {placementId});
    if (!bannerLoaded) return;
    if (!bannerStrip) {
        std::weak_ptr<PeloraSim*> token = self;
        bannerStrip = SimAdScreen::MakeBanner("Pelora", [token] {
            if (auto sim = token.lock()) (*sim)->bannerStrip = nullptr;
        });
    }
    if (bannerStrip) {
        bannerStrip->SetActive(true);
        SimAdScreen::RaiseAd();
    }
    bannerShowOptions = std::move(options);
    if (bannerShowOptions.showCallback) loop.Post(bannerShowOptions.showCallback);
}

void PeloraSim::HideBanner(bool destroy) {
    Record("HideBanner", {destroy});
    if (!bannerStrip) return;
    if (destroy) {
        RemoveBannerStrip();
        bannerLoaded = false;
    } else {
        bannerStrip->SetActive(false);
    }
    if (bannerShowOptions.hideCallback) loop.Post(bannerShowOptions.hideCallback);
}

void PeloraSim::RemoveBannerStrip() {
    SimAdScreen::Remove(std::exchange(bannerStrip, nullptr));
}

std::optional<std::string> PeloraSim::ShownFormat() const {
    if (!shown) return std::nullopt;
    return shown->format;
}

bool PeloraSim::BannerVisible() const {
    return bannerStrip && bannerStrip->ActiveInHierarchy();
}

bool PeloraSim::IsLoaded(const std::string& placementId) const {
    auto it = loaded.find(placementId);
    return it != loaded.end() && it->second;
}

}  // namespace Platform::Sim
