#include "platform/desktop/FileOps.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "common/TestSupport.h"
#include "platform/SaveFailure.h"
#include "platform/desktop/PluginMinecraft.h"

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

// A failed save names its cause: the plugin prefixes its error with it, the app picks the message.
TEST(FileOps, FailedSavesNameTheirCause) {
    struct Case {
        int err;
        const char* key;
    } cases[] = {
        {ENOSPC, "file_save_failed_space"},
        {EDQUOT, "file_save_failed_space"},
        {EFBIG, "file_save_failed_space"},
        {EROFS, "file_save_failed_readonly"},
        {ENOTDIR, "file_save_failed_folder"},
        {EACCES, "file_save_failed"},
        {EIO, "file_save_failed"},
        {0, "file_save_failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        std::string message = std::string(PluginMinecraft::SaveFailureCause(c.err)) + "cannot save";
        EXPECT_EQ(Platform::SaveFailure::MessageKey(message), c.key);
    }
    EXPECT_EQ(Platform::SaveFailure::MessageKey("Disk full"), "file_save_failed");

    // The errno behind a real failure: a file size limit fails the write as a full disk would.
    TempDir dir;
    WriteFile(dir / "big.mcpack", std::string(1 << 16, 'x'));
    fs::path saved;
    std::string error;
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = CopyFileNoReplace(dir / "big.mcpack", dir / "dl", "big.mcpack", saved, &error);
    int err = LastFileErrno();
    setrlimit(RLIMIT_FSIZE, &old);
    fs::create_directories(dir / "dl");
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, ENOENT) << error;  // no folder yet
    ok = CopyFileNoReplace(dir / "big.mcpack", dir / "dl", "big.mcpack", saved, &error);
    EXPECT_TRUE(ok) << error;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ok = CopyFileNoReplace(dir / "big.mcpack", dir / "dl", "big.mcpack", saved, &error);
    err = LastFileErrno();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, EFBIG) << error;
    EXPECT_EQ(SweepTempFiles(dir / "dl"), 0) << "a failed copy removes its temporary file";
}
