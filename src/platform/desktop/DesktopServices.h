#pragma once
// Fills a Services bundle with the desktop implementations: preferences, localisation, app
// files, clock, URL opener, HTTP, content opener and the Java bridge with the installer plugin.
// Audio and screen are the host's (Sdl*/Headless*); the ad SDKs and the review service are the
// simulated ones. Also installs the log sink (standard error + log file).
#include <string>

#include "platform/Services.h"

namespace Platform::Desktop {

class FilePreferences;
class JavaBridge;
class PluginMinecraft;

struct DesktopOptions {
    std::string dataDir;       // persistent data folder; empty = $XDG_DATA_HOME/vantor-addons
    std::string assetsDir;     // packaged files folder (holds translations.tsv and addons/)
    std::string downloadsDir;  // where the installer plugin saves; empty = the XDG download folder
    std::string logFile;       // empty = vantor-addons.log in the data folder
    bool headless = false;     // the URL opener records without starting a browser
};

void MakeDesktopServices(Services& services, const DesktopOptions& options);

// Saves unsaved preferences; the host calls it at the end of every frame (cheap when clean).
void FlushPreferences(Services& services);

// The desktop pieces behind the interfaces, for the runner's settings (null when not desktop).
FilePreferences* DesktopPreferences(Services& services);
JavaBridge* DesktopJavaBridge(Services& services);
PluginMinecraft* DesktopPlugin(Services& services);

}  // namespace Platform::Desktop
