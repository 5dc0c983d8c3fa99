#pragma once
// Hands a file to the game: the program registered for the add-on types first, then the
// launcher, then its Flatpak; started without a shell, the file as one argument. Every path
// handed over is recorded, whether or not a program was found.
#include "platform/IContentOpener.h"
#include "platform/Services.h"

namespace Platform::Desktop {

class DesktopContentOpener : public IContentOpener {
public:
    explicit DesktopContentOpener(Records& records);
    bool Open(const std::string& absolutePath) override;

private:
    Records& records;
};

}  // namespace Platform::Desktop
