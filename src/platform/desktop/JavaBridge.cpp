#include "platform/desktop/JavaBridge.h"

#include "platform/desktop/PluginMinecraft.h"

namespace Platform::Desktop {

namespace {
class NativeObject : public JavaObject {
public:
    explicit NativeObject(std::string className) : className(std::move(className)) {}
    std::string ClassName() const override { return className; }

private:
    std::string className;
};
}  // namespace

JavaBridge::JavaBridge() : activity(std::make_shared<NativeObject>(ActivityClass)) {}

JavaBridge::~JavaBridge() = default;

void JavaBridge::RegisterClass(const std::string& className,
                               std::unique_ptr<NativeClass> nativeClass) {
    classes[className] = std::move(nativeClass);
}

NativeClass* JavaBridge::FindClass(const std::string& className) const {
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second.get();
}

PluginMinecraft* JavaBridge::Plugin() const {
    return dynamic_cast<PluginMinecraft*>(FindClass(PluginMinecraft::ClassName));
}

JavaObjectRef JavaBridge::CurrentActivity() {
    return activity;
}

JavaObjectRef JavaBridge::NewObject(const std::string& className) {
    if (!FindClass(className))
        throw JavaException("java.lang.ClassNotFoundException: " + className);
    return std::make_shared<NativeObject>(className);
}

JavaValue JavaBridge::CallStatic(const JavaObject& target, const std::string& method,
                                 const std::vector<JavaValue>& args) {
    NativeClass* nativeClass = FindClass(target.ClassName());
    if (!nativeClass)
        throw JavaException("java.lang.ClassNotFoundException: " + target.ClassName());
    return nativeClass->CallStatic(method, args);
}

}  // namespace Platform::Desktop
