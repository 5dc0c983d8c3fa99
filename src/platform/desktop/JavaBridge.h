#pragma once
// The desktop Java bridge: native classes registered under their fully qualified names, objects
// made by class name, static calls by method name. Main thread only; native classes that work on
// other threads report back through the main-thread dispatcher.
#include <map>
#include <memory>
#include <string>

#include "platform/IJavaBridge.h"
#include "platform/desktop/NativeClass.h"

namespace Platform::Desktop {

class PluginMinecraft;

class JavaBridge : public IJavaBridge {
public:
    static constexpr const char* ActivityClass = "com.vantor.addons.MainActivity";

    JavaBridge();
    ~JavaBridge() override;

    void RegisterClass(const std::string& className, std::unique_ptr<NativeClass> nativeClass);
    NativeClass* FindClass(const std::string& className) const;
    // The installer plugin when it is registered (the runner scripts it).
    PluginMinecraft* Plugin() const;

    JavaObjectRef CurrentActivity() override;
    JavaObjectRef NewObject(const std::string& className) override;
    JavaValue CallStatic(const JavaObject& target, const std::string& method,
                         const std::vector<JavaValue>& args) override;

private:
    std::map<std::string, std::unique_ptr<NativeClass>> classes;
    JavaObjectRef activity;
};

}  // namespace Platform::Desktop
