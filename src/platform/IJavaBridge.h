#pragma once
// Bridge to the native (Java-style) side: named classes with static methods, objects made by
// class name, and proxies through which the native side calls back into ours.
//
// Contract:
// - Values crossing the bridge are strings, booleans and object references (JavaValue).
// - Failures (unknown class or method, bad arguments, a failing native method) throw
//   JavaException with the native side's message; nothing is returned half-done.
// - A proxy's methods are invoked on the main thread, through the main-thread dispatcher when
//   the native side reports from a worker thread.
// Calls are made on the main thread.
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

// A reference to a native object.
class JavaObject {
public:
    virtual ~JavaObject() = default;
    virtual std::string ClassName()
        const = 0;  // fully qualified: "com.vantor.plugin.PluginMinecraft"
};

using JavaObjectRef = std::shared_ptr<JavaObject>;
// Null (void), boolean, string or object.
using JavaValue = std::variant<std::monostate, bool, std::string, JavaObjectRef>;

// Our object seen by the native side as an implementation of a named interface.
class JavaProxy : public JavaObject {
public:
    explicit JavaProxy(std::string interfaceName) : interfaceName(std::move(interfaceName)) {}
    const std::string& InterfaceName() const { return interfaceName; }
    std::string ClassName() const override { return interfaceName; }
    // The native side calls an interface method by its exact name. Unknown names are ignored.
    virtual JavaValue Invoke(const std::string& methodName, const std::vector<JavaValue>& args) = 0;

private:
    std::string interfaceName;
};

struct JavaException : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class IJavaBridge {
public:
    virtual ~IJavaBridge() = default;

    // The app's current activity (the object the native plugins are initialised with).
    virtual JavaObjectRef CurrentActivity() = 0;
    // A new object of that class, made with no constructor arguments.
    virtual JavaObjectRef NewObject(const std::string& className) = 0;
    // Calls the static method `method` of the object's class.
    virtual JavaValue CallStatic(const JavaObject& target, const std::string& method,
                                 const std::vector<JavaValue>& args) = 0;

    // Typed forms: a result of another type than asked for throws JavaException.
    void CallStaticVoid(const JavaObject& target, const std::string& method,
                        const std::vector<JavaValue>& args = {});
    bool CallStaticBool(const JavaObject& target, const std::string& method,
                        const std::vector<JavaValue>& args = {});
    std::string CallStaticString(const JavaObject& target, const std::string& method,
                                 const std::vector<JavaValue>& args = {});
};

// The text form of a value for logs and state dumps: strings as they are, booleans as JSON,
// objects as their class name.
std::string JavaValueText(const JavaValue& value);

}  // namespace Platform
