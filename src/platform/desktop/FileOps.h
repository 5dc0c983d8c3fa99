#pragma once
// File writing that never leaves a half-written file under the final name: everything goes to
// a temporary file in the same folder and is renamed into place once complete. Copies stream
// through the kernel (copy_file_range), so memory use does not grow with the file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Desktop {

using CopyProgress = std::function<void(uint64_t done, uint64_t total)>;

// A fresh, exclusively created temporary file next to `target` (".NAME.part-XXXXXX").
// Returns the open descriptor (or -1 with `error`) and its path in `tempPath`. The descriptor
// holds an exclusive lock for as long as it is open, which tells a sweep that it is in use.
int CreateTempNextTo(const std::filesystem::path& target, std::filesystem::path& tempPath,
                     std::string* error);

// True for the names CreateTempNextTo makes.
bool IsTempFileName(std::string_view name);

// Removes the temporary files a killed process left in `dir` (and, with `subfolders`, below it):
// those of our naming that no open descriptor locks. Links are not followed. Returns how many went.
int SweepTempFiles(const std::filesystem::path& dir, bool subfolders = false);

// Removes one temporary file unless a writer still holds its lock (or it is not a plain file).
bool RemoveStaleTempFile(const std::filesystem::path& file);

// Flushes a folder's entries to disk (after a rename into it).
void SyncDirectory(const std::filesystem::path& dir);

// Replaces `path` with `data`. With `durable`, the data and the rename reach the disk before it
// returns (fsync of the file and of its folder).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, bool durable,
                     std::string* error);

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

// "name.ext" -> "name (n).ext"; names without an extension get the number at the end.
std::string NumberedName(const std::string& name, int n);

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

// The errno behind the last failure any function here reported on the calling thread (0 = none
// yet), so that a caller can name the cause: no space, read-only, not a folder.
int LastFileErrno();

// True for a plain file name: not empty, no path separator, not "." or "..", no NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace Platform::Desktop
