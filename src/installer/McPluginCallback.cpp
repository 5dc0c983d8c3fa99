/*
 * Turns calls that arrive by Java method name into the two C++ callbacks a caller can set. Invoke
 * matches the name, and onSuccess or onError then runs the callback; until a caller sets its own,
 * shared do-nothing handlers stand in.
 */
#include "installer/McPluginCallback.h"

#include "engine/Log.h"

namespace {
// Shared do-nothing handlers, made once.
const Engine::Callback<>& NoSuccess() {
    static const Engine::Callback<> handler = [] {};
    return handler;
}
const Engine::Callback<std::string>& NoError() {
    static const Engine::Callback<std::string> handler = [](std::string) {};
    return handler;
}
}  // namespace

McPluginCallback::McPluginCallback()
    : Platform::JavaProxy(JavaInterface),
      OnOperationSuccess(NoSuccess()),
      OnOperationError(NoError()) {}

void McPluginCallback::onSuccess() {
    if (OnOperationSuccess) OnOperationSuccess();
}

void McPluginCallback::onError(std::string errorMessage) {
    if (OnOperationError) OnOperationError(std::move(errorMessage));
}

Platform::JavaValue McPluginCallback::Invoke(const std::string& methodName,
                                             const std::vector<Platform::JavaValue>& args) {
    if (methodName == "onSuccess") {
        onSuccess();
    } else if (methodName == "onError") {
        // A missing argument, or one that is not a string, still ends in onError, with an empty
        // text, so the failure is not lost.
        const std::string* message = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        onError(message ? *message : std::string());
    } else {
        Engine::Log::Warning("McPluginCallback has no method " + methodName);
    }
    return {};
}
