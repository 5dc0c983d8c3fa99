/*
 * Turns script actions into input for the running app and reads visible widgets back as JSON. Taps
 * and keys are queued on the event system, text input, focus navigator or engine input, while
 * swipes and scrolls set the list's position directly. Actions that depend on geometry refresh the
 * layout first, since positions may be stale after a change. Functions that can refuse return a
 * reason, with an empty string meaning success.
 */
#include "main/RunnerInput.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"
#include "main/AppHost.h"
#include "main/TargetFinder.h"

namespace Vantor::Host::RunnerInput {

namespace {
// The walk starts at the object itself, so an object counts as inside itself; a null object gives
// false.
bool IsInside(const Engine::GameObject* object, const Engine::GameObject* ancestor) {
    for (; object; object = object->Parent())
        if (object == ancestor) return true;
    return false;
}

// The name a tester knows the covering thing by: the screen (or ad, overlay) it belongs to, else
// the top-level object under the canvas it is part of.
std::string CoverName(const Engine::GameObject& hit) {
    // The nearest screen object wins, starting with the hit object itself.
    for (const Engine::GameObject* o = &hit; o; o = o->Parent())
        if (IsScreenObject(*o)) return o->Name();
    // Climbs until the parent is a root. For a hit on Label in Canvas > Panel > Button > Label it
    // stops at Panel, whose parent Canvas has no parent. A hit on a root returns the root's own
    // name.
    const Engine::GameObject* top = &hit;
    while (top->Parent() && top->Parent()->Parent()) top = top->Parent();
    return top->Name();
}

// Uses the visible part of the target, so a half-scrolled row is aimed at where it can be seen. A
// visible rect at (10, 20) sized 100 by 40 gives (60, 40). On false the centre is left unset.
bool VisibleCentre(Engine::GameObject& target, Engine::Vec2& centre) {
    Engine::Rect r = Engine::UI::EventSystem::Current().VisibleRect(&target);
    if (r.width <= 0 || r.height <= 0) return false;
    centre = {r.x + r.width / 2, r.y + r.height / 2};
    return true;
}

template <class T>
T* Find(const Engine::GameObject& object) {
    return object.GetComponent<T>();
}

template <class T, class F>
nlohmann::json Visible(Engine::Runtime& runtime, F value) {
    nlohmann::json out = nlohmann::json::object();
    for (Engine::GameObject* root : TargetRoots(runtime.GetScene())) {
        if (!root->ActiveInHierarchy()) continue;
        for (const FieldTarget& t : FieldTargetsOf(*root)) {
            if (!t.object->ActiveInHierarchy()) continue;
            // The field may already name the component; if that is of another type or absent, the
            // object is searched for a T instead.
            T* widget = t.component ? dynamic_cast<T*>(t.component) : nullptr;
            if (!widget) widget = t.object->GetComponent<T>();
            if (!widget || !widget->IsActiveAndEnabled()) continue;
            std::string key = root->Name() + "." + t.field;
            // When two fields share a key, such as Settings.title, the first one found is kept.
            if (!out.contains(key)) out[key] = value(*widget);
        }
    }
    return out;
}
}  // namespace

// The cheap state checks come first, then the layout is refreshed and the hit test decides. The
// order sets which reason is reported: an inactive, disabled button is "hidden", not "not
// interactable".
std::string TapRefusal(AppHost& host, Engine::GameObject* target) {
    if (!target) return "not found";
    if (!target->ActiveInHierarchy()) return "hidden";
    if (auto* selectable = target->GetComponent<Engine::UI::Selectable>()) {
        if (!selectable->IsActiveAndEnabled() || !selectable->IsInteractable())
            return "not interactable";
    }
    host.UpdateLayout();
    Engine::Vec2 centre;
    if (!VisibleCentre(*target, centre)) return "hidden";
    Engine::GameObject* hit = Engine::UI::EventSystem::Current().HitTest(centre);
    if (!hit) return "hidden";
    // A hit on a descendant counts, because a button's label or icon is often what lies topmost at
    // its centre.
    if (IsInside(hit, target)) return "";
    return "covered by " + CoverName(*hit);
}

// Aims at the same point as TapRefusal but does not repeat its checks, so callers should ask there
// first. With no visible area nothing is queued.
void Tap(AppHost& host, Engine::GameObject& target) {
    host.UpdateLayout();
    Engine::Vec2 centre;
    if (!VisibleCentre(target, centre)) return;
    auto& events = Engine::UI::EventSystem::Current();
    events.QueuePointerDown(centre);
    events.QueuePointerUp(centre);
}

// Moves the list without pointer events, so a list covered by something else is still moved. The
// type is checked before visibility, so a hidden object of the wrong kind is reported as the wrong
// kind.
std::string Swipe(AppHost& host, Engine::GameObject* target, int panel) {
    if (!target) return "not found";
    auto* snap = Find<Engine::UI::ScrollSnap>(*target);
    if (!snap) return "not a scroll-snap list";
    if (!target->ActiveInHierarchy()) return "hidden";
    host.UpdateLayout();
    snap->SettleOnPanel(panel);
    return "";
}

std::string Scroll(AppHost& host, Engine::GameObject* target, Engine::Vec2 position) {
    if (!target) return "not found";
    auto* scroll = Find<Engine::UI::ScrollRect>(*target);
    if (!scroll) return "not a scroll view";
    if (!target->ActiveInHierarchy()) return "hidden";
    host.UpdateLayout();
    scroll->SetNormalizedPosition(position);
    return "";
}

void Key(AppHost& host, const std::string& name) {
    using Engine::UI::EditKey;
    auto& text = Engine::UI::TextInput::Current();
    auto& focus = Engine::UI::FocusNavigator::Current();
    auto back = [&] { host.Runtime().GetInput().QueueKeyDown(Engine::Key::Escape); };
    // These three names act the same whether or not a text field is being edited; the meaning of
    // the rest depends on it.
    if (name == "back") return back();
    if (name == "tab") return focus.QueueMove(1);
    if (name == "shift-tab") return focus.QueueMove(-1);
    // Outside editing, left and right move the focus by -1 and 1 as shift-tab and tab do, and
    // escape acts as back.
    if (!text.Editing()) {
        if (name == "enter") return focus.QueueActivate();
        if (name == "escape") return back();
        if (name == "left" || name == "right") return focus.QueueMove(name == "left" ? -1 : 1);
        if (name == "home") return focus.QueueKey(Engine::UI::NavKey::Home);
        if (name == "end") return focus.QueueKey(Engine::UI::NavKey::End);
        return;  // an editing key with nothing to edit
    }
    if (name == "enter") return text.QueueSubmit();
    if (name == "escape") return text.QueueEscape();
    static const std::pair<const char*, EditKey> keys[] = {
        {"backspace", EditKey::Backspace}, {"delete", EditKey::Delete},
        {"left", EditKey::Left},           {"right", EditKey::Right},
        {"home", EditKey::Home},           {"end", EditKey::End},
        {"select-all", EditKey::SelectAll}};
    // A name that matches no entry falls out of the loop and does nothing.
    for (const auto& [word, key] : keys)
        if (name == word) return text.QueueKey(key);
}

nlohmann::json VisibleTexts(Engine::Runtime& runtime) {
    return Visible<Engine::UI::Text>(
        runtime, [](Engine::UI::Text& t) { return nlohmann::json(t.GetText()); });
}

nlohmann::json VisibleToggles(Engine::Runtime& runtime) {
    return Visible<Engine::UI::Toggle>(
        runtime, [](Engine::UI::Toggle& t) { return nlohmann::json(t.IsOn()); });
}

}  // namespace Vantor::Host::RunnerInput
