#pragma once
// The app's folders and plain file operations. Paths are absolute, without a trailing slash.
// File operations report failure by their result (and the log); they never throw.
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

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
};

}  // namespace Platform
