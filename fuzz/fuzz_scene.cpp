// Scene files: parsed and bound against every component type the app registers (includes resolve
// next to the packaged scenes). Hooks do not run: the runtime is not started.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "main/AppHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Fuzz::SilenceLog();
        Vantor::Host::AppHost::RegisterComponents();
        return true;
    }();
    (void)ready;
    auto runtime = std::make_unique<Engine::Runtime>();
    try {
        Engine::LoadSceneFromString(runtime->GetScene(),
                                    std::string(reinterpret_cast<const char*>(data), size),
                                    std::string(VANTOR_SOURCE_ASSETS) + "/scene/fuzz.json");
    } catch (const Engine::SceneLoadError&) {
    }
    return 0;
}
