#pragma once
// Scripted behaviour of the simulated ad networks. Defaults are what the window uses.
#include <optional>
#include <string>

namespace Platform::Sim {

// How later loads of one format end.
struct SimLoadSetting {
    enum class Outcome { Succeed, Fail, Never };
    Outcome outcome = Outcome::Succeed;
    float seconds = 1;     // latency of a success
    std::string failText;  // error message of a failure
};

struct AdmobSimSettings {
    SimLoadSetting interstitialLoad;
    SimLoadSetting rewardedLoad;
    SimLoadSetting bannerLoad;
    bool interstitialShowFails = false;
    bool rewardedShowFails = false;
    std::optional<float> rewardedPaidAfter = 5.0f;  // none: the video never reports paid
};

struct PeloraSimSettings {
    bool initOk = true;
    SimLoadSetting load{SimLoadSetting::Outcome::Succeed, 0.5f, {}};
    float length = 5;  // closed at or after this: Completed, earlier: Skipped
    bool showFails = false;
    std::string showFailText;
    bool bannerOk = true;
    std::string bannerFailText;
};

// A failure takes this long to come back, so retried loads do not spin every frame.
constexpr float SimFailureLatency = 0.5f;
// Latency of SDK start-up and of a banner load on the second network.
constexpr float SimInitLatency = 0.2f;

}  // namespace Platform::Sim
