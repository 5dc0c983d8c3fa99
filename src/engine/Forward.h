#pragma once
// Forward declarations of the runtime's types, for headers that only pass pointers around.

namespace Engine {

class Component;
class GameObject;
class Scene;
class Runtime;
class Routine;
class Job;
class MainThreadDispatcher;
class Input;
class FieldVisitor;
class Container;
class Injector;
class SceneInstaller;
class ComponentRegistry;
class FrameClock;
template <class... T>
struct TypeList;
template <class... Args>
class Event;

}  // namespace Engine
