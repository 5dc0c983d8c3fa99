#pragma once
// Opens web addresses with `xdg-open`, started without a shell. Only http and https addresses
// are accepted; every accepted one is recorded. Headless, it records and starts nothing.
#include "platform/IUrlOpener.h"
#include "platform/Services.h"

namespace Platform::Desktop {

class XdgUrlOpener : public IUrlOpener {
public:
    XdgUrlOpener(Records& records, bool headless);
    bool OpenURL(const std::string& url) override;

    static bool IsWebAddress(const std::string& url);

private:
    Records& records;
    bool headless;
};

}  // namespace Platform::Desktop
