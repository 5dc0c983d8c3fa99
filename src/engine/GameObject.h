#pragma once
// GameObject: a named node of the scene tree carrying components, active or inactive.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/TypeName.h"

namespace Engine {

namespace Detail {
template <class T>
constexpr bool OverridesOnFrame() {
    return !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
}
template <class T>
constexpr bool OverridesOnFirstFrame() {
    return !std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>;
}
template <class T>
concept HasRequires = requires {
    typename T::Requires;
};
// One address per type, for the component lookup cache.
template <class T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}
}  // namespace Detail

// Bumped whenever the tree's shape or order, an object's activation or a component's list or
// enabled state changes; caches derived from the tree (world rects, tap targets) compare it.
uint64_t HierarchyVersion();
namespace Detail {
void HierarchyChanged();
}

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    GameObject* Parent() const { return parent; }
    void SetParent(GameObject* parent, int index = -1);  // -1 = last; null = a root
    const std::vector<GameObject*>& Children() const { return children; }
    size_t ChildCount() const { return children.size(); }
    GameObject* GetChild(size_t i) const { return i < children.size() ? children[i] : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling();
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);  // no-op when unchanged; runs OnCreate/OnEnable down the tree
    bool IsDestroyed() const { return destroyed; }

    // Answers are remembered per type until the component list changes, so the lookups made
    // every frame (layout, drawing, hit testing) cost a short pointer scan, not dynamic_casts.
    template <class T>
    T* GetComponent() const {
        const void* key = Detail::TypeKey<T>();
        for (const LookupEntry& e : lookups)
            if (e.type == key) return static_cast<T*>(e.found);
        T* found = nullptr;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) {
                found = t;
                break;
            }
        lookups.push_back({key, found});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) out.push_back(t);
        return out;
    }
    // Self first, then depth-first in child order; inactive objects skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Required components (T::Requires) are added first when missing. Injected at once if the
    // scene has started; OnCreate/OnEnable at once if the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>,
                      "AddComponent<T>: T must derive from Component");
        if constexpr (Detail::HasRequires<T>)
            AddRequired(static_cast<typename T::Requires*>(nullptr));
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), Engine::TypeName<T>(), Detail::OverridesOnFrame<T>(),
               Detail::OverridesOnFirstFrame<T>());
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    GameObject* Find(std::string_view relativePath) const;  // "Header/CloseButton", ".", ".."
    std::string Path() const;                               // "/Canvas/MainMenu/Header"
    Scene& GetScene() const { return *scene; }

    // OnDisable (if active), OnDestroyed for it and its children, then removed from the tree;
    // memory is freed at the end of the frame so callers up the stack stay valid.
    void Destroy();

    // Used by AddComponent and the scene loader.
    Component* Attach(std::unique_ptr<Component> component, std::string_view typeName,
                      bool hasOnFrame, bool hasOnFirstFrame);

private:
    friend class Scene;
    friend class Detail::Lifecycle;

    template <class... R>
    void AddRequired(TypeList<R...>*) {
        (AddOneRequired<R>(), ...);
    }
    template <class R>
    void AddOneRequired() {
        if (!GetComponent<R>()) AddComponent<R>()->addedAsRequirement = true;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) out.push_back(t);
        for (GameObject* child : children) child->CollectInChildren(out, includeInactive);
    }
    void Propagate(bool parentActive);
    void DestroyTree(bool runDisable);
    void ForgetLookups() const { lookups.clear(); }

    struct LookupEntry {
        const void* type;
        void* found;  // already cast to the asked type; null = none
    };

    Scene* scene;
    std::string name;
    GameObject* parent = nullptr;
    std::vector<GameObject*> children;
    std::vector<std::unique_ptr<Component>> components;
    mutable std::vector<LookupEntry> lookups;
    size_t sceneSlot = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyed = false;
};

}  // namespace Engine

namespace Engine {
template <class T>
T* Component::GetComponent() const {
    return object ? object->GetComponent<T>() : nullptr;
}
}  // namespace Engine
