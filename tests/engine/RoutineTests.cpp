/*
 * Checks when a coroutine routine resumes after each kind of wait, and what ends it. A routine
 * started on a component runs its first step inside StartRoutine and is destroyed when its object
 * is deactivated. A Job takes its first step on the frame after Start and lives on its own until
 * it ends or is killed. Guards inside the coroutine bodies count destroyed frames, and LiveCount
 * shows whether the scheduler still holds anything.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Job.h"

using namespace EngineTest;
using Engine::EndOfFrame;
using Engine::GameObject;
using Engine::NextFrame;
using Engine::Routine;
using Engine::WaitSeconds;

namespace {

// Counts destroyed routine frames: a local of this type dies with the frame.
struct FrameGuard {
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

class Host : public Engine::Component {};

class RoutineTest : public EngineFixture {
protected:
    // The fixture base is built first, so scene is ready here, and both members exist before SetUp
    // starts the runtime.
    GameObject* object = scene.CreateObject("Host");
    Host* host = object->AddComponent<Host>();
    void SetUp() override { runtime->Start(); }
    int Frame() const { return runtime->FrameCount(); }
};

TEST_F(RoutineTest, WaitSecondsResumesOnFirstFrameAtOrPastTarget) {
    int resumedAt = -1;
    float timeAt = 0;
    // The lambda captures nothing and takes its outputs as parameters: a coroutine frame keeps its
    // parameters, while captures would live in the lambda object, which is gone after this
    // statement.
    host->StartRoutine([](int& frame, float& t) -> Routine {
        co_await WaitSeconds(5);
        frame = Engine::Runtime::Current().FrameCount();
        t = Engine::Runtime::Current().Time();
    }(resumedAt, timeAt));
    // At 1/60 s a frame, 299 frames give about 4.98 s, and frame 300 reaches 5.
    Frames(299);
    EXPECT_EQ(resumedAt, -1);
    Frames(1);
    EXPECT_EQ(resumedAt, 300);
    EXPECT_NEAR(timeAt, 5.f, 1e-4);
}

TEST_F(RoutineTest, WaitSecondsUsesScaledTime) {
    runtime->SetTimeScale(0.5f);
    int resumedAt = -1;
    host->StartRoutine([](int& frame) -> Routine {
        co_await WaitSeconds(1);
        frame = Engine::Runtime::Current().FrameCount();
    }(resumedAt));
    // At half speed a frame adds 1/120 s, so one second takes 120 frames; the ten extra frames let
    // a late resume show up as a wrong number.
    Frames(130);
    EXPECT_EQ(resumedAt, 120);
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenNextFrameAndEndOfFrame) {
    std::vector<std::string> steps;
    runtime->AddPhaseHook(Engine::FramePhase::Render, [&] { steps.push_back("render"); });
    Frames(1);
    steps.clear();
    host->StartRoutine([](std::vector<std::string>& s) -> Routine {
        s.push_back("start@" + std::to_string(Engine::Runtime::Current().FrameCount()));
        co_await NextFrame();
        s.push_back("next@" + std::to_string(Engine::Runtime::Current().FrameCount()));
        co_await EndOfFrame();
        s.push_back("end@" + std::to_string(Engine::Runtime::Current().FrameCount()));
        // Already at the end of frame 2, so this waits for the end of frame 3, after another
        // render.
        co_await EndOfFrame();
        s.push_back("end@" + std::to_string(Engine::Runtime::Current().FrameCount()));
    }(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"start@1"}));
    Frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"start@1", "next@2", "render", "end@2", "render",
                                               "end@3"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

Routine Child(std::vector<int>& log, bool fail) {
    log.push_back(1);
    co_await NextFrame();
    log.push_back(2);
    if (fail) throw std::out_of_range("child failed");
    co_await NextFrame();
    log.push_back(3);
}

Routine Parent(std::vector<int>& log, bool fail) {
    log.push_back(0);
    try {
        // The child's first step runs inside this await, which is why the log holds 0 and 1 before
        // any frame has passed. Its exception comes out here, as from a plain call.
        co_await Child(log, fail);
    } catch (const std::out_of_range&) {
        log.push_back(-1);
    }
    log.push_back(4);
    co_await Child(log, false);
    log.push_back(5);
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndAndPassExceptionsUp) {
    for (bool fail : {false, true}) {
        std::vector<int> log;
        host->StartRoutine(Parent(log, fail));
        EXPECT_EQ(log, (std::vector<int>{0, 1}));
        // The run without failure has four NextFrame waits and the failing one three, so six
        // frames finish either before log, which the routines refer to, goes out of scope.
        Frames(6);
        if (fail)
            EXPECT_EQ(log, (std::vector<int>{0, 1, 2, -1, 4, 1, 2, 3, 5}));
        else
            EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4, 1, 2, 3, 5}));
    }
}

TEST_F(RoutineTest, DeactivationStopsAndDestroysComponentRoutines) {
    int destroyed = 0, steps = 0;
    auto r = [](int& d, int& s) -> Routine {
        FrameGuard guard{&d};
        for (;;) {
            ++s;
            co_await NextFrame();
        }
    };
    host->StartRoutine(r(destroyed, steps));
    host->StartRoutine(r(destroyed, steps));
    Frames(2);
    // Two routines take one step each at the start and one in each of two frames: 2 + 2 * 2 = 6.
    EXPECT_EQ(steps, 6);
    object->SetActive(false);
    EXPECT_EQ(destroyed, 2) << "frames destroyed at once";
    object->SetActive(true);
    Frames(3);
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(runtime->Scheduler().LiveCount(), 0u);

    LogCapture log;
    object->SetActive(false);
    host->StartRoutine(r(destroyed, steps));
    EXPECT_EQ(steps, 6) << "an inactive object starts no routine";
    EXPECT_EQ(destroyed, 2) << "its body never ran";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
}

Routine GuardedWait(int& destroyed) {
    FrameGuard guard{&destroyed};
    co_await WaitSeconds(60);
}

TEST_F(RoutineTest, StoppingANestedChainDestroysEveryFrame) {
    int destroyed = 0;
    host->StartRoutine([](int& d) -> Routine {
        FrameGuard guard{&d};
        co_await GuardedWait(d);
    }(destroyed));
    Frames(2);
    EXPECT_EQ(host->RunningRoutineCount(), 1u);
    host->StopAllRoutines();
    // Outer and inner routine each hold a guard, while RunningRoutineCount above is 1 because the
    // nested one counts as part of its parent.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(runtime->Scheduler().LiveCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAfterThatStep) {
    int destroyed = 0, after = 0;
    host->StartRoutine([](GameObject* o, int& d, int& a) -> Routine {
        FrameGuard guard{&d};
        co_await NextFrame();
        // A coroutine must not be destroyed before it suspends, so the stop takes effect at the
        // next wait: the first increment still happens, the second does not.
        o->SetActive(false);
        ++a;  // the step goes on to its next wait
        co_await NextFrame();
        ++a;
    }(object, destroyed, after));
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, ExceptionInRoutineIsLoggedAndEndsIt) {
    LogCapture log;
    int after = 0;
    host->StartRoutine([](int& a) -> Routine {
        co_await NextFrame();
        std::vector<int> v;
        (void)v.at(2);
        ++a;
    }(after));
    Frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Exception), 1);
    EXPECT_EQ(runtime->Scheduler().LiveCount(), 0u);
}

TEST_F(RoutineTest, UnstartedRoutineRunsNothingAndFreesItsFrame) {
    int ran = 0, destroyed = 0;
    {
        Routine r = [](int& n, int& d) -> Routine {
            FrameGuard g{&d};
            ++n;
            co_return;
        }(ran, destroyed);
        Routine moved = std::move(r);
        EXPECT_FALSE(r.Valid());
        EXPECT_TRUE(moved.Valid());
    }
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(destroyed, 0) << "the guard was never constructed: the body never ran";
    EXPECT_FALSE(std::is_copy_constructible_v<Routine>);
}

// Jobs ------------------------------------------------------------------------------------

Routine Steps(std::vector<int>& log, int count) {
    // Each entry is followed by a wait, so the routine needs one more resume after its last entry
    // to end.
    for (int i = 0; i < count; ++i) {
        log.push_back(Engine::Runtime::Current().FrameCount());
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, JobFirstStepRunsOnTheNextFrameAndIsRunningUntilTheEnd) {
    Frames(1);
    std::vector<int> log;
    Engine::Job job = Engine::Job::Make(Steps(log, 3));
    EXPECT_TRUE(job);
    EXPECT_FALSE(job.IsRunning());
    Frames(1);
    EXPECT_TRUE(log.empty()) << "Make runs nothing";
    job.Start();
    EXPECT_TRUE(job.IsRunning());
    EXPECT_TRUE(log.empty());
    Frames(3);
    // Start came with the frame count at 2, so the steps run in frames 3, 4 and 5; the resume in
    // frame 6 ends the routine.
    EXPECT_EQ(log, (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(job.IsRunning())
        << "the last step has not run yet (it resumes after the last wait)";
    Frames(1);
    EXPECT_FALSE(job.IsRunning());
    job.Kill();
    job.Kill();
    // Killing an ended job again, or an empty one, must do nothing.
    Engine::Job().Kill();
    EXPECT_FALSE(Engine::Job());
}

TEST_F(RoutineTest, JobKilledBeforeItsFirstStepNeverRuns) {
    std::vector<int> log;
    int destroyed = 0;
    auto job = Engine::Job::Make([](std::vector<int>& l, int& d) -> Routine {
        FrameGuard g{&d};
        l.push_back(1);
        co_return;
    }(log, destroyed));
    job.Start();
    Engine::Job copy = job;
    // Copies share one job, so a kill through the copy stops the original too.
    copy.Kill();
    EXPECT_FALSE(job.IsRunning());
    Frames(3);
    EXPECT_TRUE(log.empty());
    job.Start();  // a killed job stays dead
    Frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, JobSurvivesItsStarterAndKillFromInsideIsSilent) {
    std::vector<int> log;
    Engine::Job job;
    host->StartRoutine([](Engine::Job& j, std::vector<int>& l) -> Routine {
        j = Engine::Job::Make(Steps(l, 100));
        j.Start();
        co_return;
    }(job, log));
    object->SetActive(false);
    Frames(3);
    EXPECT_EQ(log.size(), 3u);
    // Declared first and assigned after, because the body needs a reference to its own handle. The
    // body reads it once Start has let the job run.
    Engine::Job killer;
    killer = Engine::Job::Make([](Engine::Job& self, std::vector<int>& l) -> Routine {
        l.push_back(-1);
        self.Kill();
        EXPECT_FALSE(self.IsRunning());
        co_await NextFrame();
        l.push_back(-2);
    }(killer, log));
    // Without this kill the job would go on adding frame numbers and -1 would not stay last.
    job.Kill();
    killer.Start();
    Frames(3);
    EXPECT_EQ(log.back(), -1);
    EXPECT_EQ(runtime->Scheduler().LiveCount(), 0u);
}

TEST_F(RoutineTest, KilledLongWaitsLeaveNothingBehind) {
    std::vector<Engine::Job> jobs;
    for (int i = 0; i < 1000; ++i) {
        jobs.push_back(Engine::Job::Make([]() -> Routine { co_await WaitSeconds(3600); }()));
        jobs.back().Start();
    }
    Frames(2);
    EXPECT_EQ(runtime->Scheduler().LiveCount(), 1000u);
    for (auto& j : jobs) j.Kill();
    // No frame runs after the kills: the count must fall at once, not when the 3600 seconds are
    // up.
    EXPECT_EQ(runtime->Scheduler().LiveCount(), 0u);
}

}  // namespace
