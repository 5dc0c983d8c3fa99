#include "engine/Scene.h"

#include <any>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/Lifecycle.h"
#include "engine/Log.h"

namespace Engine {

Scene::Scene(Runtime* runtime) : runtime(runtime) {}

Scene::~Scene() {
    // No hooks here: Teardown is the orderly way out. Children before parents is not needed:
    // objects only hold raw pointers to each other.
    destroyedObjects.clear();
    objects.clear();
}

Scene::Batch::Batch(Scene& s) : scene(s) {
    ++scene.batchDepth;
}
Scene::Batch::~Batch() {
    --scene.batchDepth;
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent && (parent->IsDestroyed() || &parent->GetScene() != this)) {
        Log::Error("CreateObject: parent of '" + name + "' is destroyed or in another scene");
        parent = nullptr;
    }
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* o = owned.get();
    o->sceneSlot = objects.size();
    objects.push_back(std::move(owned));
    o->parent = parent;
    (parent ? parent->children : roots).push_back(o);
    o->activeInHierarchy = parent ? parent->ActiveInHierarchy() : true;
    return o;
}

void Scene::Release(GameObject* o) {
    size_t slot = o->sceneSlot;
    if (slot >= objects.size() || objects[slot].get() != o) return;
    destroyedObjects.push_back(std::move(objects[slot]));
    if (slot + 1 != objects.size()) {
        objects[slot] = std::move(objects.back());
        objects[slot]->sceneSlot = slot;
    }
    objects.pop_back();
}

void Scene::FreeDestroyed() {
    while (!destroyedObjects.empty()) {
        auto batch = std::move(destroyedObjects);
        destroyedObjects.clear();
        batch.clear();  // destructors may destroy more
    }
}

GameObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots) {
        if (root->Name() != first) continue;
        if (slash == std::string_view::npos) return root;
        std::string_view rest = path.substr(slash + 1);
        // ".." would leave the scene; a root has no parent, so Find yields null for it.
        if (GameObject* found = root->Find(rest)) return found;
    }
    return nullptr;
}

namespace {
GameObject* FindByNameIn(const std::vector<GameObject*>& list, std::string_view name) {
    for (GameObject* o : list) {
        if (o->Name() == name) return o;
        if (GameObject* found = FindByNameIn(o->Children(), name)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::FindByName(std::string_view name) const {
    return FindByNameIn(roots, name);
}

void Scene::Teardown() {
    if (tearingDown) return;
    tearingDown = true;
    auto list = roots;
    for (GameObject* root : list) root->Destroy();
    FreeDestroyed();
    started = false;
    tearingDown = false;
}

namespace {

// Reads a component's authored fields in order, then writes them into a copy of the same type.
class CopyVisitor : public FieldVisitor {
public:
    using Remap = std::function<Component*(Component*)>;
    using RemapObject = std::function<GameObject*(GameObject*)>;
    bool writing = false;
    size_t next = 0;
    std::vector<std::any> values;
    RemapObject remapObject;
    Remap remapComponent;

    template <class T>
    void Copy(T& v) {
        if (!writing) {
            values.emplace_back(v);
            return;
        }
        if (next < values.size())
            if (auto* stored = std::any_cast<T>(&values[next])) v = *stored;
        ++next;
    }
    void Field(const char*, bool& v) override { Copy(v); }
    void Field(const char*, int& v) override { Copy(v); }
    void Field(const char*, float& v) override { Copy(v); }
    void Field(const char*, std::string& v) override { Copy(v); }
    void Field(const char*, Vec2& v) override { Copy(v); }
    void Field(const char*, Color& v) override { Copy(v); }
    void Field(const char*, std::vector<std::string>& v) override { Copy(v); }
    void Field(const char*, std::vector<float>& v) override { Copy(v); }
    void Field(const char*, GameObject*& v) override {
        Copy(v);
        if (writing) v = remapObject(v);
    }
    void Field(const char*, std::vector<GameObject*>& v) override {
        Copy(v);
        if (writing)
            for (auto& o : v) o = remapObject(o);
    }
    void EnumField(const char*, int& v, std::span<const EnumName>) override { Copy(v); }
    void JsonField(const char*, nlohmann::json& v) override { Copy(v); }
    void ComponentField(const char*, const ComponentSlot& slot) override {
        if (!writing) {
            values.emplace_back(slot.get(slot.slot));
            return;
        }
        Component* c = nullptr;
        if (next < values.size())
            if (auto* stored = std::any_cast<Component*>(&values[next]))
                c = remapComponent(*stored);
        ++next;
        slot.set(slot.slot, c && slot.isA(c) ? c : nullptr);
    }
    void ComponentListField(const char*, const ComponentListSlot& slot) override {
        if (!writing) {
            std::vector<Component*> list;
            for (size_t i = 0; i < slot.size(slot.slot); ++i) list.push_back(slot.at(slot.slot, i));
            values.emplace_back(std::move(list));
            return;
        }
        slot.clear(slot.slot);
        if (next < values.size())
            if (auto* stored = std::any_cast<std::vector<Component*>>(&values[next]))
                for (Component* c : *stored) {
                    Component* mapped = remapComponent(c);
                    slot.push(slot.slot, mapped && slot.isA(mapped) ? mapped : nullptr);
                }
        ++next;
    }
};

}  // namespace

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent, int index) {
    std::unordered_map<const GameObject*, GameObject*> objectMap;
    std::unordered_map<const Component*, Component*> componentMap;
    std::vector<std::pair<Component*, Component*>> pairs;  // original, copy
    auto& registry = ComponentRegistry::Instance();
    GameObject* root = nullptr;
    {
        Batch batch(*this);
        std::function<GameObject*(const GameObject&, GameObject*)> copyTree =
            [&](const GameObject& from, GameObject* under) {
                GameObject* to = CreateObject(from.Name(), under);
                to->SetActive(from.ActiveSelf());
                objectMap[&from] = to;
                for (auto& c : from.Components()) {
                    if (c->destroyed) continue;
                    std::string_view name = registry.NameOf(*c);
                    Component* made = name.empty() ? nullptr : Detail::AddRegistered(*to, name);
                    if (!made) {
                        Log::Error("Instantiate: component " + std::string(c->TypeName()) +
                                   " of '" + from.Path() + "' is not registered; not copied");
                        continue;
                    }
                    made->SetEnabled(c->Enabled());
                    componentMap[c.get()] = made;
                    pairs.emplace_back(c.get(), made);
                }
                for (GameObject* child : from.Children()) copyTree(*child, to);
                return to;
            };
        root = copyTree(original, parent);
        if (index >= 0) root->SetSiblingIndex(index);
        for (auto& [from, to] : pairs) {
            CopyVisitor v;
            v.remapObject = [&](GameObject* o) -> GameObject* {
                auto it = objectMap.find(o);
                return it == objectMap.end() ? o : it->second;
            };
            v.remapComponent = [&](Component* c) -> Component* {
                auto it = componentMap.find(c);
                return it == componentMap.end() ? c : it->second;
            };
            Detail::Lifecycle::Call([&] { from->Fields(v); });
            v.writing = true;
            Detail::Lifecycle::Call([&] { to->Fields(v); });
        }
    }
    Detail::Lifecycle::StartNew(*this, {root});
    return root;
}

bool Scene::Holds(const GameObject* target) const {
    if (!target) return false;
    std::vector<const GameObject*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (o == target) return !o->IsDestroyed();
        for (const GameObject* c : o->Children()) stack.push_back(c);
    }
    return false;
}

}  // namespace Engine
