// Cost of the ads manager on the main loop:
// - one ShowAdmobInterstitial decision when no ad is due (target <= 1 us);
// - an idle frame with and without the ads manager's pacing clock (target: no measurable gap),
//   in a bare scene and in the whole app on its main menu.
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "ads/AdsManager.h"
#include "app/AppCore.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "main/AppHost.h"
#include "platform/IPreferences.h"
#include "platform/sim/AdmobSim.h"
#include "platform/sim/PeloraSim.h"
#include "render/FontLibrary.h"

namespace Vantor::Ads {
// Stops the pacing clock, to tell its own cost from the rest of the ads manager's.
class AdsManagerTestAccess {
public:
    static void StopClock(AdsManager& m) { m.adsTimerJob.Kill(); }
};
}  // namespace Vantor::Ads

namespace {

class NullSink : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

class NullPreferences : public Platform::IPreferences {
public:
    bool HasKey(const std::string&) override { return true; }
    float GetFloat(const std::string&, float def) override { return def; }
    std::string GetString(const std::string&, std::string) override { return "0"; }
    void SetFloat(const std::string&, float) override {}
    void SetString(const std::string&, std::string) override {}
    void Save() override {}
    nlohmann::json Snapshot() const override { return nlohmann::json::object(); }
};

// A started runtime with a few idle objects, optionally with /Ads.
struct World {
    explicit World(bool withAds) {
        Engine::Log::SetSink(&sink);
        runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::FixedClock>(1.f / 60));
        auto& c = runtime->GetContainer();
        c.BindInstance<Platform::IPreferences>(&prefs);
        c.BindInstance<Platform::IAdmobSdk>(&admob);
        c.BindInstance<Platform::IPeloraSdk>(&pelora);
        c.BindInstance<Vantor::Core::AppCore>(&appCore);
        c.BindInstance<Vantor::Ads::IFirstAdRun>(&appCore);
        auto& scene = runtime->GetScene();
        for (int i = 0; i < 50; ++i) scene.CreateObject("Idle" + std::to_string(i));
        if (withAds) ads = scene.CreateObject("Ads")->AddComponent<Vantor::Ads::AdsManager>();
        runtime->Start();
        for (int i = 0; i < 180; ++i) runtime->RunFrame();  // start-up done, first ads loaded
    }
    ~World() {
        runtime.reset();
        Engine::Log::SetSink(nullptr);
    }
    NullSink sink;
    NullPreferences prefs;
    Platform::Sim::AdmobSim admob;
    Platform::Sim::PeloraSim pelora;
    Vantor::Core::AppCore appCore;
    std::unique_ptr<Engine::Runtime> runtime;
    Vantor::Ads::AdsManager* ads = nullptr;
};

// An interstitial is loaded but the pacing clock is below adsDelay: the finish runs at once.
void BM_ShowAdmobInterstitialNoAdDue(benchmark::State& state) {
    World world(true);
    world.ads->adsDelay = 1e9f;
    int finished = 0;
    Engine::Callback<> onFinish = [&finished] { ++finished; };
    for (auto _ : state) {
        world.ads->ShowAdmobInterstitial(onFinish);
    }
    benchmark::DoNotOptimize(finished);
    if (finished != state.iterations()) state.SkipWithError("finish did not run once per call");
}
BENCHMARK(BM_ShowAdmobInterstitialNoAdDue);

// 0: no ads manager; 1: ads manager with its pacing clock; 2: ads manager, clock stopped.
void BM_IdleFrame(benchmark::State& state) {
    World world(state.range(0) != 0);
    if (state.range(0) == 2) Vantor::Ads::AdsManagerTestAccess::StopClock(*world.ads);
    for (auto _ : state) {
        world.runtime->RunFrame();
    }
    const char* labels[] = {"no ads manager", "ads manager", "ads manager, clock stopped"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Arg(2);

// The whole app, headless, idle on its main menu. 0: pacing clock running; 1: stopped.
void BM_AppIdleFrame(benchmark::State& state) {
    NullSink sink;
    Engine::Log::SetSink(&sink);
    auto dataDir = std::filesystem::temp_directory_path() / "vantor-bench-ads";
    std::filesystem::remove_all(dataDir);
    Vantor::Host::Options options;
    options.headless = true;
    options.assetsDir = VANTOR_ASSETS;
    options.dataDir = dataDir.string();
    options.downloadsDir = (dataDir / "downloads").string();
    Engine::Render::FontLibrary fonts;
    {
        Vantor::Host::AppHost host(options, fonts);
        if (!host.Start()) {
            state.SkipWithError(host.Error().c_str());
            Engine::Log::SetSink(nullptr);
            return;
        }
        auto* ads = host.Runtime().GetScene().Find("/Ads")->GetComponent<Vantor::Ads::AdsManager>();
        // Consent given, loading over: the main menu with its banner.
        ads->SetIsPersonalizeAdmobAds(false);
        ads->SetIsPersonalizePeloraAds(false);
        for (int i = 0; i < 600; ++i) host.RunFrame();
        if (state.range(0) == 1) Vantor::Ads::AdsManagerTestAccess::StopClock(*ads);
        for (auto _ : state) {
            host.RunFrame();
        }
        state.SetLabel(state.range(0) ? "app, clock stopped" : "app");
    }
    std::filesystem::remove_all(dataDir);
    Engine::Log::SetSink(nullptr);
}
BENCHMARK(BM_AppIdleFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
