#pragma once
// Dependency injection: bindings by type, filled into components' Inject() fields before any
// hook runs.
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/TypeName.h"

namespace Engine {

// Start-up failed: the message lists every "<Component type>.<field>: no binding for <T>".
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Container {
public:
    Container();
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // An existing component/object, single. Binding a type again replaces the binding.
    template <class T>
    void BindInstance(T* instance) {
        bindings[Key<T>()] = static_cast<void*>(instance);
    }
    // Container-made and owned, single.
    template <class T, class... A>
    void BindSingle(A&&... args) {
        BindSingleAs<T, T>(std::forward<A>(args)...);
    }
    // Container-made Impl, resolved as T (an interface).
    template <class T, class Impl, class... A>
    void BindSingleAs(A&&... args) {
        auto owned = std::make_shared<Impl>(std::forward<A>(args)...);
        T* asT = owned.get();
        owner.push_back(std::shared_ptr<void>(owned, owned.get()));
        bindings[Key<T>()] = static_cast<void*>(asT);
    }
    template <class T>
    T* TryResolve() const {
        auto it = bindings.find(Key<T>());
        return it == bindings.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    bool Has() const {
        return bindings.count(Key<T>()) != 0;
    }
    void Clear();

private:
    // One address per type; works for incomplete types too (typeid would not).
    template <class T>
    static const void* Key() {
        static const char tag = 0;
        return &tag;
    }
    std::unordered_map<const void*, void*> bindings;
    std::vector<std::shared_ptr<void>> owner;  // container-made, freed in reverse order
};

class Injector {
public:
    Injector(const Container& container, const Component& component);
    // A missing binding leaves the field null and is reported (start-up fails).
    template <class T>
    void Field(const char* name, T*& field) {
        field = container.TryResolve<T>();
        if (!field) Missing(name, Engine::TypeName<T>());
    }
    // For a service a component can do without: a missing binding leaves the field null.
    template <class T>
    void OptionalField(const char* /*name*/, T*& field) {
        field = container.TryResolve<T>();
    }
    const std::vector<std::string>& Errors() const { return errors; }

private:
    void Missing(const char* name, std::string_view type);
    const Container& container;
    const Component& component;
    std::vector<std::string> errors;
};

// The scene's installer component: binds services before anything is injected.
class SceneInstaller : public Component {
public:
    virtual void InstallBindings(Container& container) = 0;
};

// Services that say so where they live, with one line in their own source file:
//   ENGINE_REGISTER_SERVICE(WindowsManager);          // a component, bound from the object
//                                                     // that carries it
//   ENGINE_REGISTER_MADE_SERVICE(UIPageController);   // made and owned by the container
// so the composition root binds them without naming them.
class ServiceRegistry {
public:
    static ServiceRegistry& Instance();
    template <class T>
    static bool RegisterAtStart() {
        Instance().fromObject.push_back([](Container& c, const GameObject& o) {
            if (T* t = o.GetComponent<T>()) c.BindInstance<T>(t);
        });
        return true;
    }
    template <class T>
    static bool RegisterMadeAtStart() {
        Instance().made.push_back([](Container& c) { c.BindSingle<T>(); });
        return true;
    }
    // Binds every registered component service that `object` carries.
    void BindFrom(Container& container, const GameObject& object) const;
    void BindMade(Container& container) const;

private:
    std::vector<void (*)(Container&, const GameObject&)> fromObject;
    std::vector<void (*)(Container&)> made;
};

#define ENGINE_REGISTER_SERVICE(Type)                        \
    [[maybe_unused]] static const bool engineService##Type = \
        ::Engine::ServiceRegistry::RegisterAtStart<Type>()
#define ENGINE_REGISTER_MADE_SERVICE(Type)                       \
    [[maybe_unused]] static const bool engineMadeService##Type = \
        ::Engine::ServiceRegistry::RegisterMadeAtStart<Type>()

}  // namespace Engine
