#include "engine/SceneLoader.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/Lifecycle.h"

namespace Engine {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kMaxDepth =
    128;  // objects, templates and includes; bounds recursion on hostile input

struct Source {
    std::string file;  // as shown in messages
    fs::path dir;      // for relative includes
};

[[noreturn]] void Fail(const Source& src, const std::string& path, const std::string& what) {
    throw SceneLoadError(src.file + ": " + (path.empty() ? "$" : path) + ": expected " + what);
}

std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Quote(const json& v) {
    std::string s = v.is_string() ? v.get<std::string>() : v.dump();
    if (s.size() > 80) s = s.substr(0, 77) + "...";
    return "'" + s + "'";
}

std::string KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return v.is_number() ? "a number" : "a value";
    }
}

std::optional<double> Number(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {  // a whole-string "${param}" yields text
        const std::string& s = v.get_ref<const std::string&>();
        double d = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return d;
    }
    return std::nullopt;
}

}  // namespace

namespace Detail {
struct SceneTemplate {
    json body;
    Source src;  // the file that defined it
};
}  // namespace Detail

namespace {

struct Deferred {
    enum Kind { Object, ObjectList, ComponentRef, ComponentList } kind;
    const Source* src;  // owned by the loader or the caller, alive until resolution
    std::string path;
    GameObject* base;
    std::string ref;
    GameObject** objectSlot = nullptr;
    std::vector<GameObject*>* objectList = nullptr;
    ComponentSlot slot{};
    ComponentListSlot listSlot{};
};

class Loader;

class BindVisitor : public FieldVisitor {
public:
    BindVisitor(Loader& loader, const Source& src, const json& data, std::string path,
                GameObject* base)
        : loader(loader), src(src), data(data), path(std::move(path)), base(base) {}

    std::vector<const char*> known;  // field names are literals in Fields()
    std::vector<std::string_view> used;
    std::vector<const char*> required;
    void Required(const char* name) override { required.push_back(name); }
    bool Used(std::string_view key) const {
        return std::find(used.begin(), used.end(), key) != used.end();
    }

    void Field(const char* name, bool& v) override {
        if (auto* j = Get(name)) {
            if (j->is_boolean()) {
                v = j->get<bool>();
            } else if (j->is_string() && (*j == "true" || *j == "false")) {  // from "${flag}"
                v = *j == "true";
            } else {
                Expect(name, "a boolean", *j);
            }
        }
    }
    void Field(const char* name, int& v) override {
        if (auto* j = Get(name)) {
            auto d = Number(*j);
            if (!d || *d != static_cast<double>(static_cast<long long>(*d)) || *d < -2147483648.0 ||
                *d > 2147483647.0)
                Expect(name, "an integer", *j);
            v = static_cast<int>(*d);
        }
    }
    void Field(const char* name, float& v) override {
        if (auto* j = Get(name)) {
            auto d = Number(*j);
            if (!d) Expect(name, "a number", *j);
            v = static_cast<float>(*d);
        }
    }
    void Field(const char* name, std::string& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_string()) Expect(name, "a string", *j);
            v = j->get<std::string>();
        }
    }
    void Field(const char* name, Vec2& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_array() || j->size() != 2 || !Number((*j)[0]) || !Number((*j)[1]))
                Expect(name, "an array of 2 numbers [x, y]", *j);
            v = {static_cast<float>(*Number((*j)[0])), static_cast<float>(*Number((*j)[1]))};
        }
    }
    void Field(const char* name, Color& v) override {
        if (auto* j = Get(name)) v = ParseColor(name, *j);
    }
    void Field(const char* name, std::vector<std::string>& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_array()) Expect(name, "an array of strings", *j);
            std::vector<std::string> out;
            for (size_t i = 0; i < j->size(); ++i) {
                if (!(*j)[i].is_string()) Expect(Index(name, i), "a string", (*j)[i]);
                out.push_back((*j)[i].get<std::string>());
            }
            v = std::move(out);
        }
    }
    void Field(const char* name, std::vector<float>& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_array()) Expect(name, "an array of numbers", *j);
            std::vector<float> out;
            for (size_t i = 0; i < j->size(); ++i) {
                auto d = Number((*j)[i]);
                if (!d) Expect(Index(name, i), "a number", (*j)[i]);
                out.push_back(static_cast<float>(*d));
            }
            v = std::move(out);
        }
    }
    void Field(const char* name, GameObject*& v) override;
    void Field(const char* name, std::vector<GameObject*>& v) override;
    void EnumField(const char* name, int& v, std::span<const EnumName> names) override {
        auto* j = Get(name);
        if (!j) return;
        std::string list;
        for (auto& n : names) {
            if (j->is_string() && j->get_ref<const std::string&>() == n.name) {
                v = n.value;
                return;
            }
            list += (list.empty() ? "" : ", ") + std::string(n.name);
        }
        Expect(name, "one of " + list, *j);
    }
    void JsonField(const char* name, json& v) override {
        if (auto* j = Get(name)) v = *j;
    }
    void ComponentField(const char* name, const ComponentSlot& slot) override;
    void ComponentListField(const char* name, const ComponentListSlot& slot) override;

    [[noreturn]] void Expect(const std::string& name, const std::string& what, const json& got) {
        Fail(src, Join(path, name), what + ", got " + KindOf(got) + " " + Quote(got));
    }

private:
    const json* Get(const char* name) {
        known.push_back(name);
        auto it = data.find(name);
        if (it == data.end()) return nullptr;
        used.emplace_back(name);
        return &*it;
    }
    static std::string Index(const char* name, size_t i) {
        return std::string(name) + "[" + std::to_string(i) + "]";
    }
    Color ParseColor(const char* name, const json& j) {
        const char* what =
            "a colour: [r, g, b] or [r, g, b, a] in 0..1, or \"#RRGGBB\" / \"#RRGGBBAA\"";
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < j.size(); ++i) {
                auto d = Number(j[i]);
                if (!d || *d < 0 || *d > 1) Expect(name, what, j);
                c[i] = static_cast<float>(*d);
            }
            return {c[0], c[1], c[2], c[3]};
        }
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                uint32_t value = 0;
                auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
                if (ec == std::errc() && end == s.data() + s.size()) {
                    if (s.size() == 7) value = (value << 8) | 0xff;
                    return Color::FromRgba(value);
                }
            }
        }
        Expect(name, what, j);
    }
    bool RefString(const char* name, const json& j, std::string& out) {
        if (j.is_null()) return false;
        if (!j.is_string()) Expect(name, "a path to an object (string) or null", j);
        out = j.get<std::string>();
        return !out.empty();
    }

    Loader& loader;
    const Source& src;
    const json& data;
    std::string path;
    GameObject* base;
};

class Loader {
public:
    explicit Loader(Scene& scene) : scene(scene) {}

    Scene& scene;
    std::map<std::string, std::shared_ptr<const Detail::SceneTemplate>, std::less<>> templates;
    std::vector<Deferred> deferred;
    std::vector<fs::path> includeStack;
    std::deque<Source> includedSources;  // stable addresses for deferred references

    void LoadText(const std::string& text, const Source& src, GameObject* parent,
                  std::vector<GameObject*>& made, int depth) {
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::parse_error& e) {
            Fail(src, "$", "valid JSON (" + std::string(e.what()) + ")");
        }
        if (!doc.is_object()) Fail(src, "$", "an object with \"objects\", got " + KindOf(doc));
        for (auto& [key, value] : doc.items())
            if (key != "templates" && key != "objects")
                Fail(src, key, "only \"templates\" and \"objects\" at the top level");
        if (auto it = doc.find("templates"); it != doc.end()) {
            if (!it->is_object())
                Fail(src, "templates", "an object of named templates, got " + KindOf(*it));
            for (auto& [name, value] : it->items()) {
                if (!value.is_object())
                    Fail(src, "templates." + name, "an object, got " + KindOf(value));
                templates[name] = std::make_shared<const Detail::SceneTemplate>(
                    Detail::SceneTemplate{value, src});
            }
        }
        auto it = doc.find("objects");
        if (it == doc.end()) Fail(src, "objects", "an array of objects (missing)");
        if (!it->is_array()) Fail(src, "objects", "an array of objects, got " + KindOf(*it));
        for (size_t i = 0; i < it->size(); ++i)
            Object((*it)[i], src, "objects[" + std::to_string(i) + "]", parent, made, depth);
    }

    void Object(const json& j, const Source& src, const std::string& path, GameObject* parent,
                std::vector<GameObject*>& made, int depth) {
        if (depth > kMaxDepth)
            Fail(src, path, "objects, templates and includes nested at most 128 deep");
        if (!j.is_object()) Fail(src, path, "an object, got " + KindOf(j));
        if (j.contains("include")) return Include(j, src, path, parent, made, depth);
        if (j.contains("template")) return Instance(j, src, path, parent, made, depth);

        for (auto& [key, value] : j.items())
            if (key != "name" && key != "active" && key != "components" && key != "children")
                Fail(src, Join(path, key), "one of name, active, components, children");
        std::string name = "Object";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(src, Join(path, "name"), "a string, got " + KindOf(*it));
            name = it->get<std::string>();
        }
        GameObject* o = scene.CreateObject(name, parent);
        made.push_back(o);
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) Fail(src, Join(path, "active"), "a boolean, got " + KindOf(*it));
            o->SetActive(it->get<bool>());
        }
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array())
                Fail(src, Join(path, "components"), "an array, got " + KindOf(*it));
            for (size_t i = 0; i < it->size(); ++i)
                ComponentEntry((*it)[i], src, Join(path, "components[" + std::to_string(i) + "]"),
                               *o);
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) Fail(src, Join(path, "children"), "an array, got " + KindOf(*it));
            std::vector<GameObject*> ignored;
            for (size_t i = 0; i < it->size(); ++i)
                Object((*it)[i], src, Join(path, "children[" + std::to_string(i) + "]"), o, ignored,
                       depth + 1);
        }
    }

    void ComponentEntry(const json& j, const Source& src, const std::string& path, GameObject& o) {
        if (!j.is_object()) Fail(src, path, "a component object, got " + KindOf(j));
        auto t = j.find("type");
        if (t == j.end() || !t->is_string())
            Fail(src, Join(path, "type"), "a component type name (string)");
        const std::string& type = t->get_ref<const std::string&>();
        Component* c = nullptr;
        try {
            c = Detail::AddRegistered(o, type);
        } catch (const std::exception& e) {
            Fail(src, Join(path, "type"),
                 "a component that can be made, " + type + " threw: " + e.what());
        }
        if (!c) Fail(src, Join(path, "type"), "a registered component type, got '" + type + "'");
        BindVisitor v(*this, src, j, path, &o);
        try {
            c->Fields(v);
        } catch (const SceneLoadError&) {
            throw;
        } catch (const std::exception& e) {
            Fail(src, path, "fields that bind, " + type + " threw: " + e.what());
        }
        for (const char* name : v.required)
            if (!j.contains(name))
                Fail(src, Join(path, name),
                     "a value for " + type + "." + name +
                         ", a widget of the view (null when this scene has none)");
        for (auto& [key, value] : j.items()) {
            if (key == "type" || v.Used(key)) continue;
            std::string list;
            for (const char* k : v.known) list += (list.empty() ? "" : ", ") + std::string(k);
            Fail(src, Join(path, key),
                 "a field of " + type + (list.empty() ? " (it has none)" : " (" + list + ")"));
        }
    }

    void Include(const json& j, const Source& src, const std::string& path, GameObject* parent,
                 std::vector<GameObject*>& made, int depth) {
        const json& inc = j["include"];
        if (!inc.is_string())
            Fail(src, Join(path, "include"), "a file name (string), got " + KindOf(inc));
        if (j.size() != 1) Fail(src, path, "nothing but \"include\" in an include entry");
        fs::path file = src.dir / inc.get<std::string>();
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(file, ec);
        if (ec) canonical = file;
        for (auto& p : includeStack)
            if (p == canonical)
                Fail(src, Join(path, "include"),
                     "a file that does not include itself, " + Quote(inc));
        std::string text;
        if (!ReadFile(file, text))
            Fail(src, Join(path, "include"), "a readable scene file at '" + file.string() + "'");
        includeStack.push_back(canonical);
        const Source& included =
            includedSources.emplace_back(Source{file.string(), file.parent_path()});
        LoadText(text, included, parent, made, depth + 1);
        includeStack.pop_back();
    }

    void Instance(const json& j, const Source& src, const std::string& path, GameObject* parent,
                  std::vector<GameObject*>& made, int depth) {
        for (auto& [key, value] : j.items())
            if (key != "template" && key != "params" && key != "name" && key != "active")
                Fail(src, Join(path, key),
                     "one of template, params, name, active in a template instance");
        const json& nameJ = j["template"];
        if (!nameJ.is_string()) Fail(src, Join(path, "template"), "a template name (string)");
        auto it = templates.find(nameJ.get<std::string>());
        if (it == templates.end())
            Fail(src, Join(path, "template"), "a known template, got " + Quote(nameJ));
        std::map<std::string, std::string> params;
        if (auto p = j.find("params"); p != j.end()) {
            if (!p->is_object())
                Fail(src, Join(path, "params"), "an object of parameters, got " + KindOf(*p));
            for (auto& [key, value] : p->items()) {
                if (value.is_string())
                    params[key] = value.get<std::string>();
                else if (value.is_number() || value.is_boolean())
                    params[key] = value.dump();
                else
                    Fail(src, Join(path, "params." + key),
                         "a string or number, got " + KindOf(value));
            }
        }
        std::string instancePath = path + "<" + it->first + ">";
        json copy = it->second->body;
        Substitute(copy, params, src, instancePath);
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) Fail(src, Join(path, "name"), "a string, got " + KindOf(*n));
            copy["name"] = *n;
        }
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean()) Fail(src, Join(path, "active"), "a boolean, got " + KindOf(*a));
            copy["active"] = *a;
        }
        Object(copy, src, instancePath, parent, made, depth + 1);
    }

    void Substitute(json& v, const std::map<std::string, std::string>& params, const Source& src,
                    const std::string& path, int depth = 0) {
        if (depth > 4 * kMaxDepth)
            Fail(src, path, "a template nested at most " + std::to_string(4 * kMaxDepth) + " deep");
        if (v.is_object()) {
            for (auto& [key, value] : v.items()) Substitute(value, params, src, path, depth + 1);
        } else if (v.is_array()) {
            for (auto& value : v) Substitute(value, params, src, path, depth + 1);
        } else if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            if (s.find("${") == std::string::npos) return;
            std::string out;
            size_t at = 0;
            while (at < s.size()) {
                size_t open = s.find("${", at);
                if (open == std::string::npos) {
                    out.append(s, at);
                    break;
                }
                size_t close = s.find('}', open + 2);
                if (close == std::string::npos) {
                    out.append(s, at);
                    break;
                }
                out.append(s, at, open - at);
                std::string key = s.substr(open + 2, close - open - 2);
                auto p = params.find(key);
                if (p == params.end())
                    Fail(src, path, "a value for template parameter '" + key + "' in \"params\"");
                out += p->second;
                at = close + 1;
            }
            v = out;
        }
    }

    // Absolute references go through one map of the scene's paths, built on first need, so a
    // scene with many references loads in linear time. It answers as Scene::Find does: with
    // siblings of the same name only the first one is looked into (roots excepted).
    std::unordered_map<std::string, GameObject*> paths;
    bool pathsBuilt = false;

    void MapPaths(GameObject* o, std::string path) {
        paths.emplace(path, o);
        std::unordered_set<std::string_view> seen;
        for (GameObject* child : o->Children())
            if (seen.insert(child->Name()).second) MapPaths(child, path + "/" + child->Name());
    }

    size_t absoluteRefs = 0;

    GameObject* FindAbsolute(const std::string& ref) {
        // A few references (one template made at run time) are cheaper to walk to.
        if (absoluteRefs < 32) return scene.Find(ref);
        if (!pathsBuilt) {
            for (GameObject* root : scene.Roots()) MapPaths(root, "/" + root->Name());
            pathsBuilt = true;
        }
        std::string key = ref;
        // Same spellings as Scene::Find: extra leading slashes; "." and empty parts skipped.
        size_t start = key.find_first_not_of('/');
        if (start == std::string::npos) return nullptr;
        key = "/" + key.substr(start);
        if (key.find("/.") != std::string::npos || key.find("//") != std::string::npos ||
            key.back() == '/')
            return scene.Find(ref);
        auto it = paths.find(key);
        return it == paths.end() ? nullptr : it->second;
    }

    void Resolve() {
        absoluteRefs = std::count_if(deferred.begin(), deferred.end(),
                                     [](const Deferred& d) { return d.ref.front() == '/'; });
        for (auto& d : deferred) {
            GameObject* o = d.ref.front() == '/' ? FindAbsolute(d.ref) : d.base->Find(d.ref);
            if (!o)
                Fail(*d.src, d.path,
                     "a path to an existing object, '" + d.ref + "' not found from '" +
                         d.base->Path() + "'");
            switch (d.kind) {
                case Deferred::Object:
                    *d.objectSlot = o;
                    break;
                case Deferred::ObjectList:
                    d.objectList->push_back(o);
                    break;
                case Deferred::ComponentRef:
                case Deferred::ComponentList: {
                    auto findOn =
                        d.kind == Deferred::ComponentRef ? d.slot.findOn : d.listSlot.findOn;
                    Component* c = findOn(*o);
                    if (!c) {
                        auto type = d.kind == Deferred::ComponentRef ? d.slot.typeName
                                                                     : d.listSlot.typeName;
                        Fail(*d.src, d.path,
                             "an object with a " + std::string(type) + " component at '" + d.ref +
                                 "' (" + o->Path() + ")");
                    }
                    if (d.kind == Deferred::ComponentRef)
                        d.slot.set(d.slot.slot, c);
                    else
                        d.listSlot.push(d.listSlot.slot, c);
                    break;
                }
            }
        }
    }

    static bool ReadFile(const fs::path& file, std::string& out) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return false;
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return true;
    }
};

void BindVisitor::Field(const char* name, GameObject*& v) {
    auto* j = Get(name);
    if (!j) return;
    std::string ref;
    v = nullptr;
    if (!RefString(name, *j, ref)) return;
    Deferred d{Deferred::Object, &src, Join(path, name), base, ref};
    d.objectSlot = &v;
    loader.deferred.push_back(std::move(d));
}

void BindVisitor::Field(const char* name, std::vector<GameObject*>& v) {
    auto* j = Get(name);
    if (!j) return;
    if (!j->is_array()) Expect(name, "an array of paths to objects", *j);
    v.clear();
    for (size_t i = 0; i < j->size(); ++i) {
        std::string ref;
        std::string at = std::string(name) + "[" + std::to_string(i) + "]";
        if (!(*j)[i].is_string() || (*j)[i].get_ref<const std::string&>().empty())
            Expect(at, "a path to an object (string)", (*j)[i]);
        Deferred d{Deferred::ObjectList, &src, Join(path, at), base, (*j)[i].get<std::string>()};
        d.objectList = &v;
        loader.deferred.push_back(std::move(d));
    }
}

void BindVisitor::ComponentField(const char* name, const ComponentSlot& slot) {
    auto* j = Get(name);
    if (!j) return;
    std::string ref;
    slot.set(slot.slot, nullptr);
    if (!RefString(name, *j, ref)) return;
    Deferred d{Deferred::ComponentRef, &src, Join(path, name), base, ref};
    d.slot = slot;
    loader.deferred.push_back(std::move(d));
}

void BindVisitor::ComponentListField(const char* name, const ComponentListSlot& slot) {
    auto* j = Get(name);
    if (!j) return;
    if (!j->is_array()) Expect(name, "an array of paths to objects", *j);
    slot.clear(slot.slot);
    for (size_t i = 0; i < j->size(); ++i) {
        std::string at = std::string(name) + "[" + std::to_string(i) + "]";
        if (!(*j)[i].is_string() || (*j)[i].get_ref<const std::string&>().empty())
            Expect(at, "a path to an object (string)", (*j)[i]);
        Deferred d{Deferred::ComponentList, &src, Join(path, at), base, (*j)[i].get<std::string>()};
        d.listSlot = slot;
        loader.deferred.push_back(std::move(d));
    }
}

}  // namespace

void LoadSceneFromString(Scene& scene, const std::string& text, const fs::path& fileName,
                         GameObject* parent) {
    Loader loader(scene);
    std::vector<GameObject*> made;
    Source src{fileName.string(), fileName.parent_path()};
    {
        Scene::Batch batch(scene);
        try {
            std::error_code ec;
            fs::path canonical = fs::weakly_canonical(fileName, ec);
            loader.includeStack.push_back(ec ? fileName : canonical);
            loader.LoadText(text, src, parent, made, 0);
            loader.Resolve();
            for (auto& [name, t] : loader.templates) scene.Templates()[name] = t;
        } catch (const SceneLoadError&) {
            for (GameObject* o : made) o->Destroy();  // a bad file leaves nothing half-made
            throw;
        } catch (const std::exception& e) {
            for (GameObject* o : made) o->Destroy();
            throw SceneLoadError(src.file + ": $: expected a loadable scene (" + e.what() + ")");
        }
    }
    Detail::Lifecycle::StartNew(scene, made);
}

bool HasTemplate(Scene& scene, std::string_view name) {
    return scene.Templates().find(name) != scene.Templates().end();
}

GameObject* InstantiateTemplate(Scene& scene, std::string_view name,
                                const std::map<std::string, std::string>& params,
                                GameObject* parent, int index) {
    auto found = scene.Templates().find(name);
    if (found == scene.Templates().end())
        throw SceneLoadError("$: expected a template read with the scene, got '" +
                             std::string(name) + "'");
    std::shared_ptr<const Detail::SceneTemplate> keep = found->second;
    Loader loader(scene);
    loader.templates = scene.Templates();
    std::vector<GameObject*> made;
    json instance = {{"template", std::string(name)}, {"params", params}};
    {
        Scene::Batch batch(scene);
        try {
            loader.Object(instance, keep->src, "<" + std::string(name) + ">", parent, made, 0);
            loader.Resolve();
        } catch (const SceneLoadError&) {
            for (GameObject* o : made) o->Destroy();
            throw;
        } catch (const std::exception& e) {
            for (GameObject* o : made) o->Destroy();
            throw SceneLoadError(keep->src.file + ": <" + std::string(name) +
                                 ">: expected a template that can be made (" + e.what() + ")");
        }
        if (index >= 0 && !made.empty()) made.front()->SetSiblingIndex(index);
    }
    Detail::Lifecycle::StartNew(scene, made);
    return made.empty() ? nullptr : made.front();
}

void LoadScene(Scene& scene, const fs::path& file, GameObject* parent) {
    std::error_code ec;
    if (!fs::exists(file, ec))
        throw SceneLoadError(file.string() + ": $: expected a readable scene file (no such file)");
    // Checked before opening: opening a FIFO would wait for a writer.
    if (!fs::is_regular_file(file, ec))
        throw SceneLoadError(file.string() + ": $: expected a readable scene file (not a file)");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneLoadError(file.string() + ": $: expected a readable scene file");
    std::ostringstream ss;
    ss << in.rdbuf();
    LoadSceneFromString(scene, ss.str(), file, parent);
}

}  // namespace Engine
