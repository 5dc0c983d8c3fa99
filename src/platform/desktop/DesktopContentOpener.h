#pragma once
// Hands a file to the game: the program registered for the add-on types first, then the
// launcher, then its Flatpak; started without a shell, the file as one argument. Every path
// handed over is recorded, whether or not a program was found. Headless, only programs on PATH
// are started (the Flatpak form, which reaches the system-wide app, is left out).
#include "platform/IContentOpener.h"
#include "platform/Services.h"

namespace Platform::Desktop {

class DesktopContentOpener : public IContentOpener {
public:
    DesktopContentOpener(Records& records, bool headless = false);
    bool Open(const std::string& absolutePath) override;

private:
    Records& records;
    bool headless;
};

}  // namespace Platform::Desktop
