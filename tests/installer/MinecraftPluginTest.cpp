#include "installer/MinecraftPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/TestServer.h"
#include "common/TestSupport.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "main/HostServices.h"
#include "main/headless/HeadlessPlugin.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/FileOps.h"
#include "platform/desktop/JavaBridge.h"
#include "platform/desktop/PluginMinecraft.h"

using namespace TestSupport;
using Mode = Vantor::Host::HeadlessPlugin::ApplyMode;
using Outcome = Platform::ContentOpenResult::Outcome;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
const std::string packName = "1_Test_Pack.mcpack";
const std::string packBytes = "PK\x03\x04 pretend add-on bytes";
}  // namespace

class MinecraftPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No real launcher, handler or browser can be reached from here.
        fs::create_directories(dir / "bin");
        env.Set("PATH", (dir / "bin").string());
        env.Set("XDG_DATA_HOME", (dir / "xdg").string());
        env.Set("XDG_DATA_DIRS", (dir / "xdg-shared").string());
        WriteFile(dir / "assets/addons" / packName, packBytes);
        runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::FixedClock>());
        Vantor::Host::MakeHostServices(
            services,
            {(dir / "data").string(), (dir / "assets").string(), (dir / "downloads").string(),
             (dir / "log.txt").string(), ""},
            true);
        services.BindAll(runtime->GetContainer());
        runtime->Start();
        plugin = Vantor::Host::FindHeadlessPlugin(services);
    }
    void TearDown() override {
        runtime->Shutdown();
        services.javaBridge.reset();
        runtime.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->RunFrame();
    }
    // Runs frames (in real time too) until `done` or a few seconds passed.
    template <class F>
    bool FramesUntil(F done) {
        return WaitUntil([&] {
            runtime->RunFrame();
            return done();
        });
    }
    std::string Cached(const std::string& name = packName) {
        return (dir / "data/addons" / name).string();
    }
    json Calls(const std::string& name) {
        json out = json::array();
        for (const auto& c : services.records.pluginCalls)
            if (c["call"] == name) out.push_back(c["args"]);
        return out;
    }
    MinecraftPlugin* Bridge() {
        MinecraftPlugin* bridge = MinecraftPlugin::Instance(runtime->GetScene());
        bridge->SetCallbacks([this] { ++successes; },
                             [this](std::string m) { errors.push_back(m); });
        return bridge;
    }

    TempDir dir;
    EnvOverride env;
    Platform::Services services;
    std::unique_ptr<Engine::Runtime> runtime;
    Vantor::Host::HeadlessPlugin* plugin = nullptr;
    int successes = 0;
    std::vector<std::string> errors;
};

TEST_F(MinecraftPluginTest, InstanceIsMadeOnceAndNeverAgainAfterItIsDestroyed) {
    MinecraftPlugin* first = MinecraftPlugin::Instance(runtime->GetScene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MinecraftPlugin::Instance(runtime->GetScene()), first);
    int objects = 0;
    for (auto* root : runtime->GetScene().Roots()) objects += root->Name() == "AddonInstaller";
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(first->AddonsPath(), (dir / "data").string() + "/addons/");
    EXPECT_EQ(Calls("Init"), json::array({json::array({"com.vantor.addons.MainActivity"})}));

    first->Object().Destroy();
    Frames(1);
    size_t before = runtime->GetScene().ObjectCount();
    EXPECT_EQ(MinecraftPlugin::Instance(runtime->GetScene()), nullptr);
    EXPECT_EQ(runtime->GetScene().ObjectCount(), before);
    EXPECT_EQ(Calls("Init").size(), 1u);
}

TEST_F(MinecraftPluginTest, ManualInstallHandsTheCachedPathTheSaveNameAndTheAuthority) {
    MinecraftPlugin* bridge = Bridge();
    bridge->AddModFromAppManually(packName, "Test_Pack .mcpack");
    EXPECT_TRUE(Calls("ApplyMod").empty());  // the copy runs as a job, from the next frame
    Frames(1);
    EXPECT_EQ(
        Calls("ApplyMod"),
        json::array({json::array({Cached(), "Test_Pack .mcpack", "com.vantor.addons.provider"})}));
    EXPECT_EQ(ReadFile(Cached()), packBytes);
    std::vector<std::string> order;
    for (const auto& c : services.records.pluginCalls) order.push_back(c["call"]);
    EXPECT_EQ(order, (std::vector<std::string>{"Init", "SetCallbacks", "ApplyMod"}));
    ASSERT_TRUE(FramesUntil([&] { return successes == 1; }));

    // A second save never replaces the first: the name gets a number.
    bridge->AddModFromAppManually(packName, "Test_Pack .mcpack");
    ASSERT_TRUE(FramesUntil([&] { return successes == 2; }));
    EXPECT_EQ(services.records.saved,
              (std::vector<std::string>{(dir / "downloads/Test_Pack .mcpack").string(),
                                        (dir / "downloads/Test_Pack  (2).mcpack").string()}));
    for (const auto& saved : services.records.saved) EXPECT_EQ(ReadFile(saved), packBytes);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MinecraftPluginTest, ScriptedPluginAnswersArriveOnALaterFrame) {
    MinecraftPlugin* bridge = Bridge();
    plugin->SetApplyMode(Mode::Fail, "Storage full");
    bridge->AddModFromAppManually(packName, "Test_Pack .mcpack");
    Frames(1);
    EXPECT_TRUE(errors.empty());
    Frames(1);
    EXPECT_EQ(errors, std::vector<std::string>{"Storage full"});
    plugin->SetApplyMode(Mode::Silent);
    bridge->AddModFromAppManually(packName, "Test_Pack .mcpack");
    Frames(10);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(services.records.saved.empty());
}

TEST_F(MinecraftPluginTest, EveryInstallFromTheAppStartsFromAFreshCopy) {
    MinecraftPlugin* bridge = Bridge();
    bridge->AddModFromApp(packName);
    Frames(2);
    EXPECT_EQ(ReadFile(Cached()), packBytes);
    WriteFile(Cached(), "stale or truncated");
    bridge->AddModFromApp(packName);
    Frames(2);
    EXPECT_EQ(ReadFile(Cached()), packBytes);
    EXPECT_EQ(services.records.opened, (std::vector<std::string>{Cached(), Cached()}));
    EXPECT_TRUE(Calls("ApplyMod").empty());
    // Only the finished copy is in the cache folder: no temporary files are left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir / "data/addons")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(MinecraftPluginTest, TheCachedCopyIsReplacedOnlyOnceTheNewOneIsWholeWithProgressOnTheWay) {
    MinecraftPlugin* bridge = Bridge();
    const std::string big(20 << 20, 'n');  // three steps of the copy job
    WriteFile(dir / "assets/addons" / packName, big);
    WriteFile(Cached(), "old copy");
    std::vector<float> progress;
    std::vector<Platform::ContentOpenResult> results;
    bridge->OnCopyProgress.AddListener([&](float p) { progress.push_back(p); });
    bridge->AddModFromApp(packName, [&](const auto& r) { results.push_back(r); });
    Frames(2);
    EXPECT_EQ(ReadFile(Cached()), "old copy");
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.back(), 0.f);
    EXPECT_LT(progress.back(), 1.f);
    EXPECT_TRUE(services.records.opened.empty());
    Frames(4);
    EXPECT_EQ(ReadFile(Cached()), big);
    EXPECT_EQ(progress.back(), 1.f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(services.records.opened, std::vector<std::string>{Cached()});
    // Nothing here takes the file (no game folder, no launcher): that is a failure.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, Outcome::Failed);
}

TEST_F(MinecraftPluginTest, APluginThatNeverAnswersEndsTheWaitAfterThirtySeconds) {
    MinecraftPlugin* bridge = Bridge();
    plugin->SetApplyMode(Mode::Silent);
    LogCapture log;
    bridge->AddModFromAppManually(packName, "Test_Pack .mcpack");
    Frames(60 * 29);
    EXPECT_TRUE(errors.empty());
    Frames(60 * 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("did not answer within 30 seconds"), std::string::npos) << errors[0];
    // An answer after the wait ended is dropped: the user was already told it failed.
    plugin->Callback()->Invoke("onSuccess", {});
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "after the wait"), 1);
    // The next call waits afresh, and an answer in time is taken.
    plugin->SetApplyMode(Mode::Succeed);
    bridge->AddModFromAppManually(packName, "Test_Pack .mcpack");
    Frames(3);
    EXPECT_EQ(successes, 1);
    Frames(60 * 31);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MinecraftPluginTest, APackagedFileThatCannotBeReadIsReportedAndNothingIsHandedOn) {
    MinecraftPlugin* bridge = Bridge();
    fs::create_directories(dir / "assets/addons/2_Not_A_File.mcpack");  // exists, cannot be read
    std::vector<Platform::ContentOpenResult> autoResults;
    for (const std::string name : {"9_Missing.mcpack", "2_Not_A_File.mcpack"}) {
        LogCapture log;
        bridge->AddModFromApp(name, [&](const auto& r) { autoResults.push_back(r); });
        bridge->AddModFromAppManually(name, "x .mcpack");
        Frames(1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, name), 2) << name;
        EXPECT_FALSE(fs::exists(Cached(name))) << name;
    }
    EXPECT_TRUE(services.records.opened.empty());
    EXPECT_TRUE(Calls("ApplyMod").empty());
    // Both paths end their wait as a failure: the automatic one through its result, the
    // manual one like a plugin error, on a later frame.
    ASSERT_EQ(autoResults.size(), 2u);
    for (const auto& r : autoResults) EXPECT_EQ(r.outcome, Outcome::Failed);
    Frames(1);
    EXPECT_EQ(errors.size(), 2u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "data/addons")) ++entries;
    EXPECT_EQ(entries, 0);
}

TEST_F(MinecraftPluginTest, NamesThatAreNotPlainAddonFileNamesAreRefused) {
    MinecraftPlugin* bridge = Bridge();
    WriteFile(dir / "assets/evil_x.mcpack", "outside");
    const std::vector<std::string> hostile{
        "../evil_x.mcpack",    "sub/1_x.mcpack", "",        "..",   ".",
        "NoUnderscore.mcpack", "_x.mcpack",      "1_noext", "1_x.", "1_..mcpack",
        "a\\b_c.mcpack"};
    LogCapture log;
    for (const auto& name : hostile) {
        bridge->AddModFromApp(name);
        bridge->AddModFromAppManually(name, "x .mcpack");
        bridge->AddModFromNetwork("http://127.0.0.1:9/none", name);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Refused"), int(hostile.size() * 3));
    Frames(1);
    EXPECT_TRUE(Calls("ApplyMod").empty());
    EXPECT_TRUE(services.records.opened.empty());
    EXPECT_FALSE(fs::exists(dir / "data/evil_x.mcpack"));
    EXPECT_EQ(errors.size(), hostile.size());
    // The plugin refuses a save name with a path in it before building any path.
    plugin->SetApplyMode(Mode::Save);
    bridge->AddModFromAppManually(packName, "../../escaped .mcpack");
    ASSERT_TRUE(FramesUntil([&] { return errors.size() == hostile.size() + 1; }));
    EXPECT_FALSE(fs::exists(dir / "escaped .mcpack"));
    EXPECT_TRUE(services.records.saved.empty());
}

TEST_F(MinecraftPluginTest, NetworkInstallUsesACachedFileAsItLies) {
    MinecraftPlugin* bridge = Bridge();
    WriteFile(Cached("5_Net_Pack.mcpack"), "cached");
    int completed = 0;
    bridge->OnDownloadCompleted.AddListener([&](bool) { ++completed; });
    bridge->AddModFromNetwork("http://127.0.0.1:9/never-asked", "5_Net_Pack.mcpack");
    EXPECT_EQ(Calls("ApplyMod"), json::array({json::array({Cached("5_Net_Pack.mcpack"), "",
                                                           "com.vantor.addons.provider"})}));
    Frames(30);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(services.preferences->HasKey("lastModName"));
    EXPECT_EQ(ReadFile(Cached("5_Net_Pack.mcpack")), "cached");
}

TEST_F(MinecraftPluginTest, DownloadWritesTheFileStoresTheNameAndHandsItToThePlugin) {
    TestServer server(std::string(200000, 'z'));
    MinecraftPlugin* bridge = Bridge();
    std::vector<bool> completed;
    std::vector<float> progress;
    bridge->OnDownloadCompleted.AddListener([&](bool ok) { completed.push_back(ok); });
    bridge->OnDownloadProgress.AddListener([&](float p) { progress.push_back(p); });

    bridge->AddModFromNetwork(server.Url("/missing"), "6_Net_Pack.mcpack");
    // The first check comes right after sending, before any wait.
    EXPECT_EQ(progress.size(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return !completed.empty(); }));
    EXPECT_EQ(completed, std::vector<bool>{false});
    EXPECT_FALSE(fs::exists(Cached("6_Net_Pack.mcpack")));
    EXPECT_FALSE(services.preferences->HasKey("lastModName"));
    EXPECT_TRUE(Calls("ApplyMod").empty());

    progress.clear();
    bridge->AddModFromNetwork(server.Url("/slow"), "6_Net_Pack.mcpack");
    ASSERT_TRUE(FramesUntil([&] { return completed.size() == 2; }));
    EXPECT_EQ(completed[1], true);
    EXPECT_EQ(ReadFile(Cached("6_Net_Pack.mcpack")), std::string(200000, 'z'));
    EXPECT_EQ(services.preferences->GetString("lastModName"), "6_Net_Pack.mcpack");
    EXPECT_EQ(Calls("ApplyMod"), json::array({json::array({Cached("6_Net_Pack.mcpack"), "",
                                                           "com.vantor.addons.provider"})}));
    // Raised while the body trickles in, once per 0.1 s poll, with values between 0 and 1.
    EXPECT_GE(progress.size(), 2u);
    for (float p : progress) EXPECT_TRUE(p >= 0 && p <= 1);
    EXPECT_EQ(server.requests, 2);
}

TEST_F(MinecraftPluginTest, ADownloadThatCannotBeWrittenReportsItsFailure) {
    TestServer server(std::string(2000, 'z'));
    WriteFile(dir / "data/addons", "a file where the cache folder should be");
    MinecraftPlugin* bridge = Bridge();
    std::vector<bool> completed;
    bridge->OnDownloadCompleted.AddListener([&](bool ok) { completed.push_back(ok); });
    LogCapture log;
    bridge->AddModFromNetwork(server.Url("/slow"), "7_Net_Pack.mcpack");
    ASSERT_TRUE(FramesUntil([&] { return !completed.empty(); }));
    EXPECT_EQ(completed, std::vector<bool>{false});
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Cannot save the download"), 1);
    EXPECT_FALSE(services.preferences->HasKey("lastModName"));
    EXPECT_TRUE(Calls("ApplyMod").empty());
}

TEST_F(MinecraftPluginTest, WithoutThePluginClassEveryCallFailsSafely) {
    Platform::Desktop::JavaBridge bare;  // knows no native class
    runtime->GetContainer().BindInstance<Platform::IJavaBridge>(&bare);
    LogCapture log;
    MinecraftPlugin* bridge = Bridge();
    ASSERT_NE(bridge, nullptr);
    services.records.pluginCalls = json::array();
    EXPECT_EQ(log.Count(Engine::LogLevel::Exception, "ClassNotFoundException"), 1);
    // The folders hold even though the plugin could not be made.
    EXPECT_EQ(bridge->AddonsPath(), (dir / "data").string() + "/addons/");
    EXPECT_FALSE(bridge->CheckMcpeInstalled());
    EXPECT_FALSE(bridge->CheckAppInstalled("org.example.app"));
    bridge->AddModFromAppManually(packName, "Test_Pack .mcpack");
    Frames(2);
    // The saving wait still ends.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(services.records.pluginCalls.empty());
}

TEST(SaveNames, TakenNamesGetANumberBeforeTheExtension) {
    using Platform::Desktop::NumberedName;
    EXPECT_EQ(NumberedName("Castle .mcpack", 2), "Castle  (2).mcpack");
    EXPECT_EQ(NumberedName("a.b.c", 3), "a.b (3).c");
    EXPECT_EQ(NumberedName("README", 2), "README (2)");
    EXPECT_EQ(NumberedName(".hidden", 2), ".hidden (2)");
}
