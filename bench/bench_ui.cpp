// Widget toolkit costs: hit testing a screen's worth of widgets, and the layout pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {

using namespace Engine;
using namespace Engine::UI;

// 500 raycast targets: 50 rows (some inside a scroll view) of a background and 9 buttons.
struct UiWorld {
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
    GameObject* canvas = nullptr;

    UiWorld() {
        // The screen size is set before the canvas exists, and the benchmarks below take their
        // points from the same 540x960.
        ScreenInfo::Set(540, 960);
        Scene& scene = runtime->GetScene();
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* view = Place(scene.CreateObject("Scroll", canvas), 0, 0, 1080, 1920);
        view->Object().AddComponent<Image>();
        auto* scroll = view->Object().AddComponent<ScrollRect>();
        // The content is 1600 taller than the view and starts 1600 below it, so their far edges
        // meet at 1920. The view therefore covers content from 1600 to 3520: row 22 (1540 to 1610)
        // is cut by its edge and lower-numbered rows lie outside.
        auto* content = Place(scene.CreateObject("Content", &view->Object()), 0, -1600, 1080, 3520);
        scroll->content = content;
        for (int row = 0; row < 50; ++row) {
            auto* r = Place(scene.CreateObject("Row" + std::to_string(row), &content->Object()), 0,
                            row * 70.f, 1080, 70);
            r->Object().AddComponent<Image>();
            for (int i = 0; i < 9; ++i) {
                // Buttons are 110 wide at a step of 120; the ninth ends at 1070 of the row's 1080.
                // The gaps of 10 are where a point can meet the row's own image.
                auto* b = Place(scene.CreateObject("Button" + std::to_string(i), &r->Object()),
                                i * 120.f, 5, 110, 60);
                b->Object().AddComponent<Image>();
                b->Object().AddComponent<Button>();
                Place(scene.CreateObject("Label", &b->Object()), 0, 0, 110, 60)
                    ->Object()
                    .AddComponent<Text>()
                    ->SetText("Item");
            }
        }
        // Start and a first frame run here, so the benchmarks measure a world that is already
        // running.
        runtime->Start();
        runtime->RunFrame();
    }

    // Adds the RectTransform itself, so call it once per object. It returns the transform so that
    // callers can reach the object again through Object() and add more components.
    static RectTransform* Place(GameObject* o, float x, float y, float w, float h) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return rt;
    }
};

void BM_HitTest500Widgets(benchmark::State& state) {
    UiWorld world;
    EventSystem& events = EventSystem::Current();
    // There is no return here: after SkipWithError the benchmark loop runs zero times.
    if (events.TargetCount() < 500) state.SkipWithError("expected at least 500 targets");
    // Steps of 37 and 53 share no factor with 540 and 960, so the points repeat only after 8640 of
    // them. For example, i = 20 gives (200, 100).
    int i = 0;
    for (auto _ : state) {
        // Points spread over the screen, most on a button, some on the backgrounds.
        Vec2 p{float((i * 37) % 540), float((i * 53) % 960)};
        benchmark::DoNotOptimize(events.HitTest(p));
        ++i;
    }
    state.counters["targets"] = double(events.TargetCount());
}
BENCHMARK(BM_HitTest500Widgets);

// A tap as the host sees it: the click target above the hit.
void BM_ClickTarget500Widgets(benchmark::State& state) {
    // Same world and same points as BM_HitTest500Widgets, so the two figures can be compared.
    UiWorld world;
    EventSystem& events = EventSystem::Current();
    int i = 0;
    for (auto _ : state) {
        Vec2 p{float((i * 37) % 540), float((i * 53) % 960)};
        benchmark::DoNotOptimize(events.ClickTargetAt(p));
        ++i;
    }
}
BENCHMARK(BM_ClickTarget500Widgets);

// The first hit test after a change: the target list is rebuilt.
void BM_HitTestAfterChange(benchmark::State& state) {
    UiWorld world;
    EventSystem& events = EventSystem::Current();
    for (auto _ : state) {
        // Marked inside the loop because a single mark would make only the first iteration pay for
        // the rebuild. The cost of the marking is part of the figure.
        LayoutSystem::MarkDirty();
        benchmark::DoNotOptimize(events.HitTest({100, 100}));
    }
}
BENCHMARK(BM_HitTestAfterChange);

}  // namespace

BENCHMARK_MAIN();
