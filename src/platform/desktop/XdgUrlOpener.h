#pragma once
// Opens web addresses with `xdg-open`, started without a shell. Only http and https addresses
// are accepted.
#include <string>

#include "platform/IUrlOpener.h"

namespace Platform::Desktop {

class XdgUrlOpener : public IUrlOpener {
public:
    bool OpenURL(const std::string& url) override;

    static bool IsWebAddress(const std::string& url);

protected:
    // Starts the browser for an accepted address; false with `error` when it cannot.
    virtual bool Launch(const std::string& url, std::string* error);
};

}  // namespace Platform::Desktop
