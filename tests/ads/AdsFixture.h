#pragma once
// A started runtime on the fixed 1/60 s clock with the two simulated ad networks, an in-memory
// preference store, an app core, /Canvas with the input-blocking overlay and /Ads with
// AdsManager. Time is driven by hand with RunFrames / RunSeconds.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/PeloraAdsManager.h"
#include "app/AppCore.h"
#include "common/MemoryPreferences.h"
#include "common/TestSupport.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/sim/AdmobSim.h"
#include "platform/sim/PeloraSim.h"

namespace Vantor::Ads {

// Reaches the manager's private state the tests observe.
class AdsManagerTestAccess {
public:
    static float AdsTimer(const AdsManager& m) { return m.adsTimer; }
    static float WaitTime(const AdsManager& m) { return m.waitTime; }
    static int LoadingJobId(const AdsManager& m) { return m.loadingJobId; }
    static bool IsInterstitialLoaded(const AdsManager& m) { return m.IsInterstitialLoaded(); }
    static bool IsRewardedAdLoaded(const AdsManager& m) { return m.IsRewardedAdLoaded(); }
    static void ShowAdsOverlay(AdsManager& m, bool show) { m.ShowAdsOverlay(show); }
    static const std::string& IsAdmobNpa(const AdsManager& m) { return m.isAdmobNpa; }
    static PeloraAdsManager* Wrapper(const AdsManager& m) { return m.peloraAdsManager.get(); }
};

}  // namespace Vantor::Ads

namespace AdsTest {

using TestSupport::MemoryPreferences;

// Counts the second SDK's is-initialised queries: one per readiness check of the wrapper.
class CountingPelora : public Platform::Sim::PeloraSim {
public:
    bool IsInitialized() const override {
        ++initializedQueries;
        return PeloraSim::IsInitialized();
    }
    mutable int initializedQueries = 0;
};

class AdsFixture : public ::testing::Test {
protected:
    using AdsManager = Vantor::Ads::AdsManager;
    using Access = Vantor::Ads::AdsManagerTestAccess;

    // Settings and store content apply to the start; call Start() in the test body.
    void Start() {
        capture.emplace();
        runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::FixedClock>(1.f / 60));
        auto& container = runtime->GetContainer();
        container.BindInstance<Platform::IPreferences>(&prefs);
        container.BindInstance<Platform::IAdmobSdk>(&admob);
        container.BindInstance<Platform::IPeloraSdk>(&pelora);
        container.BindInstance<Vantor::Core::AppCore>(&appCore);
        container.BindInstance<Vantor::Ads::IFirstAdRun>(&appCore);

        auto& scene = runtime->GetScene();
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Engine::UI::Canvas>();
        auto* rect = canvas->AddComponent<Engine::UI::RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        overlay = scene.CreateObject("AdsOverlay", canvas);
        overlay->SetActive(false);
        GameObject* adsObject = scene.CreateObject("Ads");
        ads = adsObject->AddComponent<AdsManager>();
        ads->admobAppKeys = {"app", "banner-id", "interstitial-id", "rewarded-id", "native"};
        ads->peloraAdsId = "pelora-id";
        ads->adsOverlay = overlay;
        configure(*ads);
        runtime->Start();
    }

    void TearDown() override {
        runtime.reset();
        capture.reset();
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) runtime->RunFrame();
    }
    // Frames until at least `seconds` more of scaled time have passed.
    void RunSeconds(double seconds) {
        double until = runtime->TimeExact() + seconds - 1e-9;
        while (runtime->TimeExact() < until) runtime->RunFrame();
    }
    double Now() const { return runtime->TimeExact(); }

    int CountCalls(const nlohmann::json& calls, const std::string& name) const {
        int n = 0;
        for (const auto& c : calls) n += c["call"] == name;
        return n;
    }
    std::vector<std::string> Logs(const std::string& prefix, Engine::LogLevel level) const {
        std::vector<std::string> found;
        if (!capture) return found;
        for (const auto& line : capture->lines) {
            if (line.level == level && line.text.rfind(prefix, 0) == 0) found.push_back(line.text);
        }
        return found;
    }
    std::string LastCtd() const {
        auto lines = Logs("CTD -> ", Engine::LogLevel::Debug);
        return lines.empty() ? "" : lines.back();
    }
    bool OverlayUp() const { return overlay->ActiveSelf(); }

    using GameObject = Engine::GameObject;

    MemoryPreferences prefs;
    Platform::Sim::AdmobSim admob;
    CountingPelora pelora;
    Vantor::Core::AppCore appCore;
    std::function<void(AdsManager&)> configure = [](AdsManager&) {};
    std::unique_ptr<Engine::Runtime> runtime;
    GameObject* canvas = nullptr;
    GameObject* overlay = nullptr;
    AdsManager* ads = nullptr;
    std::optional<TestSupport::LogCapture> capture;  // from Start() on
};

}  // namespace AdsTest
