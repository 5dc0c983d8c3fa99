#include "platform/desktop/FileLogSink.h"

#include <gtest/gtest.h>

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
