#include "engine/ComponentRegistry.h"

#include "engine/Lifecycle.h"

namespace Engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(std::string name, std::type_index type, Factory factory) {
    names[type] = name;
    byName[std::move(name)] = factory;
}

ComponentRegistry::Factory ComponentRegistry::Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

std::string_view ComponentRegistry::NameOf(const Component& c) const {
    auto it = names.find(std::type_index(typeid(c)));
    return it == names.end() ? std::string_view() : std::string_view(it->second);
}

namespace Detail {

Component* AddRegistered(GameObject& object, std::string_view name) {
    auto& registry = ComponentRegistry::Instance();
    auto factory = registry.Find(name);
    if (!factory) return nullptr;
    for (auto& c : object.Components()) {
        bool& required = Lifecycle::AddedAsRequirement(*c);
        if (required && registry.NameOf(*c) == name) {
            required = false;
            return c.get();
        }
    }
    return factory(object);
}

}  // namespace Detail

}  // namespace Engine
