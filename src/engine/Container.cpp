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

Injector::Injector(const Container& container, const Component& component)
    : container(container), component(component) {}

void Injector::Missing(const char* name, std::string_view type) {
    errors.push_back(std::string(component.TypeName()) + "." + name + ": no binding for " +
                     std::string(type));
}

}  // namespace Engine
