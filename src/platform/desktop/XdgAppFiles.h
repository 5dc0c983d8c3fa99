#pragma once
// App folders on Linux: the persistent data folder, where the app keeps its add-on cache (by
// default $XDG_CACHE_HOME/vantor-addons, see AppFolders.h), and the packaged files folder (the
// assets folder).
#include <string>

#include "platform/IAppFiles.h"

namespace Platform::Desktop {

class XdgAppFiles : public IAppFiles {
public:
    static constexpr const char* Id = "com.vantor.addons";

    XdgAppFiles(std::string dataDir, std::string assetsDir);  // both made absolute

    std::string PersistentDataPath() override { return dataDir; }
    std::string PackagedFilesPath() override { return assetsDir; }
    std::string ApplicationId() override { return Id; }

    bool FileExists(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) override;
    bool DirectoryExists(const std::string& path) override;
    bool CreateDirectory(const std::string& path) override;
    std::unique_ptr<IFileCopy> StartCopy(const std::string& from, const std::string& to) override;

private:
    std::string dataDir, assetsDir;
};

}  // namespace Platform::Desktop
