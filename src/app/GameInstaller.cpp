#include "app/GameInstaller.h"

#include "ads/AdsManager.h"
#include "app/AppCore.h"
#include "app/SoundsManager.h"
#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "ui/navigation/UIPageController.h"
#include "ui/navigation/WindowsManager.h"

namespace Vantor {

ENGINE_REGISTER_COMPONENT(GameInstaller);

namespace {
template <class T>
void BindFrom(Engine::Container& container, Engine::GameObject* object, const char* field) {
    T* instance = object ? object->GetComponent<T>() : nullptr;
    if (!instance) {
        // Left unbound: start-up then names every field that needed it.
        Engine::Log::Error(std::string("GameInstaller: no ") + std::string(Engine::TypeName<T>()) +
                           " on " + field);
        return;
    }
    container.BindInstance<T>(instance);
}
}  // namespace

void GameInstaller::Fields(Engine::FieldVisitor& v) {
    v.Field("appCore", appCore);
    v.Field("adsManager", adsManager);
}

void GameInstaller::InstallBindings(Engine::Container& container) {
    BindFrom<Core::AppCore>(container, appCore, "appCore");
    BindFrom<WindowsManager>(container, appCore, "appCore");
    BindFrom<SoundsManager>(container, appCore, "appCore");
    BindFrom<Ads::AdsManager>(container, adsManager, "adsManager");
    container.BindSingle<UI::UIPageController>();
}

}  // namespace Vantor
