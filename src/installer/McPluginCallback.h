#pragma once
// The installer plugin's callback interface, implemented on our side: the plugin calls
// onSuccess() or onError(message) once per "ApplyMod", on the main thread.
#include <string>
#include <vector>

#include "engine/Event.h"
#include "platform/IJavaBridge.h"

class McPluginCallback : public Platform::JavaProxy {
public:
    static constexpr const char* JavaInterface = "com.vantor.plugin.McPluginCallback";

    McPluginCallback();

    Engine::Callback<> OnOperationSuccess;
    Engine::Callback<std::string> OnOperationError;

    // The Java interface's methods, by their exact names.
    void onSuccess();
    void onError(std::string errorMessage);

    Platform::JavaValue Invoke(const std::string& methodName,
                               const std::vector<Platform::JavaValue>& args) override;
};
