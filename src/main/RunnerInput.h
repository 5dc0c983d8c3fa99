#pragma once
// What the runner does to the widgets: taps through the real event system (with the reasons a
// finger could not make one), swipes and scrolls as after a drag, and the visible texts and
// toggles of the dump.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace Engine {
class GameObject;
class Runtime;
}  // namespace Engine

namespace Vantor::Host {

class AppHost;

namespace RunnerInput {

// "" when a tap on `target` would land; else "not found", "hidden", "not interactable" or
// "covered by NAME".
std::string TapRefusal(AppHost& host, Engine::GameObject* target);
// Queues press + release at the centre of the target's visible rect (delivered next frame).
void Tap(AppHost& host, Engine::GameObject& target);
// The scroll-snap list on `target` comes to rest on `panel`; "" or why not.
std::string Swipe(AppHost& host, Engine::GameObject* target, int panel);
// The scroll view on `target` moves to normalised `position`; "" or why not.
std::string Scroll(AppHost& host, Engine::GameObject* target, Engine::Vec2 position);

// A key of `key NAME`, routed as the window routes it: the editing keys to the text field that
// takes the keyboard, the others to the focus; `back` is always the back key.
void Key(AppHost& host, const std::string& name);

// {"SCREEN.FIELD": text} / {"SCREEN.FIELD": on} of every visible label / toggle.
nlohmann::json VisibleTexts(Engine::Runtime& runtime);
nlohmann::json VisibleToggles(Engine::Runtime& runtime);

}  // namespace RunnerInput
}  // namespace Vantor::Host
