#pragma once
// Hands a local file to the app the system chooses for its type (for add-ons: the game).
#include <string>

namespace Platform {

class IContentOpener {
public:
    virtual ~IContentOpener() = default;
    // False when no app could be started for it (the reason is logged).
    virtual bool Open(const std::string& absolutePath) = 0;
};

}  // namespace Platform
