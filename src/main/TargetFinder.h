#pragma once
// Finds what a runner target names, and which objects are "screens" for the dump.
//   NAME          first object with that name (screen objects, "AdsOverlay", "Ad")
//   SCREEN.FIELD  the object an authored field FIELD of any component on SCREEN refers to
//   SCREEN.FIELD[i]  element i of a list field
// Resolvers registered through RunnerHooks are asked first (e.g. "ModList.item[k]").
#include <functional>
#include <string>
#include <vector>

#include "main/RunnerHooks.h"

namespace Engine {
class Component;
class GameObject;
class Scene;
}  // namespace Engine

namespace Vantor::Host {

struct FieldTarget {
    std::string field;             // "modsButton", "items[2]"
    Engine::GameObject* object;    // the object the field refers to (never null)
    Engine::Component* component;  // the referenced component, null for a GameObject field
};

// Every component/object reference among the authored fields of `object`'s components.
std::vector<FieldTarget> FieldTargetsOf(Engine::GameObject& object);

// The objects whose fields are dump and tap targets: the screens, "Ad" and "AdsOverlay",
// in draw order (depth-first, children in order), active or not.
std::vector<Engine::GameObject*> TargetRoots(Engine::Scene& scene);
// Screen objects: the app's screen names, and objects carrying a page or a screen view.
bool IsScreenObject(const Engine::GameObject& object);

Engine::GameObject* ResolveTarget(RunnerContext& context, const std::string& target);

}  // namespace Vantor::Host
