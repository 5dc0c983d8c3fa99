/*
 * Resolves target strings to scene objects and gathers the references held in the components'
 * authored fields. FieldTargetsOf sends a ReferenceCollector through an object's components, and
 * ResolveTarget compares the collected field names with the part of the target after the screen
 * name. TargetRoots walks the scene and keeps the objects that IsScreenObject accepts.
 */
#include "main/TargetFinder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Vantor::Host {

namespace {
constexpr std::array<std::string_view, 16> kScreenNames = {
    "LoadingScreen",    "ConsentScreen",       "MainMenu",
    "ModList",          "VersionsPopup",       "WatchAdPopup",
    "InstallScreen",    "InstallResultScreen", "SavingPopup",
    "UniversalMessage", "HelpScreen",          "PrivacyScreen",
    "LanguagePopup",    "AgeSelectorPage",     "Ad",
    "AdsOverlay"};

// Collects references; leaves every value untouched.
class ReferenceCollector : public Engine::FieldVisitor {
public:
    explicit ReferenceCollector(std::vector<FieldTarget>& out_) : out(out_) {}
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Engine::Vec2&) override {}
    void Field(const char*, Engine::Color&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char* name, Engine::GameObject*& v) override {
        if (v) out.push_back({name, v, nullptr});
    }
    void Field(const char* name, std::vector<Engine::GameObject*>& v) override {
        // The index is the position in the list, and null elements leave gaps: a list of null and
        // B yields only "name[1]".
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i])
                out.push_back({std::string(name) + "[" + std::to_string(i) + "]", v[i], nullptr});
    }
    void EnumField(const char*, int&, std::span<const Engine::EnumName>) override {}
    void JsonField(const char*, nlohmann::json&) override {}
    void ComponentField(const char* name, const Engine::ComponentSlot& slot) override {
        if (Engine::Component* c = slot.get(slot.slot)) out.push_back({name, &c->Object(), c});
    }
    void ComponentListField(const char* name, const Engine::ComponentListSlot& slot) override {
        size_t n = slot.size(slot.slot);
        for (size_t i = 0; i < n; ++i)
            if (Engine::Component* c = slot.at(slot.slot, i))
                out.push_back({std::string(name) + "[" + std::to_string(i) + "]", &c->Object(), c});
    }

private:
    std::vector<FieldTarget>& out;
};

void CollectRoots(Engine::GameObject& object, std::vector<Engine::GameObject*>& out) {
    // The object goes in before its children, which gives the draw order, and the walk continues
    // below a screen, so nested screens are listed too.
    if (IsScreenObject(object)) out.push_back(&object);
    for (Engine::GameObject* child : object.Children()) CollectRoots(*child, out);
}

// "SCREEN.FIELD" split at the first dot outside brackets; false when there is none.
bool SplitField(const std::string& target, std::string& screen, std::string& field) {
    // Depth keeps dots inside brackets from splitting. "ModDescription[2].installButton" gives
    // "ModDescription[2]" and "installButton"; "ModList.item[3]" gives "ModList" and "item[3]",
    // the form the collector uses for list elements.
    int depth = 0;
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '[')
            ++depth;
        else if (target[i] == ']')
            --depth;
        else if (target[i] == '.' && depth == 0) {
            screen = target.substr(0, i);
            field = target.substr(i + 1);
            return true;
        }
    }
    return false;
}
}  // namespace

// The result follows component order, then the order in which each component visits its fields.
// Two components with the same field name both appear.
std::vector<FieldTarget> FieldTargetsOf(Engine::GameObject& object) {
    std::vector<FieldTarget> out;
    ReferenceCollector collector(out);
    for (auto& component : object.Components()) component->Fields(collector);
    return out;
}

bool IsScreenObject(const Engine::GameObject& object) {
    const std::string& name = object.Name();
    if (std::find(kScreenNames.begin(), kScreenNames.end(), name) != kScreenNames.end())
        return true;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that accepts any index.
    if (name.rfind("ModDescription[", 0) == 0) return true;
    auto& registry = Engine::ComponentRegistry::Instance();
    for (auto& component : object.Components()) {
        std::string_view type = registry.NameOf(*component);
        if (type == "UIPage") return true;
        // Screen views (MainMenuView, GalleryView, ...); the window manager's view is no screen.
        if (type.size() > 4 && type.ends_with("View") && type != "WindowsManagerView") return true;
    }
    return false;
}

std::vector<Engine::GameObject*> TargetRoots(Engine::Scene& scene) {
    std::vector<Engine::GameObject*> out;
    for (Engine::GameObject* root : scene.Roots()) CollectRoots(*root, out);
    return out;
}

Engine::GameObject* ResolveTarget(RunnerContext& context, const std::string& target) {
    for (const TargetResolver& resolver : RunnerHooks::TargetResolvers()) {
        Engine::GameObject* object = nullptr;
        // A resolver that returns true ends the search even if it left the object null, so it can
        // claim a target and report that nothing is there.
        if (resolver(context, target, object)) return object;
    }
    Engine::Scene& scene = context.runtime.GetScene();
    std::string screenName, field;
    // Without a dot the whole target is an object name, and it need not belong to a screen.
    if (!SplitField(target, screenName, field)) return scene.FindByName(target);
    Engine::GameObject* screen = scene.FindByName(screenName);
    if (!screen) return nullptr;
    // The first match wins when several components share the field name; indexes are part of the
    // compared text, so "items[2]" must match exactly.
    for (const FieldTarget& t : FieldTargetsOf(*screen))
        if (t.field == field) return t.object;
    return nullptr;
}

}  // namespace Vantor::Host
