// The scenario runner driven in-process on the gallery scene.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/TestSupport.h"
#include "engine/ProcessStatics.h"
#include "main/Options.h"
#include "main/Runner.h"
#include "main/RunnerHooks.h"
#include "main/Script.h"
#include "platform/Services.h"

namespace fs = std::filesystem;
using Vantor::Host::Options;
using Vantor::Host::Runner;

namespace {

struct RunResult {
    int status = -1;
    std::string out, err;
    std::vector<nlohmann::json> lines;  // stdout, one JSON value per line
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllRunnerHooks(); }

    RunResult Run(const std::string& script) {
        auto parsed = Vantor::Host::ParseOptions(
            {"--headless", "--data-dir", dataDir.string(), "--downloads", (dataDir / "dl").string(),
             "--assets", VANTOR_ASSETS, "--scene",
             std::string(VANTOR_ASSETS) + "/scene/gallery.json"});
        EXPECT_EQ(parsed.error, "");
        std::ostringstream out, err;
        RunResult r;
        {
            Runner runner(parsed.options, out, err);
            r.status = runner.Run(script, dataDir.string());
        }
        r.out = out.str();
        r.err = err.str();
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            r.lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return r;
    }

    TestSupport::TempDir scratch;
    const fs::path& dataDir = scratch.path;
};

TEST_F(RunnerTest, MalformedLineStopsTheRunBeforeAnythingRuns) {
    const char* bad[] = {
        "frames",
        "frames two",
        "frames -1",
        "wait",
        "wait soon",
        "tap",
        "tap A B",
        "tap A..b",
        "key sideways",
        "type",
        "swipe Gallery.pager",
        "swipe Gallery.pager x",
        "scroll Gallery.scrollView 0",
        "scroll Gallery.scrollView a b",
        "shot",
        "dump now",
        "restart please",
        "expect screens",
        "expect screens [1,",
        "expect sound..on true",
        "expect-log loud boom",
        "expect-log error",
        "fly away",
        "scene",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        RunResult r =
            Run(std::string("dump\n# a comment line counts too\n") + line + "\nframes 1\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string("line 3: ") + line), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "nothing may run before the whole script parsed";
    }
}

// Form feed and vertical tab separate words, so a line of only those is blank; numbers the
// parser takes must also be numbers the runner can use.
TEST_F(RunnerTest, EveryLineThatParsesAlsoRuns) {
    for (const char* blank : {"\f", "\v", " \f\v\t\r ", "\f# note"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(blank)));
        auto parsed = Vantor::Host::ParseScript(std::string("frames 1\n") + blank + "\n", {});
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.script.lines.size(), 1u);
    }
    auto spaced = Vantor::Host::ParseScript("\vframes\f2\v\n", {});
    ASSERT_EQ(spaced.script.lines.size(), 1u);
    EXPECT_EQ(spaced.script.lines[0].args, std::vector<std::string>{"2"});

    struct Case {
        const char* line;
        int status;
    } cases[] = {
        {"wait 1e-50", 0},
        {"wait 0.0000000000000000000000000000000000000000001", 0},
        {"scroll Gallery.scrollView 0 1e-40", 0},
        {"scroll Gallery.scrollView -1e-45 1", 0},
        {"wait 1e39", 2},
        {"wait 1e20", 2},
        {"scroll Gallery.scrollView 0 1e39", 2},
        {"scroll Gallery.scrollView -3.5e38 0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RunResult r = Run(std::string("frames 1\n") + c.line + "\ndump\n");
        EXPECT_EQ(r.status, c.status) << r.err;
    }
}

// A kill in the middle of a copy leaves a hidden temporary file in the cache or the download
// folder; the next start removes it. A file still being written (locked) is not ours to take.
TEST_F(RunnerTest, StartSweepsTemporaryFilesOfKilledCopies) {
    TestSupport::WriteFile(dataDir / "addons" / ".2.mcpack.part-a1B2c3", "half");
    TestSupport::WriteFile(dataDir / "dl" / ".Pack.mcaddon.part-XyZ789", "half");
    TestSupport::WriteFile(dataDir / "dl" / "Pack.mcaddon", "saved");
    RunResult r = Run("frames 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dataDir / "addons" / ".2.mcpack.part-a1B2c3"));
    EXPECT_FALSE(fs::exists(dataDir / "dl" / ".Pack.mcaddon.part-XyZ789"));
    EXPECT_TRUE(fs::exists(dataDir / "dl" / "Pack.mcaddon"));
}

// Without --scene the app scene must be there: no silent fallback to another scene.
TEST_F(RunnerTest, MissingAppSceneIsAFailure) {
    fs::path assets = dataDir / "assets";
    fs::create_directories(assets / "scene");
    fs::copy(std::string(VANTOR_ASSETS) + "/scene/gallery.json", assets / "scene");
    auto parsed = Vantor::Host::ParseOptions({"--headless", "--data-dir", (dataDir / "d").string(),
                                              "--downloads", (dataDir / "dl").string(), "--assets",
                                              assets.string()});
    ASSERT_EQ(parsed.error, "");
    std::ostringstream out, err;
    Runner runner(parsed.options, out, err);
    EXPECT_EQ(runner.Run("frames 1\n", dataDir.string()), 1);
    EXPECT_NE(err.str().find((assets / "scene" / "main.json").string()), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("no such file"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, ExitStatusOfTheProgram) {
    std::string exe = VANTOR_EXE;
    ASSERT_FALSE(exe.empty());
    std::string common = " --headless --data-dir " + dataDir.string() + " --downloads " +
                         (dataDir / "dl").string() + " >/dev/null 2>&1";
    auto status = [&](const std::string& input, const std::string& args) {
        std::string command = "printf '" + input + "' | " + exe + args + common;
        int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status("frames 2\\n", " --script -"), 0);
    EXPECT_EQ(status("frames 2\\nexpect frame 3\\n", " --script -"), 1);
    EXPECT_EQ(status("frames two\\n", " --script -"), 2);
    EXPECT_EQ(status("", " --script /no/such/script.scn"), 2);
    EXPECT_EQ(status("", " --script - --bogus"), 2);
}

TEST_F(RunnerTest, SceneIsOnlyAllowedBeforeFramesRun) {
    RunResult r = Run("frames 1\nscene gallery.json\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2: scene gallery.json"), std::string::npos) << r.err;
}

TEST_F(RunnerTest, TapRefusalsNameTheReasonAndTheRunGoesOn) {
    struct Case {
        const char* setup;
        const char* target;
        const char* why;
    } cases[] = {
        {"", "NoSuchThing", "not found"},
        {"", "Gallery.popupCloseButton", "hidden"},  // its popup is inactive
        {"", "Page2", "hidden"},                     // clipped away by the paged list
        {"", "Gallery.disabledButton", "not interactable"},
        {"tap Gallery.popupButton\n", "Gallery.tapButton", "covered by Popup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        RunResult r = Run(std::string("frames 1\n") + c.setup + "tap " + c.target +
                          "\nexpect texts[\"Gallery.counterText\"] \"Taps: 0\"\ndump\n");
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 2u) << r.out;
        EXPECT_EQ(r.lines[0], (nlohmann::json{{"tap", c.target}, {"ok", false}, {"why", c.why}}));
        EXPECT_TRUE(r.lines[1].contains("frame")) << "the run goes on";
    }
}

TEST_F(RunnerTest, TapsGoThroughTheEventSystem) {
    RunResult r =
        Run("frames 1\n"
            "tap Gallery.tapButton\n"
            "tap Gallery.colorToggles[1]\n"
            "tap Gallery.soundToggle\n"
            "expect texts[\"Gallery.counterText\"] \"Taps: 1\"\n"
            "expect toggles[\"Gallery.colorToggles[0]\"] false\n"
            "expect toggles[\"Gallery.colorToggles[1]\"] true\n"
            "expect toggles[\"Gallery.soundToggle\"] false\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(RunnerTest, FailedExpectationsAreAllReportedAndFailTheRun) {
    RunResult r =
        Run("frames 1\n"
            "expect texts[\"Gallery.counterText\"] \"Taps: 9\"\n"
            "expect frame 1\n"
            "expect no.such.key 1\n"
            "expect-log error never written\n"
            "dump\n");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines.size(), 4u) << r.out;
    EXPECT_EQ(r.lines[0]["got"], "Taps: 0");
    EXPECT_EQ(r.lines[0]["want"], "Taps: 9");
    EXPECT_EQ(r.lines[1]["got"], "<missing>");
    EXPECT_EQ(r.lines[2]["line"], 5);
    EXPECT_TRUE(r.lines[3].contains("frame")) << "the script runs to its end";
}

TEST_F(RunnerTest, WaitRunsFramesOfScaledTime) {
    RunResult r = Run("wait 1\nexpect time 1\nexpect frame 60\nwait 0.5\nexpect frame 90\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(RunnerTest, DumpCarriesTheLogSinceThePreviousDump) {
    RunResult r = Run("frames 1\ntap Gallery.soundToggle\ndump\ndump\n");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_NE(r.lines[0]["log"].dump().find("Gallery sound off"), std::string::npos);
    EXPECT_EQ(r.lines[1]["log"], nlohmann::json::array());
}

int testStatic = 0;
int stickyRuns = 0;

TEST_F(RunnerTest, RestartStartsFreshOnTheSameDataFolder) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        Engine::ProcessStatics::Register([] { testStatic = 0; });
        RegisterRunnerCommand({"test-static", [](auto&) { return std::string(); },
                               [](RunnerContext&, auto&) { testStatic = 5; }, false});
        RegisterRunnerCommand({"test-sticky",
                               [](auto& a) { return a.size() == 1 ? "" : "one word"; },
                               [](RunnerContext& c, auto& a) {
                                   ++stickyRuns;
                                   if (c.services.preferences)
                                       c.services.preferences->SetString("sticky", a[0]);
                               },
                               true});
        RegisterRunnerCommand({"test-pref", [](auto&) { return std::string(); },
                               [](RunnerContext& c, auto&) {
                                   if (c.services.preferences)
                                       c.services.preferences->SetString("kept", "yes");
                               },
                               false});
        RegisterDumpKey("testStatic", [](RunnerContext&) { return nlohmann::json(testStatic); });
    }
    stickyRuns = 0;
    RunResult r =
        Run("test-sticky on\n"
            "frames 1\n"
            "test-static\n"
            "test-pref\n"
            "tap Gallery.tapButton\n"
            "expect testStatic 5\n"
            "restart\n"
            "expect frame 0\n"
            "expect testStatic 0\n"
            "expect texts[\"Gallery.counterText\"] \"Taps: 0\"\n"
            "expect sound.clicks 0\n"
            "expect prefs.kept \"yes\"\n"
            "expect prefs.sticky \"on\"\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(stickyRuns, 2) << "sticky settings run again on the fresh services";
}

}  // namespace
