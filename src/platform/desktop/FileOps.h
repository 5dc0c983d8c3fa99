#pragma once
// File copies that never leave a half-written file under the final name (see game/DurableFile.h).
// Copies stream through the kernel (copy_file_range), so memory use does not grow with the file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/DurableFile.h"

namespace Platform::Desktop {

// The durable-file primitives live with the game folder code; the app's own files use them too.
using Game::CreateTempNextTo;
using Game::IsPlainFileName;
using Game::IsTempFileName;
using Game::LastFileErrno;
using Game::NumberedName;
using Game::RemoveStaleTempFile;
using Game::SweepTempFiles;
using Game::SyncDirectory;
using Game::WriteFileAtomic;

using CopyProgress = std::function<void(uint64_t done, uint64_t total)>;

// Copies all of `inFd` (from its current offset) to `outFd`. `cancel` may stop it early.
bool StreamCopy(int inFd, int outFd, uint64_t total, const CopyProgress& progress,
                const std::atomic<bool>* cancel, std::string* error);

// Copies `from` onto `to` (replacing it) through a temporary file; `to` is untouched on failure.
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error, const CopyProgress& progress = {},
                    const std::atomic<bool>* cancel = nullptr);

// Copies `from` into `dir` under `name`, never replacing a file: a taken name gets " (2)",
// " (3)"... before its extension. `savedPath` receives the name used.
bool CopyFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& dir,
                       const std::string& name, std::filesystem::path& savedPath,
                       std::string* error);

// Copies a file in steps, for a job on the main loop that must not hold a frame for long: each
// Step copies up to `maxBytes`. The target is replaced (flushed to disk, then renamed) only by
// the last step; a failure or destroying the copy before the end leaves the target as it was.
class IncrementalCopy {
public:
    enum class State { Running, Done, Failed };

    IncrementalCopy(const std::filesystem::path& from, const std::filesystem::path& to);
    ~IncrementalCopy();
    IncrementalCopy(const IncrementalCopy&) = delete;
    IncrementalCopy& operator=(const IncrementalCopy&) = delete;

    State Step(uint64_t maxBytes);
    State GetState() const { return state; }
    float Progress() const;  // 0..1
    const std::string& Error() const { return error; }

private:
    State Finish();
    void Fail(std::string why);

    std::filesystem::path to, temp;
    int in = -1, out = -1;
    uint64_t total = 0, done = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;  // only when the kernel cannot copy between the two files
    State state = State::Running;
    std::string error;
};

}  // namespace Platform::Desktop
