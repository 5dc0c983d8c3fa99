#include "engine/Lifecycle.h"

#include "engine/Container.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Engine::Detail {

bool Lifecycle::HooksLive(const Scene& scene) {
    return scene.started && scene.batchDepth == 0 && scene.runtime != nullptr;
}

void Lifecycle::Up(Component& c) {
    if (c.destroyed || !c.object) return;
    GameObject& o = *c.object;
    if (!o.ActiveInHierarchy() || !HooksLive(o.GetScene())) return;
    if (!c.created) {
        c.created = true;
        Call([&] { c.OnCreate(); });
        if (!o.ActiveInHierarchy() || c.destroyed) return;
    }
    if (c.enabled && !c.active) {
        c.active = true;
        o.GetScene().GetRuntime()->RegisterActive(c);
        Call([&] { c.OnEnable(); });
    }
}

void Lifecycle::Down(Component& c, bool stopRoutines) {
    if (stopRoutines) c.StopAllRoutines();
    if (!c.active) return;
    c.active = false;
    if (Runtime* rt = c.object->GetScene().GetRuntime()) rt->UnregisterActive(c);
    Call([&] { c.OnDisable(); });
}

void Lifecycle::RunUp(GameObject& o) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    for (size_t i = 0; i < o.components.size(); ++i) {
        if (!o.ActiveInHierarchy()) return;
        Up(*o.components[i]);
    }
    auto children = o.children;
    for (GameObject* child : children)
        if (child->parent == &o && o.ActiveInHierarchy()) RunUp(*child);
}

void Lifecycle::InjectTree(GameObject& o, Container& container, std::vector<std::string>& errors) {
    for (size_t i = 0; i < o.components.size(); ++i) {
        Component& c = *o.components[i];
        if (c.injected) continue;
        c.injected = true;
        Injector in(container, c);
        try {
            c.Inject(in);
        } catch (const std::exception& e) {
            errors.push_back(std::string(c.TypeName()) + ".Inject: " + e.what());
        }
        errors.insert(errors.end(), in.Errors().begin(), in.Errors().end());
    }
    for (GameObject* child : o.children) InjectTree(*child, container, errors);
}

void Lifecycle::StartNew(Scene& scene, const std::vector<GameObject*>& roots) {
    if (!HooksLive(scene)) return;
    std::vector<std::string> errors;
    for (GameObject* o : roots)
        if (!o->IsDestroyed()) InjectTree(*o, scene.runtime->GetContainer(), errors);
    for (auto& e : errors) Log::Error(e);
    for (GameObject* o : roots)
        if (!o->IsDestroyed()) RunUp(*o);
}

}  // namespace Engine::Detail
