#include "engine/Container.h"

namespace Engine {

Container::Container() = default;

Container::~Container() {
    Clear();
}

void Container::Clear() {
    bindings.clear();
    while (!owner.empty()) owner.pop_back();  // reverse order of binding
}

ServiceRegistry& ServiceRegistry::Instance() {
    static ServiceRegistry registry;
    return registry;
}

void ServiceRegistry::BindFrom(Container& container, const GameObject& object) const {
    for (auto bind : fromObject) bind(container, object);
}

void ServiceRegistry::BindMade(Container& container) const {
    for (auto bind : made) bind(container);
}

Injector::Injector(const Container& container, const Component& component)
    : container(container), component(component) {}

void Injector::Missing(const char* name, std::string_view type) {
    errors.push_back(std::string(component.TypeName()) + "." + name + ": no binding for " +
                     std::string(type));
}

}  // namespace Engine
