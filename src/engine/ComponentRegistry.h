#pragma once
// Component types by name, for the scene loader and Scene::Instantiate. A type registers itself
// with one line in its own source file, inside its namespace:
//   ENGINE_REGISTER_COMPONENT(HelpScreenController);
// (the library holding such files is linked whole, so no registration is dropped).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/GameObject.h"

namespace Engine {

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Register(std::string name) {
        static_assert(std::is_default_constructible_v<T>,
                      "registered components need a default constructor");
        Add(std::move(name), std::type_index(typeid(T)),
            [](GameObject& o) -> Component* { return o.AddComponent<T>(); });
    }
    // For ENGINE_REGISTER_COMPONENT: registers while the program starts.
    template <class T>
    static bool RegisterAtStart(const char* name) {
        Instance().Register<T>(name);
        return true;
    }
    using Factory = Component* (*)(GameObject&);
    // Null when unknown.
    Factory Find(std::string_view name) const;
    // The registered name of a component's type ("" when unregistered).
    std::string_view NameOf(const Component& c) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

private:
    void Add(std::string name, std::type_index type, Factory factory);
    std::map<std::string, Factory, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> names;
};

#define ENGINE_REGISTER_COMPONENT(Type)                         \
    [[maybe_unused]] static const bool engineRegistered##Type = \
        ::Engine::ComponentRegistry::RegisterAtStart<Type>(#Type)

namespace Detail {
// Adds a component by registered name. A component of that type that AddComponent added as a
// requirement is taken instead of adding a second one (once). Null when the name is unknown.
Component* AddRegistered(GameObject& object, std::string_view name);
}  // namespace Detail

}  // namespace Engine
