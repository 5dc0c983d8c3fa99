#include "platform/IJavaBridge.h"

namespace Platform {

namespace {
const char* KindName(const JavaValue& v) {
    switch (v.index()) {
        case 0:
            return "void";
        case 1:
            return "boolean";
        case 2:
            return "String";
        default:
            return "Object";
    }
}
}  // namespace

void IJavaBridge::CallStaticVoid(const JavaObject& target, const std::string& method,
                                 const std::vector<JavaValue>& args) {
    CallStatic(target, method, args);
}

bool IJavaBridge::CallStaticBool(const JavaObject& target, const std::string& method,
                                 const std::vector<JavaValue>& args) {
    JavaValue v = CallStatic(target, method, args);
    if (auto* b = std::get_if<bool>(&v)) return *b;
    throw JavaException(target.ClassName() + "." + method + " returned " + KindName(v) +
                        ", expected boolean");
}

std::string IJavaBridge::CallStaticString(const JavaObject& target, const std::string& method,
                                          const std::vector<JavaValue>& args) {
    JavaValue v = CallStatic(target, method, args);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw JavaException(target.ClassName() + "." + method + " returned " + KindName(v) +
                        ", expected String");
}

std::string JavaValueText(const JavaValue& value) {
    switch (value.index()) {
        case 0:
            return "null";
        case 1:
            return std::get<bool>(value) ? "true" : "false";
        case 2:
            return std::get<std::string>(value);
        default: {
            const auto& obj = std::get<JavaObjectRef>(value);
            return obj ? obj->ClassName() : "null";
        }
    }
}

}  // namespace Platform
