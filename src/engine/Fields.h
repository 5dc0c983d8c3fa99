#pragma once
// Authored fields. A component lists them in Fields(); the scene loader binds them from JSON,
// Scene::Instantiate copies them and the runner looks them up by name.
//   void Fields(FieldVisitor& v) override { Base::Fields(v); v.Field("modId", modId); }
#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/TypeName.h"

namespace Engine {

// Type-erased access to a `T*` field (T a component type).
struct ComponentSlot {
    void* slot;
    std::string_view typeName;
    Component* (*get)(const void* slot);
    void (*set)(void* slot, Component* c);           // c is null or found by findOn
    Component* (*findOn)(const GameObject& object);  // object.GetComponent<T>()
    bool (*isA)(const Component* c);                 // dynamic_cast<const T*>(c) != null
};

// Type-erased access to a `std::vector<T*>` field.
struct ComponentListSlot {
    void* slot;
    std::string_view typeName;
    size_t (*size)(const void* slot);
    Component* (*at)(const void* slot, size_t i);
    void (*clear)(void* slot);
    void (*push)(void* slot, Component* c);
    Component* (*findOn)(const GameObject& object);
    bool (*isA)(const Component* c);
};

struct EnumName {
    const char* name;
    int value;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor();
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, std::vector<std::string>& v) = 0;
    virtual void Field(const char* name, std::vector<float>& v) = 0;
    virtual void Field(const char* name, GameObject*& v) = 0;
    virtual void Field(const char* name, std::vector<GameObject*>& v);
    // Enum authored by name ("Sliced"); `names` lists every value.
    virtual void EnumField(const char* name, int& v, std::span<const EnumName> names);
    // Raw JSON for composite values (a sprite {"file","rect","border"}); null when not authored.
    virtual void JsonField(const char* name, nlohmann::json& v);
    virtual void ComponentField(const char* name, const ComponentSlot& slot);
    virtual void ComponentListField(const char* name, const ComponentListSlot& slot);
    // The next field `name` must be authored (null says "none here" on purpose); the scene
    // loader reports a missing one like a misspelt one.
    virtual void Required(const char* name);

    template <class T>
    requires std::derived_from<T, Component>
    void Field(const char* name, T*& v) {
        ComponentSlot s{&v,
                        Engine::TypeName<T>(),
                        [](const void* p) -> Component* { return *static_cast<T* const*>(p); },
                        [](void* p, Component* c) { *static_cast<T**>(p) = dynamic_cast<T*>(c); },
                        [](const GameObject& o) -> Component* { return o.GetComponent<T>(); },
                        [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }};
        ComponentField(name, s);
    }
    template <class T>
    requires std::derived_from<T, Component>
    void Field(const char* name, std::vector<T*>& v) {
        ComponentListSlot s{
            &v,
            Engine::TypeName<T>(),
            [](const void* p) { return static_cast<const std::vector<T*>*>(p)->size(); },
            [](const void* p, size_t i) -> Component* {
                return (*static_cast<const std::vector<T*>*>(p))[i];
            },
            [](void* p) { static_cast<std::vector<T*>*>(p)->clear(); },
            [](void* p, Component* c) {
                static_cast<std::vector<T*>*>(p)->push_back(dynamic_cast<T*>(c));
            },
            [](const GameObject& o) -> Component* { return o.GetComponent<T>(); },
            [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }};
        ComponentListField(name, s);
    }
    template <class E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& v, std::initializer_list<EnumName> names) {
        int value = static_cast<int>(v);
        EnumField(name, value, std::span<const EnumName>(names.begin(), names.size()));
        v = static_cast<E>(value);
    }
};

}  // namespace Engine
