#pragma once
// App folders on Linux: the persistent data folder (default $XDG_DATA_HOME/vantor-addons) and
// the packaged files folder (the assets folder).
#include <string>

#include "platform/IAppFiles.h"

namespace Platform::Desktop {

class XdgAppFiles : public IAppFiles {
public:
    static constexpr const char* Id = "com.vantor.addons";

    XdgAppFiles(std::string dataDir, std::string assetsDir);

    std::string PersistentDataPath() override { return dataDir; }
    std::string PackagedFilesPath() override { return assetsDir; }
    std::string ApplicationId() override { return Id; }

    bool FileExists(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes) override;
    bool DirectoryExists(const std::string& path) override;
    bool CreateDirectory(const std::string& path) override;

    // $XDG_DATA_HOME/vantor-addons, or ~/.local/share/vantor-addons.
    static std::string DefaultDataDir();

private:
    std::string dataDir, assetsDir;
};

}  // namespace Platform::Desktop
