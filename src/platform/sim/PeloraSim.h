#pragma once
// Simulated second ad network. Listener callbacks arrive on the main loop on later frames; a
// placement must be loaded again after each show; a shown ad is a real full-screen object that
// the user closes (Completed when it stayed up for the video's length, else Skipped). Every
// request is recorded in Calls() as {"call": name, "args": [...]}.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/IPeloraSdk.h"
#include "platform/sim/SimAdSettings.h"
#include "platform/sim/SimMainLoop.h"

namespace Engine {
class GameObject;
}

namespace Platform::Sim {

class PeloraSim : public IPeloraSdk {
public:
    PeloraSim();
    ~PeloraSim() override;

    void Initialize(const std::string& gameId, bool testMode,
                    IPeloraInitializationListener* listener) override;
    bool IsInitialized() const override { return initialized; }
    void Load(const std::string& placementId, IPeloraLoadListener* listener) override;
    void Show(const std::string& placementId, IPeloraShowListener* listener) override;
    void SetMetaData(const PeloraMetaData& metaData) override;
    void SetBannerPosition(PeloraBannerPosition position) override;
    void LoadBanner(const std::string& placementId, PeloraBannerLoadOptions options) override;
    void ShowBanner(const std::string& placementId, PeloraBannerShowOptions options) override;
    void HideBanner(bool destroy) override;

    PeloraSimSettings& Settings() { return settings; }
    const nlohmann::json& Calls() const { return calls; }
    std::optional<std::string> ShownFormat() const;
    bool BannerVisible() const;
    bool IsLoaded(const std::string& placementId) const;
    // As if the user tapped the close button of the ad on screen; false when none is shown.
    bool CloseShownAd();

private:
    struct Shown {
        std::string placementId;
        std::string format;
        IPeloraShowListener* listener = nullptr;
        Engine::GameObject* object = nullptr;
        double shownAt = 0;
    };
    void Record(const std::string& call, nlohmann::json args);
    void ShowFailure(const std::string& placementId, IPeloraShowListener* listener,
                     PeloraShowError error, std::string message);
    void CompleteLoad(const std::string& placementId, IPeloraLoadListener* listener);
    void OnCloseTapped();
    void RemoveBannerStrip();

    PeloraSimSettings settings;
    nlohmann::json calls = nlohmann::json::array();
    SimMainLoop loop;
    bool initialized = false;
    bool initFailed = false;
    std::map<std::string, bool> loaded;
    std::optional<Shown> shown;
    Engine::GameObject* bannerStrip = nullptr;
    bool bannerLoaded = false;
    PeloraBannerShowOptions bannerShowOptions;
    std::shared_ptr<PeloraSim*> self;
};

}  // namespace Platform::Sim
