#include "platform/desktop/FileOps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/TestSupport.h"

using namespace TestSupport;
namespace fs = std::filesystem;
using namespace Platform::Desktop;

// What a kill in the middle of a copy leaves is swept; a copy still in progress (its descriptor
// open, so locked) and files that only look similar stay.
TEST(FileOps, SweepRemovesOnlyAbandonedTemporaryFiles) {
    TempDir dir;
    for (const char* name : {".pack.mcpack.part-Ab12Cd", ".prefs.json.part-zzzzzz"})
        WriteFile(dir / name, "half a file");
    const char* others[] = {"pack.mcpack",     ".hidden",      "x.part-Ab12Cd", ".x.part-Ab12C",
                            ".x.part-Ab12Cde", ".part-Ab12Cd", ".x.part-Ab_2Cd"};
    for (const char* name : others) WriteFile(dir / name, "keep");
    fs::create_directory(dir / ".sub.part-Ab12Cd");
    fs::path busy;
    int fd = CreateTempNextTo(dir / "busy.mcpack", busy, nullptr);
    ASSERT_GE(fd, 0);

    EXPECT_EQ(SweepTempFiles(dir.path), 2);
    EXPECT_EQ(SweepTempFiles(dir.path), 0);
    for (const char* name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / ".sub.part-Ab12Cd"));
    EXPECT_TRUE(fs::exists(busy));
    ::close(fd);
    EXPECT_EQ(SweepTempFiles(dir.path), 1);
    EXPECT_FALSE(fs::exists(busy));
    EXPECT_EQ(SweepTempFiles(dir / "missing"), 0);

    WriteFile(dir / "cache" / "deeper" / ".a.mcpack.part-Ab12Cd", "half");
    EXPECT_EQ(SweepTempFiles(dir.path), 0);
    EXPECT_EQ(SweepTempFiles(dir.path, true), 1);
}

// A write that fails names the file being replaced, not the temporary name that changes on every
// try, so "once per distinct failure" guards see one failure.
TEST(FileOps, WriteErrorsNameTheTargetFile) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir / "missing" / "f.json", "{}", true, &error));
    EXPECT_NE(error.find((dir / "missing").string()), std::string::npos) << error;
    EXPECT_EQ(error.find(".part-"), std::string::npos) << error;
}
