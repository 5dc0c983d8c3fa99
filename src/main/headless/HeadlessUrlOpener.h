#pragma once
// The URL opener of headless runs: it checks addresses as the desktop one does and starts no
// browser (an accepted address counts as opened).
#include "platform/desktop/XdgUrlOpener.h"

namespace Vantor::Host {

class HeadlessUrlOpener : public Platform::Desktop::XdgUrlOpener {
protected:
    bool Launch(const std::string&, std::string*) override { return true; }
};

}  // namespace Vantor::Host
