#pragma once
// Scene: owns every GameObject. Hooks only run once the scene has started (Runtime::Start).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace Engine {

namespace Detail {
struct SceneTemplate;  // see SceneLoader.cpp
}

class Scene {
public:
    explicit Scene(Runtime* runtime = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);  // active by default
    const std::vector<GameObject*>& Roots() const { return roots; }
    // Whether `o` is a live object of this scene. Searched from the roots, so a pointer to an
    // object destroyed and freed since it was remembered is never dereferenced.
    bool Holds(const GameObject* o) const;
    GameObject* Find(std::string_view path) const;        // "/Canvas/MainMenu" or "Canvas/MainMenu"
    GameObject* FindByName(std::string_view name) const;  // first match, depth-first
    void Teardown();                                      // OnDestroyed for everything

    // A copy of `original` and its subtree (components made through the ComponentRegistry,
    // authored fields copied; references inside the copied subtree point into the copy).
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr,
                            int index = -1);

    bool Started() const { return started; }
    Runtime* GetRuntime() const { return runtime; }
    size_t ObjectCount() const { return objects.size(); }

    // While held, new components are not injected and get no hooks (the loader binds them first).
    struct Batch {
        explicit Batch(Scene& s);
        ~Batch();
        Scene& scene;
    };

    // Templates the scene loader read into this scene, by name (see InstantiateTemplate).
    std::map<std::string, std::shared_ptr<const Detail::SceneTemplate>, std::less<>>& Templates() {
        return templates;
    }

    // Runtime internals.
    void MarkStarted() { started = true; }
    void FreeDestroyed();  // end of frame

private:
    friend class GameObject;
    void Release(GameObject* o);  // moves a destroyed object to the end-of-frame list
    friend class Detail::Lifecycle;

    Runtime* runtime;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
    std::vector<std::unique_ptr<GameObject>> destroyedObjects;
    std::map<std::string, std::shared_ptr<const Detail::SceneTemplate>, std::less<>> templates;
    int batchDepth = 0;
    bool started = false;
    bool tearingDown = false;
};

}  // namespace Engine
