#pragma once
// The world and the frame loop. One frame:
// (1) deltaTime = clock step x timeScale, time += deltaTime; (2) OnFirstFrame for waiting
// components; (3) input: the back key's went-down flag, then FramePhase::Input hooks;
// (4) dispatcher drain; (5) OnFrame; (6) routines due (one frame / seconds elapsed) and Jobs;
// (7) FramePhase::SdkExecutor hooks; (8) FramePhase::Render hooks; (9) end-of-frame routines.
// Exceptions at every boundary are logged and the frame goes on.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Container.h"
#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"

namespace Engine {

class FrameClock {
public:
    virtual ~FrameClock();
    virtual float NextDelta() = 0;
    // The loop slept with nothing to do; the next step may cover the whole pause.
    virtual void AfterIdle() {}
};

class FixedClock : public FrameClock {
public:
    explicit FixedClock(float step = 1.f / 60);
    float NextDelta() override { return step; }

private:
    float step;
};

// Wall time between frames, clamped to [0, 0.1] s so a stall does not make animations jump;
// after an idle pause (nothing was animating) the step is the whole pause, so timers that add
// up frame steps keep wall time.
class MeasuredClock : public FrameClock {
public:
    float NextDelta() override;
    void AfterIdle() override { idle = true; }

private:
    std::chrono::steady_clock::time_point last{};
    bool started = false;
    bool idle = false;
};

enum class FramePhase { Input, SdkExecutor, Render };  // steps 3, 7, 8

class Runtime {
public:
    explicit Runtime(std::unique_ptr<FrameClock> clock = std::make_unique<FixedClock>());
    ~Runtime();  // tears the scene down if still up, then resets the process statics
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();  // the live runtime (one at a time; a restart makes a new one)
    static bool HasCurrent();

    Scene& GetScene() { return *scene; }
    Container& GetContainer() { return container; }
    MainThreadDispatcher& Dispatcher() { return dispatcher; }
    Input& GetInput() { return input; }
    RoutineScheduler& Scheduler() { return scheduler; }

    float DeltaTime() const { return deltaTime; }
    float Time() const { return static_cast<float>(time); }
    double TimeExact() const { return time; }
    int FrameCount() const { return frameCount; }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }
    bool Started() const { return scene->Started(); }

    // Runs the installers (SceneInstaller components), injects every component, then OnCreate/
    // OnEnable for the active objects. Throws StartupError listing every missing binding.
    void Start();
    void RunFrame();  // the nine steps above
    void Shutdown();  // scene teardown; harmless twice

    // A loop that sleeps while idle (the window) asks these before sleeping. Something that
    // animates or counts down asks for the next frame each frame it runs; something that waits
    // for a time asks to be woken then (scaled time).
    void RequestFrame() { frameRequested = true; }
    bool FrameRequested() const { return frameRequested; }
    void WakeAt(double scaledTime);
    // Scaled time of the earliest wake-up asked for or timed routine wait; false when none.
    bool NextWake(double& at) const;
    void AfterIdle() { clock->AfterIdle(); }

    int AddPhaseHook(FramePhase phase, std::function<void()> hook);
    void RemovePhaseHook(int id);

    // Used by components and objects.
    void Inject(Component& component);  // logs a missing binding (after start-up)
    void RegisterActive(Component& c);  // became active: OnFirstFrame / OnFrame lists
    void UnregisterActive(Component& c);

private:
    struct PhaseHook {
        int id;
        FramePhase phase;
        std::function<void()> hook;
    };
    void RunPhase(FramePhase phase);
    void RunFirstFrames();
    void RunOnFrames();

    std::unique_ptr<FrameClock> clock;
    Container container;
    RoutineScheduler scheduler;
    MainThreadDispatcher dispatcher{&scheduler};
    Input input;
    std::unique_ptr<Scene> scene;
    std::vector<PhaseHook> hooks;
    int lastHookId = 0;
    std::vector<Component*> frameList;       // active components overriding OnFrame
    std::vector<Component*> firstFrameList;  // active components waiting for OnFirstFrame
    size_t frameListHoles = 0;
    float deltaTime = 0;
    double time = 0;
    int frameCount = 0;
    float timeScale = 1;
    bool shutDown = false;
    bool frameRequested = false;
    std::vector<double> wakeTimes;
};

}  // namespace Engine
