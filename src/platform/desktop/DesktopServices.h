#pragma once
// Fills a Services bundle with the desktop implementations: preferences, localisation, app
// files, clock, HTTP (MakeDesktopCore), and the URL opener, the content opener and the Java
// bridge with the installer plugin (MakeDesktopOpeners). Audio and screen are the host's; the ad
// SDKs and the review service are the simulated ones. Also installs the log sink (standard error
// + log file), after moving the files of an older version's data folder to their XDG folders
// (AppFolders.h).
#include <memory>
#include <string>

#include "platform/Services.h"
#include "platform/desktop/DesktopContentOpener.h"

namespace Platform::Desktop {

class FilePreferences;
class JavaBridge;
class PluginMinecraft;

struct DesktopOptions {
    std::string dataDir;       // one folder for everything; empty = the XDG folders
    std::string assetsDir;     // packaged files folder (holds translations.tsv and addons/)
    std::string downloadsDir;  // where the installer plugin saves; empty = the XDG download folder
    std::string logFile;       // empty = vantor-addons.log in the state folder
    std::string gameDataDir;   // the game's folder; empty = the stored setting, else looked for
};

// Preference keys of the game folder settings: the folder to install into, and "off" to leave
// the game's global resource pack list alone.
inline constexpr const char* GameFolderKey = "gameDataFolder";
inline constexpr const char* GlobalPacksKey = "globalResourcePacks";

// Throws std::runtime_error when the XDG folders are needed and there is no home folder.
void MakeDesktopCore(Services& services, const DesktopOptions& options);
void MakeDesktopOpeners(Services& services, const DesktopOptions& options);
// Both of the above.
void MakeDesktopServices(Services& services, const DesktopOptions& options);
// Registers the installer plugin, after sweeping what killed saves left in its download folder.
void RegisterInstallerPlugin(JavaBridge& bridge, std::unique_ptr<PluginMinecraft> plugin);

// The game folder settings as they stand: `gameDataDir` first, then the stored ones.
GameSettingsSource GameSettingsFor(std::string gameDataDir, IPreferences* preferences);

// Saves unsaved preferences; the host calls it at the end of every frame (cheap when clean).
void FlushPreferences(Services& services);

// The desktop pieces behind the interfaces, for the runner's settings (null when not desktop).
FilePreferences* DesktopPreferences(Services& services);
JavaBridge* DesktopJavaBridge(Services& services);
PluginMinecraft* DesktopPlugin(Services& services);

}  // namespace Platform::Desktop
