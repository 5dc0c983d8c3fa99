#include "engine/Fields.h"

namespace Engine {

FieldVisitor::~FieldVisitor() = default;

// Visitors that do not care about a kind of field skip it.
void FieldVisitor::Field(const char*, std::vector<GameObject*>&) {}
void FieldVisitor::EnumField(const char* name, int& v, std::span<const EnumName>) {
    Field(name, v);
}
void FieldVisitor::JsonField(const char*, nlohmann::json&) {}
void FieldVisitor::ComponentField(const char*, const ComponentSlot&) {}
void FieldVisitor::ComponentListField(const char*, const ComponentListSlot&) {}
void FieldVisitor::Required(const char*) {}

}  // namespace Engine
