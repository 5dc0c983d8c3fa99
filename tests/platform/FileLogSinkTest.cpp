#include "platform/desktop/FileLogSink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TestSupport.h"

using namespace TestSupport;
namespace fs = std::filesystem;

TEST(FileLogSink, RotatesAtOneMegabyteKeepingOneOldFile) {
    TempDir dir;
    fs::path file = dir / "vantor-addons.log";
    {
        Platform::Desktop::FileLogSink sink(file, false);
        std::string line(1000, 'x');
        for (int i = 0; i < 2500; ++i)
            sink.Write(Engine::LogLevel::Warning, line + std::to_string(i));
        sink.Write(Engine::LogLevel::Error, "the last line");
    }
    fs::path old = file;
    old += ".1";
    EXPECT_TRUE(fs::exists(old));
    EXPECT_FALSE(fs::exists(dir / "vantor-addons.log.2"));
    EXPECT_LE(fs::file_size(file), uintmax_t(Platform::Desktop::FileLogSink::RotateBytes));
    EXPECT_LE(fs::file_size(old), uintmax_t(Platform::Desktop::FileLogSink::RotateBytes) + 2000);
    std::string current = ReadFile(file);
    EXPECT_NE(current.find("[error] the last line"), std::string::npos);
    EXPECT_NE(ReadFile(old).find("[warning] "), std::string::npos);
}

// Something other than a plain file at the log path: a link is not followed (its target stays
// untouched), a FIFO neither blocks the start nor receives lines. The app logs to stderr only.
TEST(FileLogSink, RefusesLinksAndFifosAtItsPath) {
    TempDir dir;
    fs::path outside = dir / "outside.txt";
    WriteFile(outside, "keep\n");
    fs::create_symlink(outside, dir / "link.log");
    ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0600), 0);
    alarm(20);  // a blocking open would hang here: fail instead
    for (const char* name : {"link.log", "fifo.log"}) {
        SCOPED_TRACE(name);
        Platform::Desktop::FileLogSink sink(dir / name, false);
        sink.Write(Engine::LogLevel::Error, "a line");
    }
    alarm(0);
    EXPECT_EQ(ReadFile(outside), "keep\n");
    EXPECT_TRUE(fs::is_symlink(dir / "link.log"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.log"));
}
