#include "platform/desktop/XdgUrlOpener.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "platform/desktop/Process.h"

namespace Platform::Desktop {

bool XdgUrlOpener::IsWebAddress(const std::string& url) {
    size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    std::string rest = url.substr(colon + 3);
    if (rest.empty() || rest[0] == '/') return false;
    // Control characters and spaces have no place in an address handed to another program.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool XdgUrlOpener::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Engine::Log::Warning("Refused to open \"" + url + "\": only http and https addresses open");
        return false;
    }
    std::string error;
    if (!Launch(url, &error)) {
        Engine::Log::Error("Cannot open " + url + ": " + error);
        return false;
    }
    return true;
}

bool XdgUrlOpener::Launch(const std::string& url, std::string* error) {
    return Spawn({"xdg-open", url}, error);
}

}  // namespace Platform::Desktop
