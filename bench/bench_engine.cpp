// Engine core costs: idle suspended routines, OnFrame dispatch, routine churn, scene loading.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"
#include "engine/Job.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"

namespace {

using Engine::Routine;

// Per-item figure: seconds per item (shown as ns) from a per-iteration item count.
benchmark::Counter PerItem(double items) {
    // The invariant rate is items times iterations over elapsed time, and the invert flag turns it
    // into time per item: 1,000 items over 10 iterations in 1 ms give 100 ns.
    return benchmark::Counter(
        items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

class Ticker : public Engine::Component {
public:
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};

// Leaves OnFrame alone, so it serves both as a plain host for routines and as the component that
// should add nothing to a frame.
class Quiet : public Engine::Component {};

// The wait is about 11.6 simulated days, so no routine comes due while frames are being timed.
Routine LongWait() {
    co_await Engine::WaitSeconds(1e6f);
}
// The coroutine keeps a reference, not a copy, so the counter must outlive each routine. With no
// co_await in the body, one resumption finishes it.
Routine OneStep(int& counter) {
    ++counter;
    co_return;
}

// A frame with N routines whose wait is far from due.
void BM_IdleFrameWithSuspendedRoutines(benchmark::State& state) {
    Engine::Runtime runtime;
    runtime.Start();
    auto* host = runtime.GetScene().CreateObject("Host")->AddComponent<Quiet>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) host->StartRoutine(LongWait());
    // One frame runs untimed, so that first-frame work stays out of the figure.
    runtime.RunFrame();
    for (auto _ : state) runtime.RunFrame();
    state.counters["per_routine"] = PerItem(n);
}
// Two sizes show how the cost grows: if a frame costs the same at both, per_routine at 100,000 is
// a hundredth of that at 1,000.
BENCHMARK(BM_IdleFrameWithSuspendedRoutines)->Arg(1000)->Arg(100000);

// A frame with N components overriding OnFrame, plus as many that do not (which must cost nothing).
void BM_FrameOnFrameCalls(benchmark::State& state) {
    Engine::Runtime runtime;
    auto& scene = runtime.GetScene();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* o = scene.CreateObject("O" + std::to_string(i));
        o->AddComponent<Ticker>();
        o->AddComponent<Quiet>();
    }
    runtime.Start();
    runtime.RunFrame();
    for (auto _ : state) runtime.RunFrame();
    // Divides by the Ticker count alone, so anything the Quiet components cost would show up as a
    // dearer call.
    state.counters["per_call"] = PerItem(n);
}
BENCHMARK(BM_FrameOnFrameCalls)->Arg(1000)->Arg(10000);

// 100,000 one-step routines started on a component (each runs and ends at once).
void BM_StartFinish100kComponentRoutines(benchmark::State& state) {
    Engine::Runtime runtime;
    runtime.Start();
    auto* host = runtime.GetScene().CreateObject("Host")->AddComponent<Quiet>();
    int counter = 0;
    for (auto _ : state) {
        // No frame is run here: each routine ends inside StartRoutine, so the loop leaves none
        // waiting.
        for (int i = 0; i < 100000; ++i) host->StartRoutine(OneStep(counter));
    }
    benchmark::DoNotOptimize(counter);
    state.counters["per_routine"] = PerItem(100000);
}
BENCHMARK(BM_StartFinish100kComponentRoutines)->Unit(benchmark::kMillisecond);

// 100,000 one-step Jobs: made, started, and run to their end on the next frame.
void BM_StartFinish100kJobs(benchmark::State& state) {
    Engine::Runtime runtime;
    runtime.Start();
    int counter = 0;
    for (auto _ : state) {
        // The Job handle is a temporary that is gone before the frame runs, so this also relies on
        // a started job living on without its handle.
        for (int i = 0; i < 100000; ++i) Engine::Job::Make(OneStep(counter)).Start();
        runtime.RunFrame();
    }
    // Jobs that never ran to their end would make the figure look better than it is, so leftovers
    // turn the result into an error.
    if (runtime.Scheduler().LiveCount() != 0) state.SkipWithError("jobs left behind");
    state.counters["per_job"] = PerItem(100000);
}
BENCHMARK(BM_StartFinish100kJobs)->Unit(benchmark::kMillisecond);

class BenchLabel : public Engine::Component {
public:
    std::string text;
    int index = 0;
    Engine::Vec2 size;
    Engine::Color color;
    void Fields(Engine::FieldVisitor& v) override {
        v.Field("text", text);
        v.Field("index", index);
        v.Field("size", size);
        v.Field("color", color);
    }
};

// Both members are pointers that the scene text gives as relative paths, so loading has to look up
// objects and components as well as parse plain values.
class BenchLink : public Engine::Component {
public:
    BenchLabel* label = nullptr;
    Engine::GameObject* parent = nullptr;
    void Fields(Engine::FieldVisitor& v) override {
        v.Field("label", label);
        v.Field("parent", parent);
    }
};

// 2,000 objects: 40 screens from a template, each with 49 rows (label + link to it).
std::string GeneratedScene() {
    // Each screen counts itself and its rows, so 40 * (1 + 49) = 2,000 objects. The rows are
    // written once, inside the template, and the ${...} parts are filled in per screen: row 7 of
    // screen 3 gets the text "mod_3_7" and index 3.
    std::string rows;
    for (int r = 0; r < 49; ++r) {
        if (r) rows += ",";
        rows += R"({"name":"Row)" + std::to_string(r) +
                R"(","components":[)"
                R"({"type":"BenchLabel","text":"${title}_)" +
                std::to_string(r) +
                R"(","index":"${k}","size":[100,20],"color":"#336699FF"},)"
                R"({"type":"BenchLink","label":".","parent":".."}]})";
    }
    std::string s = R"({"templates":{"Screen":{"name":"Screen${k}","active":false,"children":[)" +
                    rows + "]}},";
    s += R"("objects":[)";
    for (int k = 0; k < 40; ++k) {
        if (k) s += ",";
        s += R"({"template":"Screen","params":{"k":")" + std::to_string(k) + R"(","title":"mod_)" +
             std::to_string(k) + R"("}})";
    }
    return s + "]}";
}

void BM_LoadGenerated2000ObjectScene(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count; the
    // static makes the registration happen once per process.
    static bool registered = [] {
        Engine::ComponentRegistry::Instance().Register<BenchLabel>("BenchLabel");
        Engine::ComponentRegistry::Instance().Register<BenchLink>("BenchLink");
        return true;
    }();
    (void)registered;
    const std::string text = GeneratedScene();
    size_t objects = 0;
    for (auto _ : state) {
        // Making and destroying the runtime stay outside the timer, which leaves parsing the text
        // and building the scene as the measured work.
        state.PauseTiming();
        auto runtime = std::make_unique<Engine::Runtime>();
        state.ResumeTiming();
        Engine::LoadSceneFromString(runtime->GetScene(), text, "generated.json");
        state.PauseTiming();
        // Read before the runtime is reset, since the scene goes with it.
        objects = runtime->GetScene().ObjectCount();
        runtime.reset();
        // The timer has to be running again here, because the next iteration starts by pausing it
        // and the loop's end stops it.
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadGenerated2000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
