// Frames where something moves, and only there: over a rewarded ad's countdown and a spinner,
// the window's policy is counted in presents and the software path in pixels redrawn. The
// countdown changes its number once a second; a spinner turns every frame but covers a small
// square of the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <SDL.h>

#include "common/TestSupport.h"
#include "engine/Runtime.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/TweenRunner.h"
#include "main/FramePolicy.h"
#include "main/Options.h"
#include "main/Runner.h"
#include "main/RunnerHooks.h"
#include "render/FontLibrary.h"
#include "render/OffscreenTarget.h"
#include "render/Renderer.h"
#include "render/SdlHandles.h"

namespace fs = std::filesystem;

namespace {

struct Counted {
    int frames = 0, presents = 0;
    int64_t pixels = 0, largest = 0, screen = 0;
    int64_t differing = -1;  // pixels where the last picture differs from one drawn whole
};
Counted counted;
Engine::Render::FontLibrary* fonts = nullptr;

// The picture where a region is redrawn: the software path's window surface, or (`texture`) a
// target texture on an SDL renderer, as the GL path keeps its canvas.
struct RegionTarget {
    RegionTarget(int w, int h, bool texture) : screen(w, h) {
        if (texture) {
            canvas.reset(SDL_CreateTexture(screen.Renderer(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, w, h));
            draw.emplace(screen.Renderer(), *fonts);
        } else {
            draw.emplace(screen.Surface(), *fonts);
        }
    }
    Engine::Render::PixelRect DrawChanged(Engine::Scene& scene) {
        if (canvas) SDL_SetRenderTarget(screen.Renderer(), canvas.get());
        Engine::Render::PixelRect changed = draw->DrawChanged(scene);
        if (canvas) SDL_SetRenderTarget(screen.Renderer(), nullptr);
        return changed;
    }
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> pixels(size_t(screen.Width()) * screen.Height());
        if (canvas) {
            SDL_SetRenderTarget(screen.Renderer(), canvas.get());
            SDL_RenderReadPixels(screen.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 pixels.data(), screen.Width() * 4);
            SDL_SetRenderTarget(screen.Renderer(), nullptr);
        } else {
            for (int y = 0; y < screen.Height(); ++y)
                for (int x = 0; x < screen.Width(); ++x)
                    pixels[size_t(y) * screen.Width() + x] = screen.PixelAt(x, y);
        }
        return pixels;
    }
    Engine::Render::OffscreenTarget screen;
    Engine::Render::TextureHandle canvas;
    std::optional<Engine::Render::Renderer> draw;
};

// count-frames SECONDS [texture]: runs the frames the window would, each presented when the
// window's policy says so and redrawn where it changed, as the window's two paths do.
void CountFrames(RunnerContext& ctx, const std::vector<std::string>& args) {
    Engine::Runtime& runtime = ctx.runtime;
    Engine::Scene& scene = runtime.GetScene();
    Engine::UI::LayoutSystem::Rebuild(scene);
    const Engine::UI::ScreenInfo& info = Engine::UI::ScreenInfo::Get();
    bool texture = args.size() > 1 && args[1] == "texture";
    RegionTarget target(info.width, info.height, texture);
    ASSERT_TRUE(!texture || target.canvas) << SDL_GetError();
    target.DrawChanged(scene);  // the picture already on screen
    Vantor::Host::FramePolicy policy;
    policy.ShouldPresent({.layoutVersion = Engine::UI::LayoutSystem::Version()});
    counted = {};
    counted.screen = int64_t(info.width) * info.height;
    int frames = int(std::stof(args.at(0)) * 60);
    for (int i = 0; i < frames; ++i) {
        runtime.RunFrame();
        Engine::UI::LayoutSystem::Rebuild(scene);
        ++counted.frames;
        bool animating =
            Engine::UI::TweenRunner::Current().ActiveCount() > 0 || runtime.FrameRequested();
        if (!policy.ShouldPresent({false, animating, Engine::UI::LayoutSystem::Version(), true}))
            continue;
        target.DrawChanged(scene);
        policy.Presented(runtime.FrameRequested());
        ++counted.presents;
        int64_t pixels = target.draw->LastFrame().pixels;
        counted.pixels += pixels;
        counted.largest = std::max(counted.largest, pixels);
    }
    // The same kind of target drawn whole in one go.
    Engine::Render::OffscreenTarget whole(info.width, info.height);
    if (texture)
        Engine::Render::Renderer(whole.Renderer(), *fonts).Draw(scene);
    else
        Engine::Render::Renderer(whole.Surface(), *fonts).Draw(scene);
    std::vector<uint32_t> drawn = target.Pixels();
    counted.differing = 0;
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) {
            uint32_t argb = drawn[size_t(y) * info.width + x];
            uint32_t rgba = texture ? (argb << 8 | argb >> 24) : argb;
            counted.differing += rgba != whole.PixelAt(x, y);
        }
}

class ChangedFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterAllRunnerHooks();
        RegisterRunnerCommand({"count-frames", nullptr, CountFrames, false});
    }
    void SetUp() override { fonts = &library; }
    void TearDown() override { fonts = nullptr; }

    void Run(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{
            "--headless", "--scale",    "0.3796", "--data-dir", (dir.path / "data").string(),
            "--assets",   VANTOR_ASSETS};
        args.insert(args.end(), extra.begin(), extra.end());
        auto parsed = Vantor::Host::ParseOptions(args);
        ASSERT_EQ(parsed.error, "");
        std::ostringstream out, err;
        Vantor::Host::Runner runner(parsed.options, out, err);
        ASSERT_EQ(runner.Run(script, dir.path.string()), 0) << out.str() << err.str();
    }

    // Each run starts from a fresh data folder (the consent not yet given).
    void FreshData() { fs::remove_all(dir.path / "data"); }

    TestSupport::TempDir dir;
    Engine::Render::FontLibrary library;
};

// Each test runs on both paths: the window's surface and a canvas texture on an SDL renderer.
constexpr const char* kPaths[] = {"surface", "texture"};

TEST_F(ChangedFrames, TheCountdownIsDrawnWhenItsNumberChanges) {
    for (const char* mode : kPaths) {
        SCOPED_TRACE(mode);
        FreshData();
        Run(R"(frames 3
tap ConsentScreen.acceptButton
wait 3
tap MainMenu.modsButton
wait 0.5
tap ModList.item[2]
wait 0.5
tap ModDescription[2].installButton
wait 0.5
tap WatchAdPopup.yesButton
frames 2
expect ad {"network": "admob", "format": "rewarded"}
wait 0.6
count-frames 3 )" + std::string(mode) + R"(
expect ad {"network": "admob", "format": "rewarded"}
)");
        SCOPED_TRACE(std::to_string(counted.presents) + " presents of " +
                     std::to_string(counted.frames) + " frames");
        // Three seconds, three new numbers: a picture each, none between.
        EXPECT_GE(counted.presents, 3);
        EXPECT_LE(counted.presents, 4);
        // Each redraws about the number, not the screen, and leaves the picture drawn whole.
        EXPECT_LT(counted.largest, counted.screen / 20);
        EXPECT_EQ(counted.differing, 0);
    }
}

TEST_F(ChangedFrames, ASpinnerIsDrawnEveryFrameInItsOwnSquare) {
    std::ofstream(dir.path / "spinner.json") << R"({"objects": [{"name": "Canvas",
  "components": [{"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]}],
  "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]},
                                    {"type": "Image", "sprite": "sprites/ui/bg.png"}]},
    {"name": "Card", "components": [{"type": "RectTransform", "anchorMin": [0.5,0.5], "anchorMax": [0.5,0.5],
                                     "sizeDelta": [880,650]},
                                    {"type": "Image", "imageType": "Sliced",
                                     "sprite": {"file": "sprites/ui/panel.png", "border": [32,32,32,32]}}]},
    {"name": "Spinner", "components": [{"type": "RectTransform", "anchorMin": [0.5,0.5], "anchorMax": [0.5,0.5],
                                        "anchoredPosition": [0,100], "sizeDelta": [200,200]},
                                       {"type": "Image", "sprite": "sprites/ui/spinner.png", "color": "#1A6FD6"},
                                       {"type": "Spinner"}]},
    {"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0.5,0.5], "anchorMax": [0.5,0.5],
                                     "anchoredPosition": [0,-120], "sizeDelta": [800,110]},
                                    {"type": "Text", "text": "Installing...", "fontSize": 54, "color": "#000000"}]}
  ]}]})";
    for (const char* mode : kPaths) {
        SCOPED_TRACE(mode);
        FreshData();
        Run("frames 3\ncount-frames 2 " + std::string(mode) + "\n",
            {"--scene", (dir.path / "spinner.json").string()});
        // At the display's rate while it turns...
        EXPECT_EQ(counted.presents, counted.frames);
        // ...each picture no more than the square round the circle it turns in (200 units at
        // 0.38 pixels a unit, its diagonal, a pixel or two of rounding).
        int64_t side = int64_t(76 * 1.4143 + 6), square = side * side;
        EXPECT_LE(counted.largest, square);
        EXPECT_LT(counted.pixels, int64_t(counted.presents) * counted.screen / 20);
        EXPECT_EQ(counted.differing, 0);
    }
}

}  // namespace
