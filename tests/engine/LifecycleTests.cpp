/*
 * Pins down which hooks components get, in what order and when, as objects are activated,
 * disabled, reparented and destroyed. Most tests build a small tree, act on it and compare the
 * fixture's trace with an exact list, often clearing the trace first so that the list covers one
 * phase. Small components that throw or switch objects from inside a hook cover the awkward cases.
 * The last tests leave hooks aside and check path lookup, sibling order and required components.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

using namespace EngineTest;
using Engine::GameObject;
using Trace = EngineTest::Trace;

namespace {

class LifecycleTest : public EngineFixture {};

// Create and enable come as a pair for one component before the next one starts, and a parent's
// components come before a child's. D stays silent because its object is inactive at Start.
TEST_F(LifecycleTest, ActiveAtStartGetsCreateThenEnablePerComponentParentsFirst) {
    GameObject* root = scene.CreateObject("Root");
    AddRecorder(root, "A");
    AddRecorder(root, "B");
    GameObject* child = scene.CreateObject("Child", root);
    AddRecorder(child, "C");
    GameObject* off = scene.CreateObject("Off", root);
    off->SetActive(false);
    AddRecorder(off, "D");
    EXPECT_TRUE(trace.empty()) << "no hook before Start";

    runtime->Start();
    EXPECT_EQ(trace, (Trace{"A.OnCreate", "A.OnEnable", "B.OnCreate", "B.OnEnable", "C.OnCreate",
                            "C.OnEnable"}));
    trace.clear();
    // In the first frame every OnFirstFrame comes before any OnFrame, so the two frames give 3 + 3
    // + 3 entries.
    Frames(2);
    EXPECT_EQ(trace, (Trace{"A.OnFirstFrame", "B.OnFirstFrame", "C.OnFirstFrame", "A.OnFrame",
                            "B.OnFrame", "C.OnFrame", "A.OnFrame", "B.OnFrame", "C.OnFrame"}));
}

TEST_F(LifecycleTest, InactiveAtStartCreatesOnFirstActivationOnlyOnce) {
    GameObject* o = scene.CreateObject("Screen");
    o->SetActive(false);
    AddRecorder(o, "S");
    GameObject* child = scene.CreateObject("Inner", o);
    AddRecorder(child, "I");
    runtime->Start();
    Frames(1);
    EXPECT_TRUE(trace.empty());

    o->SetActive(true);
    o->SetActive(true);  // already active: nothing
    EXPECT_EQ(trace, (Trace{"S.OnCreate", "S.OnEnable", "I.OnCreate", "I.OnEnable"}));
    trace.clear();
    // The second of these two calls changes nothing, and the reactivation gives OnEnable without
    // another OnCreate, so two components leave four entries.
    o->SetActive(false);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(trace, (Trace{"S.OnDisable", "I.OnDisable", "S.OnEnable", "I.OnEnable"}));
    EXPECT_TRUE(o->ActiveInHierarchy() && child->ActiveInHierarchy());
}

// Activated from another component's OnFrame: first frame hooks wait for the next frame.
class Activator : public Engine::Component {
public:
    GameObject* target = nullptr;
    // FrameCount already reads 2 while the second frame runs, so Frames(2) ends with the
    // activation frame.
    int atFrame = 2;
    void OnFrame() override {
        if (Engine::Runtime::Current().FrameCount() == atFrame) target->SetActive(true);
    }
};

TEST_F(LifecycleTest, ActivatedDuringFrameGetsFirstFrameNextFrameBeforeOnFrame) {
    GameObject* driver = scene.CreateObject("Driver");
    GameObject* target = scene.CreateObject("Target");
    target->SetActive(false);
    AddRecorder(target, "T");
    driver->AddComponent<Activator>()->target = target;
    runtime->Start();
    Frames(2);
    EXPECT_EQ(trace, (Trace{"T.OnCreate", "T.OnEnable"})) << "no OnFrame in the activation frame";
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (Trace{"T.OnFirstFrame", "T.OnFrame"}));
    trace.clear();
    // Both switches happen between frames, so their hooks are traced at once and the next frame
    // adds just OnFrame.
    target->SetActive(false);
    target->SetActive(true);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"T.OnDisable", "T.OnEnable", "T.OnFrame"})) << "OnFirstFrame only once";
}

TEST_F(LifecycleTest, DisableComponentAndReparentUnderInactive) {
    GameObject* a = scene.CreateObject("A");
    GameObject* hidden = scene.CreateObject("Hidden");
    hidden->SetActive(false);
    auto* r = AddRecorder(a, "R");
    runtime->Start();
    trace.clear();
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsActiveAndEnabled());
    r->SetEnabled(true);
    EXPECT_EQ(trace, (Trace{"R.OnDisable", "R.OnEnable"}));
    trace.clear();
    // Moving under an inactive parent disables R inside this call, though neither a nor R was
    // switched off itself.
    a->SetParent(hidden);
    EXPECT_FALSE(a->ActiveInHierarchy());
    EXPECT_EQ(trace, (Trace{"R.OnDisable"}));
    EXPECT_EQ(a->Path(), "/Hidden/A");
}

TEST_F(LifecycleTest, DestroyDisablesThenDestroysSubtreeAndFreesAtEndOfFrame) {
    GameObject* a = scene.CreateObject("A");
    AddRecorder(a, "A");
    GameObject* b = scene.CreateObject("B", a);
    AddRecorder(b, "B");
    GameObject* never = scene.CreateObject("Never", a);
    never->SetActive(false);
    AddRecorder(never, "N");
    runtime->Start();
    trace.clear();
    // The hooks run inside Destroy: first OnDisable for the active part of the subtree, then
    // OnDestroyed. The repeated call adds nothing.
    a->Destroy();
    a->Destroy();
    EXPECT_EQ(trace, (Trace{"A.OnDisable", "B.OnDisable", "A.OnDestroyed", "B.OnDestroyed"}))
        << "never-created components get no OnDestroyed";
    EXPECT_EQ(scene.Find("/A"), nullptr);
    EXPECT_EQ(a->Name(), "A") << "memory stays valid until the end of the frame";
    EXPECT_TRUE(scene.Roots().empty());
    // After this frame a, b and never point to freed memory and must not be used.
    Frames(1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, TeardownDestroysEverythingCreated) {
    GameObject* a = scene.CreateObject("A");
    AddRecorder(a, "A");
    AddRecorder(scene.CreateObject("B", a), "B");
    runtime->Start();
    trace.clear();
    runtime->Shutdown();
    EXPECT_EQ(trace, (Trace{"A.OnDisable", "B.OnDisable", "A.OnDestroyed", "B.OnDestroyed"}));
}

class Thrower : public Engine::Component {
public:
    int frames = 0;
    void OnCreate() override { throw std::out_of_range("index 3 out of range"); }
    void OnFrame() override {
        // Counted before the throw, so the total shows how often the hook was called.
        ++frames;
        throw std::runtime_error("frame");
    }
};

TEST_F(LifecycleTest, HookExceptionsAreLoggedAndTheFrameGoesOn) {
    LogCapture log;
    GameObject* o = scene.CreateObject("O");
    auto* t = o->AddComponent<Thrower>();
    // Added behind Thrower on the same object, so its complete trace shows that an exception does
    // not cut off the components after it.
    AddRecorder(o, "After");
    runtime->Start();
    Frames(2);
    EXPECT_EQ(t->frames, 2);
    // One from OnCreate and one from each of the two OnFrame calls: a failed OnCreate does not
    // keep the component from getting later hooks.
    EXPECT_EQ(log.Count(Engine::LogLevel::Exception), 3);
    EXPECT_NE(log.lines[0].text.find("index 3 out of range"), std::string::npos);
    EXPECT_EQ(Without("OnFrame"),
              (Trace{"After.OnCreate", "After.OnEnable", "After.OnFirstFrame"}));
}

// A hook that deactivates its own object in the middle of an activation.
class SelfHider : public Engine::Component {
public:
    // Runs while the outer SetActive(true) is still going through the object's components.
    void OnEnable() override { Object().SetActive(false); }
};

TEST_F(LifecycleTest, HookThatDeactivatesDuringActivationStopsTheWalk) {
    GameObject* o = scene.CreateObject("O");
    o->SetActive(false);
    AddRecorder(o, "First");
    o->AddComponent<SelfHider>();
    AddRecorder(o, "Last");
    AddRecorder(scene.CreateObject("Child", o), "Child");
    runtime->Start();
    o->SetActive(true);
    // First had been enabled, so it gets its OnDisable. Last and Child had not been reached and
    // get no hook at all, not even OnCreate.
    EXPECT_EQ(trace, (Trace{"First.OnCreate", "First.OnEnable", "First.OnDisable"}));
    EXPECT_FALSE(o->ActiveInHierarchy());
    Frames(1);
}

TEST_F(LifecycleTest, FindPathsAndComponentSearch) {
    GameObject* canvas = scene.CreateObject("Canvas");
    GameObject* menu = scene.CreateObject("MainMenu", canvas);
    GameObject* header = scene.CreateObject("Header", menu);
    GameObject* hidden = scene.CreateObject("Hidden", menu);
    hidden->SetActive(false);
    auto* deep = AddRecorder(hidden, "deep");
    auto* shown = AddRecorder(header, "shown");
    EXPECT_EQ(scene.Find("/Canvas/MainMenu/Header"), header);
    EXPECT_EQ(scene.Find("Canvas/MainMenu"), menu);
    EXPECT_EQ(scene.Find("/Canvas/Nope"), nullptr);
    EXPECT_EQ(header->Find("../Hidden"), hidden);
    EXPECT_EQ(menu->Find("."), menu);
    EXPECT_EQ(scene.FindByName("Hidden"), hidden);
    EXPECT_EQ(header->Path(), "/Canvas/MainMenu/Header");
    // deep sits on an inactive object, so these searches skip it unless true is passed.
    EXPECT_EQ(canvas->GetComponentInChildren<Recorder>(), shown);
    EXPECT_EQ(canvas->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(canvas->GetComponentsInChildren<Recorder>(true),
              (std::vector<Recorder*>{shown, deep}));
    // hidden is already last, so this changes nothing; the next call gives hidden, header, which
    // puts header at index 1.
    hidden->SetAsLastSibling();
    header->SetAsLastSibling();
    EXPECT_EQ(menu->GetChild(1), header);
    EXPECT_EQ(header->SiblingIndex(), 1);
    header->SetSiblingIndex(0);
    EXPECT_EQ(menu->Children(), (std::vector<GameObject*>{header, hidden}));
}

struct Needed : Engine::Component {};
struct Needing : Engine::Component {
    using Requires = Engine::TypeList<Needed>;
};

TEST_F(LifecycleTest, RequiredComponentsAreAddedFirstOnce) {
    GameObject* o = scene.CreateObject("O");
    o->AddComponent<Needing>();
    o->AddComponent<Needing>();
    // The first AddComponent brings in Needed ahead of Needing and the second finds it present,
    // which gives Needed, Needing, Needing.
    ASSERT_EQ(o->Components().size(), 3u);
    EXPECT_NE(dynamic_cast<Needed*>(o->Components()[0].get()), nullptr);
}

}  // namespace
