#pragma once
// Fills a Services bundle with the desktop implementations: preferences, localisation, app
// files, clock, URL opener, HTTP, content opener and the Java bridge with the installer plugin.
// Audio and screen are the host's (Sdl*/Headless*); the ad SDKs and the review service are the
// simulated ones. Also installs the log sink (standard error + log file), after moving the files
// of an older version's data folder to their XDG folders (AppFolders.h).
#include <string>

#include "platform/Services.h"

namespace Platform::Desktop {

class FilePreferences;
class JavaBridge;
class PluginMinecraft;

struct DesktopOptions {
    std::string dataDir;       // one folder for everything; empty = the XDG folders
    std::string assetsDir;     // packaged files folder (holds translations.tsv and addons/)
    std::string downloadsDir;  // where the installer plugin saves; empty = the XDG download folder
    std::string logFile;       // empty = vantor-addons.log in the state folder
    bool headless = false;     // the URL opener records without starting a browser
};

// Throws std::runtime_error when the XDG folders are needed and there is no home folder.
void MakeDesktopServices(Services& services, const DesktopOptions& options);

// Saves unsaved preferences; the host calls it at the end of every frame (cheap when clean).
void FlushPreferences(Services& services);

// The desktop pieces behind the interfaces, for the runner's settings (null when not desktop).
FilePreferences* DesktopPreferences(Services& services);
JavaBridge* DesktopJavaBridge(Services& services);
PluginMinecraft* DesktopPlugin(Services& services);

}  // namespace Platform::Desktop
