// The window's start: the app starts on a second thread while the renderer is made on this one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/Runtime.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "render/FontLibrary.h"

namespace fs = std::filesystem;

namespace {

class StartAlongsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantor-start-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    Vantor::Host::Options OptionsWith(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--data-dir", (folder / "data").string(),
                                      "--assets",   VANTOR_ASSETS,
                                      "--log",      (folder / "log.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Vantor::Host::ParseOptions(args).options;
    }
    fs::path folder;
    Engine::Render::FontLibrary fonts;
};

TEST_F(StartAlongsideTest, BothSidesRunAndTheHostComesBackStarted) {
    auto caller = std::this_thread::get_id();
    std::thread::id meanwhileOn, afterOn;
    auto host = Vantor::Host::StartAlongside(
        OptionsWith(), fonts, {540, 960}, [&] { meanwhileOn = std::this_thread::get_id(); }, {},
        [&](Vantor::Host::AppHost& started) {
            afterOn = std::this_thread::get_id();
            while (started.Runtime().FrameCount() < 2) started.RunFrame();
        });
    ASSERT_TRUE(host && host->Started()) << (host ? host->Error() : "");
    EXPECT_EQ(meanwhileOn, caller);
    EXPECT_NE(afterOn, caller);
    EXPECT_EQ(host->Runtime().FrameCount(), 2u);
    EXPECT_EQ(host->ScreenWidth(), 540);
    host->RunFrame();  // and it goes on here
}

TEST_F(StartAlongsideTest, FailuresOnEitherSideComeOutAfterBothAreDone) {
    // A scene that cannot load: the host comes back not started, with the reason; nothing more
    // runs on it.
    {
        bool after = false, meanwhile = false;
        auto host = Vantor::Host::StartAlongside(
            OptionsWith({"--scene", (folder / "missing.json").string()}), fonts, {540, 960},
            [&] { meanwhile = true; }, {}, [&](Vantor::Host::AppHost&) { after = true; });
        ASSERT_TRUE(host);
        EXPECT_FALSE(host->Started());
        EXPECT_FALSE(host->Error().empty());
        EXPECT_TRUE(meanwhile);
        EXPECT_FALSE(after);
    }

    // This side throws: the start still finishes first, then the exception comes out.
    std::atomic<bool> started{false};
    EXPECT_THROW(Vantor::Host::StartAlongside(
                     OptionsWith(), fonts, {540, 960}, [] { throw std::runtime_error("no GL"); },
                     {}, [&](Vantor::Host::AppHost&) { started = true; }),
                 std::runtime_error);
    EXPECT_TRUE(started);

    // The other side throws: it comes out here.
    EXPECT_THROW(Vantor::Host::StartAlongside(
                     OptionsWith(), fonts, {540, 960}, [] {},
                     [](Vantor::Host::AppHost&) { throw std::runtime_error("bad prefs"); }),
                 std::runtime_error);
}

}  // namespace
