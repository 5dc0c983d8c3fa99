#pragma once
// The device's wall clock.

namespace Platform {

class IClock {
public:
    virtual ~IClock() = default;
    virtual int LocalYear() = 0;  // the local calendar year, e.g. 2026
};

}  // namespace Platform
