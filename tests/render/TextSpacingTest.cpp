// Mixed bold and plain text keeps its word spacing at every window scale: each run of a line is
// laid out as wide as the line the renderer draws for it, so the next run starts where its
// glyphs end (no doubled gap, no glued words). Odd scales are where measuring at one size and
// drawing at another went wrong.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "render/FontLibrary.h"
#include "render/TextLines.h"

namespace fs = std::filesystem;

namespace {

// Spaces on either side of a style change, and words glued to one across it.
const std::string kScene = R"({"objects": [{"name": "Canvas",
  "components": [{"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]}],
  "children": [
    {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [0,0], "pivot": [0,0],
                                      "anchoredPosition": [37,300], "sizeDelta": [1003,1400]},
                                     {"type": "Text", "richText": true, "wrap": true, "fontSize": 41, "color": "#000000",
     "text": "Ads come from two <b>networks,</b> AdMob and <b>Pelora</b>. Read more under<b> Behaviour</b> on this device.<b>The</b> list of Ressourcenpakete <b>oder</b> Welten, <b>bold words</b> then plain ones, with <b>Wörter</b> und Sätze."}]}
  ]}]})";

class TextSpacingTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantor-text-spacing-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::ofstream(folder / "scene.json") << kScene;
    }
    void TearDown() override {
        host.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    Engine::Render::FontLibrary fonts;
    std::unique_ptr<Vantor::Host::AppHost> host;
};

TEST_P(TextSpacingTest, EachRunIsLaidOutAsWideAsItIsDrawn) {
    float scale = GetParam();
    auto parsed = Vantor::Host::ParseOptions(
        {"--headless", "--scale", std::to_string(scale), "--data-dir", (folder / "data").string(),
         "--assets", VANTOR_ASSETS, "--scene", (folder / "scene.json").string()});
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    host = std::make_unique<Vantor::Host::AppHost>(parsed.options, fonts);
    ASSERT_TRUE(host->Start()) << host->Error();
    host->RunFrame();
    host->UpdateLayout();
    auto* text = host->Runtime().GetScene().Find("Canvas/Label")->GetComponent<Engine::UI::Text>();
    const auto& runs = text->Layout().runs;
    float pixels = Engine::UI::Canvas::Scale();

    int checked = 0, lines = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Engine::UI::TextRun& run = runs[i];
        int ascent = 0;
        Engine::Render::SurfaceHandle drawn =
            Engine::Render::RenderLine(fonts, run, Engine::Render::TextPixelSize(run), ascent);
        ASSERT_TRUE(drawn) << run.text;
        SCOPED_TRACE("run \"" + run.text + "\"" + (run.bold ? " (bold)" : ""));
        // What the layout gave the run, against what the renderer draws, in pixels.
        EXPECT_NEAR(run.rect.width * pixels, float(drawn->w), 1.0f);
        if (i + 1 < runs.size() && runs[i + 1].line == run.line) {
            // The next run begins where this one's glyphs end.
            float end = std::lround(run.rect.x * pixels) + float(drawn->w);
            EXPECT_NEAR(std::lround(runs[i + 1].rect.x * pixels), end, 1.0f);
            ++checked;
        }
        lines = std::max(lines, run.line + 1);
    }
    EXPECT_GT(checked, 8) << "style changes within lines";
    EXPECT_GT(lines, 2);
}

INSTANTIATE_TEST_SUITE_P(OddScales, TextSpacingTest,
                         ::testing::Values(0.3796f, 0.5f, 0.5417f, 0.7113f, 1.2649f, 2.f));

}  // namespace
