// One offscreen frame at 540x960 of a screen with 60 widgets and 20 text labels, caches warm.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "render/FontLibrary.h"
#include "render/OffscreenTarget.h"
#include "render/Renderer.h"

namespace fs = std::filesystem;

namespace {

// Both anchors and the pivot share one corner, so x and y are plain offsets from it and w and h
// are the full size, in the same units as the 1080x1920 background.
nlohmann::json Rect(float x, float y, float w, float h) {
    return {{"type", "RectTransform"}, {"anchorMin", {0, 0}},        {"anchorMax", {0, 0}},
            {"pivot", {0, 0}},         {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}

// A list-like screen: a background, 59 cards and buttons (sliced sprites, icons, plain
// rectangles), 20 labels.
std::string MakeScene() {
    // Push order is the order of the canvas's children: background first, then the widgets, then
    // the labels.
    nlohmann::json children = nlohmann::json::array();
    children.push_back(
        {{"name", "Background"},
         {"components",
          {Rect(0, 0, 1080, 1920), {{"type", "Image"}, {"sprite", "sprites/ui/bg.png"}}}}});
    const char* sprites[] = {"sprites/ui/panel.png", "sprites/ui/button.png",
                             "sprites/ui/star.png"};
    for (int i = 0; i < 59; ++i) {
        // Four columns 255 apart and rows 122 apart, with i / 4 an integer division. The last
        // widget, i = 58, is in column 2 and row 14, so x = 550 and y = 1768; with its height of
        // 110 it ends at 1878, inside the background.
        float x = 40 + (i % 4) * 255, y = 60 + (i / 4) * 122;
        nlohmann::json image = {{"type", "Image"}, {"color", {0.2 + 0.01 * i, 0.5, 0.8, 1}}};
        // Every fifth widget keeps only its colour. Of the 48 with a sprite, those with i % 3 == 2
        // (the star) are not sliced, though they carry a border too, which leaves 32 sliced and 16
        // plain.
        if (i % 5 != 4) {
            image["sprite"] = {{"file", sprites[i % 3]}, {"border", {32, 32, 32, 32}}};
            if (i % 3 != 2) image["imageType"] = "Sliced";
        }
        children.push_back({{"name", "Widget" + std::to_string(i)},
                            {"components", {Rect(x, y, 235, 110), image}}});
    }
    // The number makes every label's text different and bold alternates, so regular and bold
    // glyphs, Latin and Cyrillic, are all in the frame. The last label starts at 1790 and ends at
    // 1870.
    for (int i = 0; i < 20; ++i) {
        float y = 80 + i * 90;
        children.push_back(
            {{"name", "Label" + std::to_string(i)},
             {"components",
              {Rect(60, y, 960, 80),
               {{"type", "Text"},
                {"text", "Label " + std::to_string(i) + ": Castle Keep, Pastel Blocks, Небо"},
                {"fontSize", 40},
                {"bold", i % 2 == 0},
                {"color", "#1F2A37"}}}}});
    }
    // nlohmann::json turns a braced list into an object only when each element is a pair starting
    // with a string, and into an array otherwise. The extra braces keep "objects" and "components"
    // arrays, even with one element.
    nlohmann::json scene = {{"objects",
                             {{{"name", "Canvas"},
                               {"components",
                                {{{"type", "Canvas"}},
                                 {{"type", "RectTransform"},
                                  {"anchorMin", {0, 0}},
                                  {"anchorMax", {1, 1}},
                                  {"sizeDelta", {0, 0}}}}},
                               {"children", children}}}}};
    return scene.dump();
}

void BM_RenderFrame540x960(benchmark::State& state) {
    fs::path folder = fs::temp_directory_path() / "vantor-bench-render";
    fs::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the host opens the file.
    std::ofstream(folder / "scene.json") << MakeScene();
    auto parsed = Vantor::Host::ParseOptions({"--headless", "--data-dir",
                                              (folder / "data").string(), "--assets", VANTOR_ASSETS,
                                              "--scene", (folder / "scene.json").string()});
    // Host and renderer both take this library, so it is declared before them and destroyed after
    // them.
    Engine::Render::FontLibrary fonts;
    Vantor::Host::AppHost host(parsed.options, fonts);
    if (!host.Start()) {
        state.SkipWithError(host.Error().c_str());
        return;
    }
    // One frame and one layout pass, both untimed. The loop below repeats neither, so its figure
    // is the cost of drawing an unchanged scene.
    host.RunFrame();
    host.UpdateLayout();
    Engine::Render::OffscreenTarget target(540, 960);
    Engine::Render::Renderer renderer(target.Surface(), fonts);
    renderer.Draw(host.Runtime().GetScene());  // warm the caches

    for (auto _ : state) {
        renderer.Draw(host.Runtime().GetScene());
    }
    // Counts of the last frame drawn, reported beside the time: a drop here means that a faster
    // figure came from drawing less.
    state.counters["images"] = renderer.LastFrame().images;
    state.counters["texts"] = renderer.LastFrame().texts;
}
BENCHMARK(BM_RenderFrame540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
