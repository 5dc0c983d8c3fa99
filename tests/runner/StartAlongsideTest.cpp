// The window's start: the app starts on a second thread while the renderer is made on this one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>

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

using Vantor::Host::AppHost;
using Vantor::Host::NoStartStep;
using Vantor::Host::StartJoin;

// The two sides share nothing while both run: a side that brings state along (a capture) is not a
// side, and only the start makes the hand-over.
struct RunTwoFrames {
    int operator()(AppHost& host, int frames) const {
        while (host.Runtime().FrameCount() < frames) host.RunFrame();
        return frames;
    }
};
template <class Meanwhile>
concept StartsWith = requires(const Vantor::Host::Options& o, Engine::Render::FontLibrary& f,
                              Meanwhile m) {
    StartJoin::Alongside(o, f, Vantor::Host::WindowPixels{}, m, 0, NoStartStep{}, RunTwoFrames{},
                         0);
};
struct Stateless {
    int operator()(int in) const { return in; }
};
struct Stateful {
    int* shared;
    int operator()(int in) const { return *shared = in; }
};
static_assert(StartsWith<Stateless>);
static_assert(!StartsWith<Stateful>);
static_assert(!StartsWith<int (*)(int)>);  // a function may keep state of its own
using Handover = Vantor::Host::StartHandover<int, int>;
static_assert(!std::is_copy_constructible_v<Handover>);
static_assert(
    !std::is_constructible_v<Handover, std::unique_ptr<AppHost>, int, std::optional<int>>);

TEST_F(StartAlongsideTest, BothSidesRunAndTheHostComesBackStarted) {
    auto caller = std::this_thread::get_id();
    auto start = StartJoin::Alongside(
        OptionsWith(), fonts, {540, 960}, [](int) { return std::this_thread::get_id(); }, 0,
        NoStartStep{},
        [](AppHost& started, int frames) {
            while (started.Runtime().FrameCount() < frames) started.RunFrame();
            return std::this_thread::get_id();
        },
        2);
    auto& host = start.host;
    ASSERT_TRUE(host && host->Started()) << (host ? host->Error() : "");
    EXPECT_EQ(start.made, caller);
    ASSERT_TRUE(start.started);
    EXPECT_NE(*start.started, caller);
    EXPECT_EQ(host->Runtime().FrameCount(), 2u);
    EXPECT_EQ(host->ScreenWidth(), 540);
    host->RunFrame();  // and it goes on here
}

TEST_F(StartAlongsideTest, FailuresOnEitherSideComeOutAfterBothAreDone) {
    // A scene that cannot load: the host comes back not started, with the reason; nothing more
    // runs on it.
    {
        auto start = StartJoin::Alongside(
            OptionsWith({"--scene", (folder / "missing.json").string()}), fonts, {540, 960},
            [](int) { return true; }, 0, NoStartStep{}, [](AppHost&, int) { return true; }, 0);
        ASSERT_TRUE(start.host);
        EXPECT_FALSE(start.host->Started());
        EXPECT_FALSE(start.host->Error().empty());
        EXPECT_TRUE(start.made);
        EXPECT_FALSE(start.started);
    }

    // This side throws: the start still finishes first, then the exception comes out.
    std::atomic<bool> started{false};
    EXPECT_THROW(StartJoin::Alongside(
                     OptionsWith(), fonts, {540, 960},
                     [](int) -> int { throw std::runtime_error("no GL"); }, 0, NoStartStep{},
                     [](AppHost&, std::atomic<bool>* done) { return *done = true; }, &started),
                 std::runtime_error);
    EXPECT_TRUE(started);

    // The other side throws: it comes out here.
    EXPECT_THROW(StartJoin::Alongside(
                     OptionsWith(), fonts, {540, 960}, [](int) { return 0; }, 0,
                     [](AppHost&, int&) { throw std::runtime_error("bad prefs"); },
                     [](AppHost&, int) { return 0; }, 0),
                 std::runtime_error);
}

}  // namespace
