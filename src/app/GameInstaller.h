#pragma once
// The composition root: binds the app's shared services for injection into every component.
#include "engine/Container.h"

namespace Vantor {

class GameInstaller : public Engine::SceneInstaller {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void InstallBindings(Engine::Container& container) override;

    Engine::GameObject* appCore = nullptr;     // carries AppCore, WindowsManager, SoundsManager
    Engine::GameObject* adsManager = nullptr;  // carries AdsManager
};

}  // namespace Vantor
