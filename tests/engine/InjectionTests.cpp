/*
 * Checks that injection fills components before their hooks run, that a missing binding stops
 * start-up, and that one runtime leaves nothing to the next. An installer puts bindings into the
 * container, Start runs the installers, and a Consumer then asks the injector for its fields by
 * name and type. The restart tests build their runtimes by hand, because two cannot live at once
 * and the shared fixture already owns one.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Container.h"
#include "engine/Job.h"
#include "engine/ProcessStatics.h"

using namespace EngineTest;

namespace {

struct IClock {
    virtual ~IClock() = default;
    virtual int Year() = 0;
};
struct FixedYear : IClock {
    int Year() override { return 2024; }
};
struct Settings {
    int volume = 7;
};

class AppCore : public Engine::Component {};

class Installer : public Engine::SceneInstaller {
public:
    // Must be set before Start, since InstallBindings passes this pointer on as it is.
    AppCore* core = nullptr;
    void InstallBindings(Engine::Container& c) override {
        c.BindInstance<AppCore>(core);
        c.BindSingleAs<IClock, FixedYear>();
        c.BindSingle<Settings>();
    }
};

class Consumer : public Engine::Component {
public:
    AppCore* core = nullptr;
    IClock* clock = nullptr;
    Settings* settings = nullptr;
    bool readyAtCreate = false;
    void Inject(Engine::Injector& in) override {
        in.Field("core", core);
        in.Field("clock", clock);
        in.Field("settings", settings);
    }
    // The pointers are tested before clock is called, so a failed injection gives false here
    // instead of a crash.
    void OnCreate() override { readyAtCreate = core && clock && settings && clock->Year() == 2024; }
};

class InjectionTest : public EngineFixture {};

TEST_F(InjectionTest, EveryComponentIsInjectedBeforeAnyHookIncludingInactiveAndLaterAdded) {
    // The consumer sits before the installer in the tree: installers still run first.
    auto* early = scene.CreateObject("Screen")->AddComponent<Consumer>();
    auto* hidden = scene.CreateObject("Hidden");
    hidden->SetActive(false);
    // OnCreate does not run for this one while its object is inactive, so the test compares its
    // pointers and not readyAtCreate.
    auto* inactive = hidden->AddComponent<Consumer>();
    auto* app = scene.CreateObject("App");
    auto* installer = app->AddComponent<Installer>();
    installer->core = app->AddComponent<AppCore>();
    runtime->Start();
    EXPECT_TRUE(early->readyAtCreate);
    EXPECT_EQ(inactive->core, installer->core) << "injected although inactive";
    EXPECT_EQ(inactive->settings, early->settings) << "single instance";
    auto* late = scene.CreateObject("Late")->AddComponent<Consumer>();
    // No frame has run since AddComponent: on a started scene, injection and OnCreate both happen
    // inside that call.
    EXPECT_TRUE(late->readyAtCreate);
}

// Half binds Settings alone, so core and clock both lack a binding. One exception must report the
// two together and must not mention the settings field.
TEST_F(InjectionTest, MissingBindingFailsStartupNamingComponentFieldAndType) {
    struct Half : Engine::SceneInstaller {
        void InstallBindings(Engine::Container& c) override { c.BindSingle<Settings>(); }
    };
    scene.CreateObject("App")->AddComponent<Half>();
    auto* c = scene.CreateObject("Screen")->AddComponent<Consumer>();
    try {
        runtime->Start();
        FAIL() << "start-up should fail";
    } catch (const Engine::StartupError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("Consumer.core: no binding for "), std::string::npos) << msg;
        EXPECT_NE(msg.find("AppCore"), std::string::npos) << msg;
        EXPECT_NE(msg.find("Consumer.clock: no binding for "), std::string::npos) << msg;
        EXPECT_EQ(msg.find("settings"), std::string::npos) << msg;
    }
    EXPECT_FALSE(c->readyAtCreate);
    EXPECT_FALSE(runtime->Started()) << "no hook ran";
}

int processWide = 0;
// Runs during static initialisation, so the reset is registered before any test creates a runtime.
// The variable gives the call a place at namespace scope.
int processWideReg = Engine::ProcessStatics::Register([] { processWide = 0; });

TEST(RuntimeRestartTest, NewRuntimeAfterTheOldOneIsFresh) {
    EXPECT_FALSE(Engine::Runtime::HasCurrent());
    {
        Engine::Runtime first;
        EXPECT_EQ(&Engine::Runtime::Current(), &first);
        EXPECT_THROW(Engine::Runtime second, std::logic_error);
        first.GetScene().CreateObject("Old");
        first.GetContainer().BindSingle<Settings>();
        first.Start();
        for (int i = 0; i < 10; ++i) first.RunFrame();
        // The job needs 100 seconds and gets no frame, so it is still pending when first is
        // destroyed; the LiveCount check on the fresh runtime covers it.
        auto job =
            Engine::Job::Make([]() -> Engine::Routine { co_await Engine::WaitSeconds(100); }());
        job.Start();
        processWide = 42;
    }
    EXPECT_FALSE(Engine::Runtime::HasCurrent());
    EXPECT_EQ(processWide, 0) << "statics reset when the runtime goes";
    Engine::Runtime fresh;
    EXPECT_EQ(fresh.FrameCount(), 0);
    EXPECT_EQ(fresh.Time(), 0.f);
    EXPECT_TRUE(fresh.GetScene().Roots().empty());
    EXPECT_EQ(fresh.GetContainer().TryResolve<Settings>(), nullptr);
    EXPECT_EQ(fresh.Scheduler().LiveCount(), 0u);
}

}  // namespace

namespace {

TEST(RuntimeRestartTest, RoutinesOfANeverStartedSceneGoWithTheRuntime) {
    int destroyed = 0;
    struct Guard {
        int* n;
        ~Guard() { ++*n; }
    };
    struct Host : Engine::Component {};
    {
        Engine::Runtime runtime;
        auto* host = runtime.GetScene().CreateObject("Host")->AddComponent<Host>();
        // The first step runs inside StartRoutine even without Start, so the guard already exists
        // when the runtime goes. The counter is declared outside the block because the guard
        // writes to it during that teardown.
        host->StartRoutine([](int& d) -> Engine::Routine {
            Guard g{&d};
            co_await Engine::WaitSeconds(100);
        }(destroyed));
        // Start fails: the scene never starts, yet nothing may be left pointing at it.
        struct Needy : Engine::Component {
            Settings* s = nullptr;
            void Inject(Engine::Injector& in) override { in.Field("s", s); }
        };
        runtime.GetScene().CreateObject("Needy")->AddComponent<Needy>();
        EXPECT_THROW(runtime.Start(), Engine::StartupError);
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
