#include "platform/desktop/FilePreferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <regex>

#include "common/TestSupport.h"
#include "platform/desktop/FileOps.h"

using Platform::Desktop::FilePreferences;
using namespace TestSupport;
namespace fs = std::filesystem;

TEST(FilePreferences, ValuesSurviveAReloadAndUnsavedChangesAreFlushed) {
    TempDir dir;
    {
        FilePreferences prefs(dir.path);
        prefs.SetFloat("soundLv", 0.1f);
        prefs.SetString("locale", "de");
        prefs.Save();
        prefs.SetFloat("soundLv", 0.4f);  // no Save: the store persists it at shutdown
        EXPECT_TRUE(prefs.IsDirty());
    }
    FilePreferences again(dir.path);
    EXPECT_FLOAT_EQ(again.GetFloat("soundLv"), 0.4f);
    EXPECT_EQ(again.GetString("locale"), "de");
    EXPECT_FALSE(again.HasKey("IsAdmobNpa"));
    EXPECT_EQ(again.GetString("IsAdmobNpa", "x"), "x");
    // A value of the other type reads as the default.
    EXPECT_FLOAT_EQ(again.GetFloat("locale", 7), 7);
    EXPECT_EQ(again.Snapshot(), (nlohmann::json{{"soundLv", 0.4}, {"locale", "de"}}));
}

TEST(FilePreferences, SettingTheStoredValuesAgainWritesNothing) {
    TempDir dir;
    {
        FilePreferences prefs(dir.path);
        prefs.SetFloat("soundLv", 0.1f);
        prefs.SetString("locale", "de");
        prefs.Save();
    }
    fs::path file = dir / "prefs.json";
    auto aged = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(file, aged);  // any later write shows in the time stamp
    {
        FilePreferences prefs(dir.path);
        prefs.SetFloat("soundLv", 0.1f);
        prefs.SetString("locale", "de");
        EXPECT_FALSE(prefs.IsDirty());
        prefs.Save();
    }
    EXPECT_EQ(fs::last_write_time(file), aged);
}

TEST(FilePreferences, NumbersAFloatCannotHoldReadAsTheDefault) {
    TempDir dir;
    WriteFile(dir / "prefs.json", R"({"big": 1e40, "small": -1e300, "ok": 0.25})");
    FilePreferences prefs(dir.path);
    EXPECT_FLOAT_EQ(prefs.GetFloat("big", 7), 7);
    EXPECT_FLOAT_EQ(prefs.GetFloat("small", 7), 7);
    EXPECT_FLOAT_EQ(prefs.GetFloat("ok", 7), 0.25f);
}

TEST(FilePreferences, DamagedFileIsMovedAsideReportedAndTheStoreStartsEmpty) {
    // Valid JSON nested 100,000 deep would overflow the stack when written back.
    std::string deep = "{\"soundLv\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (std::string damaged : {std::string("{\"soundLv\": 0.5,"), std::string("[1, 2]"),
                                std::string("\x00\x01garbage", 9), deep}) {
        TempDir dir;
        WriteFile(dir / "prefs.json", damaged);
        LogCapture log;
        FilePreferences prefs(dir.path);
        EXPECT_FALSE(prefs.HasKey("soundLv"));
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(dir.path))
            if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0)
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u) << damaged.substr(0, 40);
        // Nothing is lost: the damaged bytes are kept as they were.
        EXPECT_EQ(ReadFile(aside[0]), damaged);
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                     std::regex(R"(prefs\.json\.damaged-\d{8}-\d{6})")));
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, aside[0].string()), 1);
        prefs.SetString("locale", "fr");
        prefs.Save();
        EXPECT_EQ(FilePreferences(dir.path).GetString("locale"), "fr");
    }
}

// A child saving in a loop is killed at random moments; after every kill the file must parse
// and hold the last value the child reported saved, or the one it was saving.
TEST(FilePreferences, SurvivesBeingKilledWhileSaving) {
    TempDir dir;
    std::mt19937 random(12345);
    int lastSeen = -1;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        int start = lastSeen + 1;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            FilePreferences prefs(dir.path);
            for (int i = start;; ++i) {
                prefs.SetFloat("counter", float(i));
                prefs.SetString("text", "value " + std::to_string(i));
                prefs.Save();
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        int reported = start - 1, value;
        while (read(fds[0], &value, sizeof value) == sizeof value) reported = value;
        close(fds[0]);

        LogCapture log;
        FilePreferences prefs(dir.path);
        ASSERT_EQ(log.Count(Engine::LogLevel::Error, "damaged"), 0) << "round " << round;
        if (reported < 0 && !prefs.HasKey("counter")) continue;  // killed before the first save
        int stored = int(prefs.GetFloat("counter", -100));
        ASSERT_TRUE(stored == reported || stored == reported + 1)
            << "round " << round << ": stored " << stored << ", last reported " << reported;
        ASSERT_EQ(prefs.GetString("text"), "value " + std::to_string(stored));
        lastSeen = stored;
    }
    // Temporary files of interrupted saves are cleaned up at load.
    FilePreferences last(dir.path);
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename(), "prefs.json");
}

TEST(FilePreferences, LoadSweepsOnlyTemporaryFilesNoSaveIsWriting) {
    TempDir dir;
    fs::path prefsFile = dir.path / "prefs.json";
    fs::path stale, writing;
    int staleFd = Platform::Desktop::CreateTempNextTo(prefsFile, stale, nullptr);
    ASSERT_GE(staleFd, 0);
    close(staleFd);  // a killed save: its lock went with it
    int writingFd = Platform::Desktop::CreateTempNextTo(prefsFile, writing, nullptr);
    ASSERT_GE(writingFd, 0);  // another instance's save, still open and locked
    FilePreferences prefs(dir.path);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(writing));
    close(writingFd);
}

TEST(FilePreferences, NestingDepthCountsBracketsOutsideStrings) {
    EXPECT_EQ(FilePreferences::NestingDepth(R"({"a": 1})"), 1u);
    EXPECT_EQ(FilePreferences::NestingDepth(R"({"a": "[[[[{{", "b": [[1], {"c": []}]})"), 4u);
    EXPECT_EQ(FilePreferences::NestingDepth(R"({"a": "\"[[["})"), 1u);
    TempDir dir;
    std::string atLimit = std::string(FilePreferences::MaxDepth - 1, '[') +
                          std::string(FilePreferences::MaxDepth - 1, ']');
    WriteFile(dir / "prefs.json", "{\"x\": " + atLimit + "}");
    EXPECT_TRUE(FilePreferences(dir.path).HasKey("x"));
}

// A FIFO at the path would block the open until a writer came: the start goes on, the FIFO is
// set aside like any damaged file.
TEST(FilePreferences, FifoAtThePathDoesNotHangTheStart) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0600), 0);
    alarm(20);
    LogCapture log;
    FilePreferences prefs(dir.path);
    alarm(0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "not a regular file"), 1);
    prefs.SetString("locale", "de");
    prefs.Save();
    EXPECT_EQ(FilePreferences(dir.path).GetString("locale"), "de");
}

// The host flushes every frame; a write that keeps failing is reported once, not every frame.
TEST(FilePreferences, AWriteThatKeepsFailingIsReportedOnce) {
    TempDir dir;
    FilePreferences prefs(dir.path);
    prefs.SetString("text", std::string(4096, 'x'));
    LogCapture log;
    // A file size limit makes every write fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int frame = 0; frame < 20; ++frame) prefs.Flush();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Cannot save preferences"), 1);
    EXPECT_TRUE(prefs.IsDirty());
    prefs.Flush();
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(FilePreferences(dir.path).GetString("text").size(), 4096u);
}
