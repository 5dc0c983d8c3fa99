#include "engine/GameObject.h"

#include <algorithm>
#include <limits>

#include "engine/Lifecycle.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Engine {

using Detail::Lifecycle;

namespace {
uint64_t hierarchyVersion = 1;
}

uint64_t HierarchyVersion() {
    return hierarchyVersion;
}
namespace Detail {
void HierarchyChanged() {
    ++hierarchyVersion;
}
}  // namespace Detail

GameObject::GameObject(Scene& scene, std::string name) : scene(&scene), name(std::move(name)) {}

GameObject::~GameObject() {
    // Components go in reverse attach order, so a component can still see what it requires.
    while (!components.empty()) {
        components.pop_back();
        ForgetLookups();
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> component, std::string_view typeName,
                              bool hasOnFrame, bool hasOnFirstFrame) {
    Component* c = component.get();
    c->object = this;
    c->typeName = typeName;
    c->hasOnFrame = hasOnFrame;
    c->hasOnFirstFrame = hasOnFirstFrame;
    components.push_back(std::move(component));
    ForgetLookups();
    ++hierarchyVersion;
    if (destroyed) {
        c->destroyed = true;
        return c;
    }
    if (Lifecycle::HooksLive(*scene)) {
        std::vector<std::string> errors;
        Injector in(scene->GetRuntime()->GetContainer(), *c);
        c->injected = true;
        Lifecycle::Call([&] { c->Inject(in); });
        for (auto& e : in.Errors()) Log::Error(e);
        Lifecycle::Up(*c);
    }
    return c;
}

void GameObject::SetParent(GameObject* newParent, int index) {
    if (destroyed) return;
    if (newParent && (newParent->destroyed || &newParent->GetScene() != scene)) {
        Log::Error("SetParent: '" + Path() + "' cannot move under a destroyed or foreign object");
        return;
    }
    for (GameObject* p = newParent; p; p = p->parent) {
        if (p == this) {
            Log::Error("SetParent: '" + Path() + "' cannot move under its own descendant");
            return;
        }
    }
    ++hierarchyVersion;
    auto& oldList = parent ? parent->children : scene->roots;
    oldList.erase(std::find(oldList.begin(), oldList.end(), this));
    parent = newParent;
    auto& newList = parent ? parent->children : scene->roots;
    if (index < 0 || static_cast<size_t>(index) > newList.size())
        index = static_cast<int>(newList.size());
    newList.insert(newList.begin() + index, this);
    Propagate(parent ? parent->activeInHierarchy : true);
}

int GameObject::SiblingIndex() const {
    const auto& list = parent ? parent->children : scene->roots;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int i) {
    if (destroyed) return;
    ++hierarchyVersion;
    auto& list = parent ? parent->children : scene->roots;
    list.erase(std::find(list.begin(), list.end(), this));
    if (i < 0) i = 0;
    if (static_cast<size_t>(i) > list.size()) i = static_cast<int>(list.size());
    list.insert(list.begin() + i, this);
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active || destroyed) return;
    activeSelf = active;
    ++hierarchyVersion;
    Propagate(parent ? parent->activeInHierarchy : true);
}

void GameObject::Propagate(bool parentActive) {
    const bool now = activeSelf && parentActive && !destroyed;
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    if (Lifecycle::HooksLive(*scene)) {
        for (size_t i = 0; i < components.size(); ++i) {
            if (activeInHierarchy != now) return;  // a hook switched us back; that call finished
            if (now)
                Lifecycle::Up(*components[i]);
            else
                Lifecycle::Down(*components[i], true);
        }
    }
    auto kids = children;
    for (GameObject* child : kids) {
        if (activeInHierarchy != now) return;
        if (child->parent == this) child->Propagate(activeInHierarchy);
    }
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent;
            continue;
        }
        const GameObject* next = nullptr;
        for (GameObject* child : at->children)
            if (child->name == part) {
                next = child;
                break;
            }
        at = next;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = this; o; o = o->parent) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->name;
    }
    return out;
}

void GameObject::DestroyTree(bool runHooks) {
    if (runHooks)
        for (size_t i = 0; i < components.size(); ++i) {
            Component& c = *components[i];
            if (c.created && !c.destroyed) Lifecycle::Call([&] { c.OnDestroyed(); });
        }
    auto kids = children;
    for (GameObject* child : kids) child->DestroyTree(runHooks);
}

void GameObject::Destroy() {
    if (destroyed) return;
    // Marked first: hooks below cannot re-activate it.
    std::vector<GameObject*> subtree{this};
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroyed = true;
        for (GameObject* c : subtree[i]->children) subtree.push_back(c);
    }
    bool live = Lifecycle::HooksLive(*scene);
    // OnDisable for what was active; routines stop.
    std::vector<GameObject*> order{this};
    for (size_t i = 0; i < order.size(); ++i) {
        GameObject* o = order[i];
        for (size_t k = 0; k < o->components.size(); ++k) o->components[k]->StopAllRoutines();
        if (o->activeInHierarchy) {
            o->activeInHierarchy = false;
            if (live)
                for (size_t k = 0; k < o->components.size(); ++k)
                    Lifecycle::Down(*o->components[k], true);
        }
        for (GameObject* c : o->children) order.push_back(c);
    }
    DestroyTree(live || scene->tearingDown);
    ++hierarchyVersion;
    for (GameObject* o : subtree) {
        for (auto& c : o->components) c->destroyed = true;
        o->ForgetLookups();
    }
    // Detach from the tree now; memory goes at the end of the frame.
    auto& list = parent ? parent->children : scene->roots;
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
    for (GameObject* o : subtree) scene->Release(o);
}

}  // namespace Engine
