#pragma once
// Readable type names for messages (injection errors, registry), without RTTI name mangling.
#include <string_view>

namespace Engine {

template <class T>
constexpr std::string_view TypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    auto start = f.find("T = ") + 4;
    auto end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
}

}  // namespace Engine
