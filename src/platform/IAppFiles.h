#pragma once
// The app's folders and plain file operations. Paths are absolute, without a trailing slash.
// File operations report failure by their result (and the log); they never throw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// A file copy made in steps by a job on the main loop. The target is replaced only by the step
// that finishes it, flushed to disk; a failed or abandoned copy leaves the target as it was.
class IFileCopy {
public:
    virtual ~IFileCopy() = default;
    // Copies up to `maxBytes` more; true while there is more to copy.
    virtual bool Step(uint64_t maxBytes) = 0;
    virtual bool Succeeded() const = 0;
    virtual float Progress() const = 0;     // 0..1
    virtual std::string Error() const = 0;  // why it failed
};

class IAppFiles {
public:
    virtual ~IAppFiles() = default;

    virtual std::string PersistentDataPath() = 0;  // the add-on cache lives here
    virtual std::string PackagedFilesPath() = 0;   // read-only files shipped with the app
    virtual std::string ApplicationId() = 0;       // "com.vantor.addons"

    virtual bool FileExists(const std::string& path) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    // Replaces the file atomically (temporary file in the same folder, then rename).
    virtual bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual bool CreateDirectory(const std::string& path) = 0;  // with missing parents
    // Starts copying `from` onto `to` (see IFileCopy); a copy that cannot start fails at once.
    virtual std::unique_ptr<IFileCopy> StartCopy(const std::string& from,
                                                 const std::string& to) = 0;
};

}  // namespace Platform
