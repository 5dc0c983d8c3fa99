/*
 * Checks how JSON scenes become objects and components, and what happens when they are wrong. The
 * component types here declare their fields to a visitor by name, and a static object registers
 * them under the type names the JSON uses. Tests write files into a directory of their own or pass
 * text directly, load it into the fixture's scene and look the result up by path. A table of
 * broken scenes checks the error text and that a failed load leaves the scene as it was. The
 * remaining tests cover copying objects, making objects from stored templates and resolving
 * references.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "EngineTestSupport.h"
#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/SceneLoader.h"

using namespace EngineTest;
using Engine::GameObject;
namespace fs = std::filesystem;

namespace {

enum class Align { Left, Center };

class Label : public Engine::Component {
public:
    std::string text;
    int count = 0;
    float size = 1;
    bool bold = false;
    Engine::Vec2 pos;
    Engine::Color tint;
    std::vector<std::string> keys;
    Align align = Align::Left;
    void Fields(Engine::FieldVisitor& v) override {
        v.Field("text", text);
        v.Field("count", count);
        v.Field("size", size);
        v.Field("bold", bold);
        v.Field("pos", pos);
        v.Field("tint", tint);
        v.Field("keys", keys);
        // The numbers must match the enumerators, since the scene gives a name and the field takes
        // the paired value. A name outside the list is an error that shows the allowed ones.
        v.Field("align", align, {{"Left", 0}, {"Center", 1}});
    }
};

// References are written as paths in the JSON. A GameObject pointer takes the object itself, a
// Label pointer needs a Label component on that object, and the vector takes a list of such paths.
class Link : public Engine::Component {
public:
    GameObject* target = nullptr;
    Label* label = nullptr;
    std::vector<Label*> labels;
    void Fields(Engine::FieldVisitor& v) override {
        v.Field("target", target);
        v.Field("label", label);
        v.Field("labels", labels);
    }
};

// A subclass binds its base's fields first.
class FancyLabel : public Label {
public:
    float glow = 0;
    void Fields(Engine::FieldVisitor& v) override {
        // Without this call, keys such as text or size on a FancyLabel would be rejected as
        // unknown fields.
        Label::Fields(v);
        v.Field("glow", glow);
    }
};

// A field the scene must set, as a screen view's widget is.
class Panel : public Engine::Component {
public:
    Label* caption = nullptr;
    void Fields(Engine::FieldVisitor& v) override {
        // Makes a scene that leaves the key out fail to load, where an ordinary field keeps its
        // initial value.
        v.Required("caption");
        v.Field("caption", caption);
    }
};

// The constructor of the one instance below runs during static initialisation, so the types are
// known before any test loads a scene. A type that is not registered makes the load fail.
struct Registration {
    Registration() {
        auto& r = Engine::ComponentRegistry::Instance();
        r.Register<Label>("Label");
        r.Register<Link>("Link");
        r.Register<FancyLabel>("FancyLabel");
        r.Register<Panel>("Panel");
    }
} registration;

class SceneLoaderTest : public EngineFixture {
protected:
    // Process id and test name keep test processes that run side by side apart. For a table test
    // the name ends in a slash and the row's index, so the path has one level more and
    // create_directories has to make both.
    fs::path dir = fs::temp_directory_path() /
                   ("vantor_loader_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before the loader opens the file.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

// References may point forward: Menu lists "../Desc[3]/Title" although Desc[3] stands after it, so
// such a path can be resolved only once the later objects are built.
TEST_F(SceneLoaderTest, TemplatesIncludesAndReferencesBuildTheTree) {
    // The Row template defined here is used by main.json after its include, and the Link points at
    // an object of main.json: templates and absolute paths reach across the file boundary.
    Write("screens/extra.json", R"({
        "templates": { "Row": { "name": "Row${k}", "components": [
            { "type": "Label", "text": "row_${k}_title", "count": "${k}" } ] } },
        "objects": [ { "name": "Extra", "components": [ { "type": "Link", "target": "/Canvas/Menu" } ] } ]
    })");
    auto main = Write("main.json", R"({
        "templates": {
            "Screen": { "name": "Screen", "active": false, "children": [
                { "name": "Title", "components": [ { "type": "Label", "text": "${title}" } ] },
                { "name": "Back", "components": [ { "type": "Link", "target": "..", "label": "../Title" } ] } ] }
        },
        "objects": [
            { "name": "Canvas", "children": [
                { "name": "Menu", "components": [
                    { "type": "FancyLabel", "text": "hi", "size": 2.5, "bold": true, "pos": [1, 2],
                      "tint": "#FF000080", "keys": ["a", "b"], "align": "Center", "glow": 0.5 },
                    { "type": "Link", "target": ".", "label": ".", "labels": ["/Canvas/Menu", "../Desc[3]/Title"] } ] },
                { "template": "Screen", "name": "Desc[3]", "params": { "title": "mod_3" } },
                { "include": "screens/extra.json" },
                { "template": "Row", "params": { "k": 2 } }
            ] }
        ]
    })");
    Engine::LoadScene(scene, main);
    GameObject* menu = scene.Find("/Canvas/Menu");
    ASSERT_NE(menu, nullptr);
    auto* fancy = menu->GetComponent<FancyLabel>();
    ASSERT_NE(fancy, nullptr);
    EXPECT_EQ(fancy->text, "hi");
    EXPECT_FLOAT_EQ(fancy->size, 2.5f);
    EXPECT_TRUE(fancy->bold);
    EXPECT_EQ(fancy->pos, (Engine::Vec2{1, 2}));
    EXPECT_EQ(fancy->tint, Engine::Color::FromRgba(0xFF000080));
    EXPECT_EQ(fancy->keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fancy->align, Align::Center);
    EXPECT_FLOAT_EQ(fancy->glow, 0.5f);

    auto* link = menu->GetComponent<Link>();
    EXPECT_EQ(link->target, menu);
    // The path "." means Menu itself, and its FancyLabel is accepted for a Label pointer because
    // it derives from Label.
    EXPECT_EQ(link->label, fancy);
    GameObject* desc = scene.Find("/Canvas/Desc[3]");
    ASSERT_NE(desc, nullptr);
    EXPECT_FALSE(desc->ActiveSelf());
    auto* title = desc->Find("Title")->GetComponent<Label>();
    EXPECT_EQ(title->text, "mod_3");
    EXPECT_EQ(link->labels, (std::vector<Label*>{fancy, title}));
    // Paths inside the template start from the object that holds them, so ".." is whichever object
    // the template made and "../Title" is Back's sibling there.
    EXPECT_EQ(desc->Find("Back")->GetComponent<Link>()->target, desc);
    EXPECT_EQ(desc->Find("Back")->GetComponent<Link>()->label, title);
    EXPECT_EQ(scene.Find("/Canvas/Extra")->GetComponent<Link>()->target, menu);
    auto* row = scene.Find("/Canvas/Row2")->GetComponent<Label>();
    EXPECT_EQ(row->text, "row_2_title");
    // "${k}" as the whole value yields an integer here, while inside "row_${k}_title" and
    // "Row${k}" it becomes part of the text.
    EXPECT_EQ(row->count, 2);
    std::vector<std::string> order;
    for (auto* c : scene.Find("/Canvas")->Children()) order.push_back(c->Name());
    // Included objects take the place of the include entry, here between Desc[3] and Row2.
    EXPECT_EQ(order, (std::vector<std::string>{"Menu", "Desc[3]", "Extra", "Row2"}));
}

TEST_F(SceneLoaderTest, LoadingIntoAStartedSceneInjectsAndRunsHooks) {
    runtime->Start();
    GameObject* parent = scene.CreateObject("Parent");
    // No inline.json is written: the text is passed directly, and A is created under parent
    // instead of as a root.
    Engine::LoadSceneFromString(
        scene, R"({"objects":[{"name":"A","components":[{"type":"Label","text":"x"}]}]})",
        dir / "inline.json", parent);
    auto* label = scene.Find("/Parent/A")->GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsActiveAndEnabled());
}

struct BadScene {
    const char* what;
    // Null stands for a generated scene of 500 nested children, too long to write in the table.
    const char* json;
    const char* expected;  // substrings of the message, '|'-separated
};

class BadSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, FailsWithFileJsonPathAndWhatWasExpectedAndLeavesNothing) {
    const BadScene& bad = GetParam();
    std::string text = bad.json ? bad.json : "";
    if (!bad.json) {  // 500 levels of children
        std::string open, close;
        for (int i = 0; i < 500; ++i) {
            open += R"({"name":"N","children":[)";
            close += "]}";
        }
        text = R"({"objects":[)" + open + close + "]}";
    }
    // The name matters: the include rows of the table refer to bad.json to make the file include
    // itself.
    auto file = Write("bad.json", text);
    // An object from before the load. At the end it must be the sole root, so a failed load has to
    // remove its own objects and spare this one.
    GameObject* keep = scene.CreateObject("Keep");
    try {
        Engine::LoadScene(scene, file);
        FAIL() << bad.what << ": loaded";
    } catch (const Engine::SceneLoadError& e) {
        std::string msg = e.what();
        // With start position 0, rfind matches at the beginning or not at all, so this checks that
        // the message starts with the file's path.
        EXPECT_EQ(msg.rfind(file.string() + ": ", 0), 0u) << msg;
        EXPECT_NE(msg.find("expected"), std::string::npos) << msg;
        std::string parts = bad.expected;
        // Goes through the parts between bars. For "a|b", at is 0 and bar 1, giving "a"; then at
        // is 2 and no bar is found, giving "b", and the break ends the loop.
        for (size_t at = 0; at <= parts.size();) {
            size_t bar = parts.find('|', at);
            std::string part =
                parts.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
            EXPECT_NE(msg.find(part), std::string::npos)
                << bad.what << ": '" << part << "' not in: " << msg;
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
    }
    EXPECT_EQ(scene.Roots(), (std::vector<GameObject*>{keep})) << bad.what;
}

// Rows give the JSON path where the error must be reported: indices count from 0, and "<T>" marks
// the step into template T. The include row with an extra key names bad.json itself, yet the extra
// key must be reported and not the self-inclusion, which fixes the order of the two checks. A
// template that uses itself is caught by the depth limit of 128.
const BadScene kBadScenes[] = {
    {"not json", "{ \"objects\": [ ", "$: expected valid JSON"},
    {"root not object", "[1, 2]", "$: expected an object"},
    {"objects missing", "{}", "objects: expected an array"},
    {"objects not array", R"({"objects": {}})",
     "objects: expected an array of objects, got an object"},
    {"unknown top key", R"({"objects": [], "extra": 1})", "extra: expected only"},
    {"object not object", R"({"objects": [3]})", "objects[0]: expected an object, got a number"},
    {"name not string", R"({"objects": [{"name": 5}]})", "objects[0].name: expected a string"},
    {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
     "objects[0].colour: expected one of"},
    {"active not bool", R"({"objects": [{"active": "yes"}]})",
     "objects[0].active: expected a boolean"},
    {"unknown component type",
     R"({"objects": [{"children": [{}, {"components": [{"type": "Label"}, {"type": "Nope"}]}]}]})",
     "objects[0].children[1].components[1].type: expected a registered component type, got 'Nope'"},
    {"type missing", R"({"objects": [{"components": [{"text": "x"}]}]})",
     "components[0].type: expected"},
    {"unknown field", R"({"objects": [{"components": [{"type": "Label", "txet": "x"}]}]})",
     "components[0].txet: expected a field of Label|text"},
    {"required field left out",
     R"({"objects": [{"name": "A", "components": [{"type": "Label"}, {"type": "Panel"}]}]})",
     "objects[0].components[1].caption: expected a value for Panel.caption"},
    {"wrong type int", R"({"objects": [{"components": [{"type": "Label", "count": 1.5}]}]})",
     "components[0].count: expected an integer, got a number '1.5'"},
    {"wrong type float", R"({"objects": [{"components": [{"type": "Label", "size": "big"}]}]})",
     "components[0].size: expected a number, got a string 'big'"},
    {"wrong type string", R"({"objects": [{"components": [{"type": "Label", "text": 3}]}]})",
     "components[0].text: expected a string"},
    {"bad vec2", R"({"objects": [{"components": [{"type": "Label", "pos": [1]}]}]})",
     "components[0].pos: expected an array of 2 numbers"},
    {"bad colour", R"({"objects": [{"components": [{"type": "Label", "tint": "#12"}]}]})",
     "components[0].tint: expected a colour"},
    {"bad list item", R"({"objects": [{"components": [{"type": "Label", "keys": ["a", 2]}]}]})",
     "components[0].keys[1]: expected a string"},
    {"bad enum", R"({"objects": [{"components": [{"type": "Label", "align": "Right"}]}]})",
     "components[0].align: expected one of Left, Center"},
    {"unresolved reference",
     R"({"objects": [{"name": "A", "components": [{"type": "Link", "target": "B/C"}]}]})",
     "objects[0].components[0].target: expected a path to an existing object, 'B/C' not found from "
     "'/A'"},
    {"reference without component",
     R"({"objects": [{"name": "A", "components": [{"type": "Link", "label": "/A"}]}]})",
     "components[0].label: expected an object with a|Label component at '/A'"},
    {"reference not string", R"({"objects": [{"components": [{"type": "Link", "target": 4}]}]})",
     "components[0].target: expected a path to an object"},
    {"unknown template", R"({"objects": [{"template": "Ghost"}]})",
     "objects[0].template: expected a known template"},
    {"missing param", R"({"templates": {"T": {"name": "${who}"}}, "objects": [{"template": "T"}]})",
     "objects[0]<T>: expected a value for template parameter 'who'"},
    {"error inside template",
     R"({"templates": {"T": {"components": [{"type": "Label", "count": "${n}"}]}}, "objects": [{"template": "T", "params": {"n": "many"}}]})",
     "objects[0]<T>.components[0].count: expected an integer, got a string 'many'"},
    {"self template", R"({"templates": {"T": {"template": "T"}}, "objects": [{"template": "T"}]})",
     "nested at most 128 deep"},
    {"deep children", nullptr, "nested at most 128 deep"},
    {"missing include", R"({"objects": [{"include": "nowhere.json"}]})",
     "objects[0].include: expected a readable scene file"},
    {"include with extra keys", R"({"objects": [{"include": "bad.json", "name": "x"}]})",
     "objects[0]: expected nothing but \"include\""},
    {"self include", R"({"objects": [{"name": "X"}, {"include": "bad.json"}]})",
     "objects[1].include: expected a file that does not include itself"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadSceneTest, ::testing::ValuesIn(kBadScenes));

// Required asks for the key to be there, not for a target, so a scene can state that the pointer
// stays null.
TEST_F(SceneLoaderTest, ARequiredFieldSetToNullSaysThereIsNone) {
    Engine::LoadScene(scene, Write("null.json", R"({"objects": [{"name": "A", "components": [
        {"type": "Panel", "caption": null}]}]})"));
    EXPECT_EQ(scene.Find("/A")->GetComponent<Panel>()->caption, nullptr);
}

TEST_F(SceneLoaderTest, ErrorsInsideAnIncludedFileNameThatFile) {
    auto inner = Write("screens/inner.json",
                       R"({"objects": [{"components": [{"type": "Label", "bold": 1}]}]})");
    // The include is objects[0] of main.json, but the path in the error must start again from the
    // root of inner.json, with that file's name before it.
    auto main = Write("main.json", R"({"objects": [{"include": "screens/inner.json"}]})");
    try {
        Engine::LoadScene(scene, main);
        FAIL();
    } catch (const Engine::SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "inner.json: objects[0].components[0].bold: expected a boolean"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(Engine::LoadScene(scene, dir / "absent.json"), Engine::SceneLoadError);
    EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(SceneLoaderTest, InstantiateCopiesFieldsAndRemapsInternalReferences) {
    // Prefab's Link points both into its own subtree, at Inner, and out of it, at /Outside; the
    // copy has to treat the two differently.
    Engine::LoadSceneFromString(scene, R"({"objects": [
        {"name": "Outside", "components": [{"type": "Label", "text": "out"}]},
        {"name": "List", "children": [
          {"name": "Prefab", "active": false, "components": [{"type": "Link", "target": "Inner", "label": "/Outside",
                                                           "labels": ["Inner", "/Outside"]}],
           "children": [{"name": "Inner", "components": [{"type": "Label", "text": "in", "count": 4}]}]}]}]})",
                                dir / "p.json");
    runtime->Start();
    GameObject* prefab = scene.Find("/List/Prefab");
    GameObject* copy = scene.Instantiate(*prefab, scene.Find("/List"), 0);
    copy->SetActive(true);
    EXPECT_EQ(scene.Find("/List")->GetChild(0), copy);
    auto* link = copy->GetComponent<Link>();
    GameObject* inner = copy->Find("Inner");
    // Inner must be a new object: if the lookup gave the source's Inner, the comparisons below
    // could not show that references were remapped.
    ASSERT_TRUE(link && inner && inner != prefab->Find("Inner"));
    EXPECT_EQ(link->target, inner);
    // An object outside the copied subtree has no counterpart in the copy, so the reference stays
    // on the original.
    EXPECT_EQ(link->label, scene.Find("/Outside")->GetComponent<Label>());
    EXPECT_EQ(link->labels[0], inner->GetComponent<Label>());
    EXPECT_EQ(inner->GetComponent<Label>()->count, 4);
    EXPECT_TRUE(inner->GetComponent<Label>()->IsActiveAndEnabled());
}

// Templates stay with the scene: objects are made from them later, bound, injected and started
// like loaded ones, or, on a bad template or a missing parameter, not at all.
TEST_F(SceneLoaderTest, TemplatesKeptWithTheSceneMakeObjectsLater) {
    runtime->Start();
    Engine::LoadSceneFromString(scene, R"({
      "templates": {"Row": {"name": "Row[${k}]", "components": [
          {"type": "Label", "text": "${title}", "count": "${k}"},
          {"type": "Link", "target": "/List", "label": "."}]}},
      "objects": [{"name": "List"}]})",
                                dir / "list.json");
    ASSERT_TRUE(Engine::HasTemplate(scene, "Row"));
    GameObject* list = scene.Find("/List");
    // The parameters are strings: "41" goes into the name as Row[41] and into count as the integer
    // 41.
    GameObject* row =
        Engine::InstantiateTemplate(scene, "Row", {{"k", "41"}, {"title", "Hi"}}, list);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, scene.Find("/List/Row[41]"));
    auto* label = row->GetComponent<Label>();
    EXPECT_EQ(label->text, "Hi");
    EXPECT_EQ(label->count, 41);
    EXPECT_TRUE(label->IsActiveAndEnabled());
    // The template's references are resolved when the object is made: "/List" from the scene's
    // root and "." from the new row.
    EXPECT_EQ(row->GetComponent<Link>()->target, list);
    EXPECT_EQ(row->GetComponent<Link>()->label, label);

    size_t before = list->ChildCount();
    EXPECT_THROW(Engine::InstantiateTemplate(scene, "Row", {{"k", "1"}}, list),
                 Engine::SceneLoadError);  // no title
    EXPECT_THROW(Engine::InstantiateTemplate(scene, "Column", {}, list), Engine::SceneLoadError);
    EXPECT_THROW(Engine::InstantiateTemplate(scene, "Row", {{"k", "x"}, {"title", ""}}, list),
                 Engine::SceneLoadError);  // count is no integer
    // None of the three failed calls may leave a partly built row under list.
    EXPECT_EQ(list->ChildCount(), before);
}

// Many absolute references resolve through a map of the scene's paths; it must answer exactly
// as a walk does, including for siblings sharing a name (only the first is looked into).
TEST_F(SceneLoaderTest, ManyAbsoluteReferencesResolveAsAWalkWould) {
    // Two siblings are both named Twin: A is below the first and B below the second, so
    // "/Root/Twin/B" leads nowhere though B exists.
    std::string objects = R"({"name": "Root", "children": [
        {"name": "Twin", "children": [{"name": "A"}]},
        {"name": "Twin", "children": [{"name": "B"}]})";
    for (int i = 0; i < 40; ++i) objects += R"(, {"name": "N)" + std::to_string(i) + R"("})";
    objects += "]}";
    std::string text = R"({"objects": [)" + objects + R"(, {"name": "Refs", "components": [
        {"type": "Link", "target": "//Root/Twin/A"},
        {"type": "Link", "target": "/Root/./N3"}]}]})";
    // 40 more references make the loader use its path map.
    std::string many = R"({"objects": [{"name": "Holder", "components": [)";
    for (int i = 0; i < 40; ++i)
        many += std::string(i ? "," : "") + R"({"type": "Link", "target": "/Root/N)" +
                std::to_string(i) + R"("})";
    many += "]}]}";
    // The order of the two loads matters: the second text refers to objects made by the first,
    // since absolute paths cover the whole scene and not just the text being loaded.
    Engine::LoadSceneFromString(scene, text, dir / "a.json");
    Engine::LoadSceneFromString(scene, many, dir / "b.json");
    auto links = scene.Find("/Refs")->GetComponents<Link>();
    // The empty step from the double slash and the "." step are skipped, so "//Root/Twin/A" finds
    // the same object as "/Root/Twin/A".
    EXPECT_EQ(links[0]->target, scene.Find("/Root/Twin/A"));
    EXPECT_EQ(links[1]->target, scene.Find("/Root/N3"));
    auto held = scene.Find("/Holder")->GetComponents<Link>();
    ASSERT_EQ(held.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(held[i]->target->Name(), "N" + std::to_string(i));
    // The second twin's child is out of a walk's reach, so out of the map's too.
    std::string bad = R"({"objects": [{"name": "H2", "components": [)";
    for (int i = 0; i < 40; ++i)
        bad += std::string(i ? "," : "") + R"({"type": "Link", "target": "/Root/N)" +
               std::to_string(i) + R"("})";
    bad += R"(, {"type": "Link", "target": "/Root/Twin/B"}]}]})";
    EXPECT_THROW(Engine::LoadSceneFromString(scene, bad, dir / "c.json"), Engine::SceneLoadError);
    // One bad reference undoes the whole load: H2 goes although its other forty links are valid.
    EXPECT_EQ(scene.Find("/H2"), nullptr);
}

}  // namespace
