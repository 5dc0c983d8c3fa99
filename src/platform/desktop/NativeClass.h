#pragma once
// A native class behind the desktop Java bridge: its static methods, called by name.
#include <string>
#include <vector>

#include "platform/IJavaBridge.h"

namespace Platform::Desktop {

class NativeClass {
public:
    virtual ~NativeClass() = default;
    // Throws JavaException for an unknown method or wrong arguments.
    virtual JavaValue CallStatic(const std::string& method, const std::vector<JavaValue>& args) = 0;
};

}  // namespace Platform::Desktop
