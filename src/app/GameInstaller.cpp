#include "app/GameInstaller.h"

#include "app/AppCore.h"
#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"

namespace Vantor {

ENGINE_REGISTER_COMPONENT(GameInstaller);

void GameInstaller::Fields(Engine::FieldVisitor& v) {
    v.Field("appCore", appCore);
    v.Field("adsManager", adsManager);
}

void GameInstaller::InstallBindings(Engine::Container& container) {
    // The services register themselves (ENGINE_REGISTER_SERVICE); one missing here is named by
    // the start-up error of every field that needed it.
    auto& services = Engine::ServiceRegistry::Instance();
    for (Engine::GameObject* object : {appCore, adsManager})
        if (object) services.BindFrom(container, *object);
    services.BindMade(container);
    if (auto* core = container.TryResolve<Core::AppCore>())
        container.BindInstance<Ads::IFirstAdRun>(core);
}

}  // namespace Vantor
