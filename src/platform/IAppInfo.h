#pragma once
// What the app knows about its own build, for screens that show it (an About page).
#include <string>
#include <utility>

namespace Platform {

class IAppInfo {
public:
    virtual ~IAppInfo() = default;
    virtual const std::string& Version() const = 0;  // "0.1.0"
};

// The values the host was built with.
class FixedAppInfo : public IAppInfo {
public:
    explicit FixedAppInfo(std::string version_) : version(std::move(version_)) {}
    const std::string& Version() const override { return version; }

private:
    std::string version;
};

}  // namespace Platform
