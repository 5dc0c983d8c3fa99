#pragma once
// Opens web addresses in the user's browser.
#include <string>

namespace Platform {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // http and https only; anything else is refused (false, with a warning).
    virtual bool OpenURL(const std::string& url) = 0;
};

}  // namespace Platform
