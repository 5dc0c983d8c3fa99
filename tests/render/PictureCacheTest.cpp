// Decoded pictures are kept up to a bound; past it, those not drawn for a while are freed, and a
// freed picture shown again is decoded again rather than drawn blank.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "main/AppHost.h"
#include "main/Options.h"
#include "render/FontLibrary.h"
#include "render/OffscreenTarget.h"
#include "render/Renderer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 80;  // more than the cache keeps undrawn
constexpr int kBound = 64;

uint32_t ColourOf(int i) {  // 0xRRGGBBAA, distinct and opaque
    return uint32_t(20 + i * 2) << 24 | uint32_t(230 - i * 2) << 16 |
           uint32_t((i * 37) % 256) << 8 | 0xFF;
}

// Picture i: 100x100 units in a 10-column grid, from the bottom-left of a 540x960 screen.
int Left(int i) {
    return 20 + (i % 10) * 105;
}
int Bottom(int i) {
    return 20 + (i / 10) * 200;
}

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantor-picture-cache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The packaged assets (fonts and all), plus a folder of pictures of our own.
        fs::create_directories(folder / "assets/pics");
        for (const auto& entry : fs::directory_iterator(VANTOR_ASSETS))
            fs::create_directory_symlink(entry.path(), folder / "assets" / entry.path().filename());
        std::ostringstream scene;
        scene << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
            {"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]}],
            "children": [)";
        for (int i = 0; i < kPictures; ++i) {
            uint32_t c = ColourOf(i);
            Engine::Render::SurfaceHandle picture(
                SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
            SDL_Surface* s = picture.get();
            ASSERT_NE(s, nullptr);
            SDL_FillRect(s, nullptr,
                         SDL_MapRGBA(s->format, c >> 24, c >> 16 & 0xFF, c >> 8 & 0xFF, 0xFF));
            std::string file = "pics/p" + std::to_string(i) + ".png";
            ASSERT_EQ(IMG_SavePNG(s, (folder / "assets" / file).c_str()), 0) << IMG_GetError();
            scene << (i ? "," : "") << R"({"name": "P)" << i << R"(", "components": [
                {"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [0,0], "pivot": [0,0],
                 "anchoredPosition": [)"
                  << Left(i) << "," << Bottom(i) << R"(], "sizeDelta": [100,100]},
                {"type": "Image", "sprite": ")"
                  << file << R"("}]})";
        }
        scene << "]}]}";
        std::ofstream(folder / "scene.json") << scene.str();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    uint32_t Centre(const Engine::Render::OffscreenTarget& target, int i) const {
        return target.PixelAt((Left(i) + 50) / 2, 960 - (Bottom(i) + 50) / 2);
    }

    fs::path folder;
};

TEST_F(PictureCacheTest, PicturesPastTheBoundAreFreedAndDecodedAgainWhenShown) {
    auto parsed = Vantor::Host::ParseOptions(
        {"--headless", "--data-dir", (folder / "data").string(), "--assets",
         (folder / "assets").string(), "--scene", (folder / "scene.json").string()});
    Engine::Render::FontLibrary fonts;
    Vantor::Host::AppHost host(parsed.options, fonts);
    ASSERT_TRUE(host.Start()) << host.Error();
    host.RunFrame();
    host.UpdateLayout();
    Engine::Scene& scene = host.Runtime().GetScene();
    auto show = [&](int from, int to, bool on) {
        for (int i = from; i < to; ++i) scene.Find("Canvas/P" + std::to_string(i))->SetActive(on);
        host.UpdateLayout();
    };

    Engine::Render::OffscreenTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    Engine::Render::Renderer renderer(target.Surface(), fonts);
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k) renderer.Draw(scene);
    };

    // Everything on screen at once: all decoded, all drawn in their own colours.
    frames(1);
    EXPECT_EQ(renderer.LastFrame().spriteTextures, kPictures);
    for (int i : {0, 50, kPictures - 1})
        EXPECT_EQ(Centre(target, i), ColourOf(i)) << "picture " << i;

    // Only the first stays on screen: the others go once they have been undrawn long enough.
    show(1, kPictures, false);
    frames(400);
    EXPECT_LE(renderer.LastFrame().spriteTextures, kBound);
    EXPECT_EQ(Centre(target, 0), ColourOf(0)) << "the picture still on screen";
    EXPECT_NE(Centre(target, 50), ColourOf(50));

    // A freed picture shown again is decoded again and drawn.
    int before = renderer.LastFrame().spriteTextures;
    show(50, 51, true);
    frames(1);
    EXPECT_EQ(Centre(target, 50), ColourOf(50));
    EXPECT_EQ(renderer.LastFrame().spriteTextures, before + 1);

    // Within the bound undrawn pictures stay decoded: showing and hiding 40 again decodes each
    // once and keeps them, however long they stay hidden.
    show(1, 41, true);
    frames(1);
    int kept = renderer.LastFrame().spriteTextures;
    EXPECT_LE(kept, kBound);
    EXPECT_GE(kept, 41);
    show(1, 51, false);
    frames(400);
    EXPECT_EQ(renderer.LastFrame().spriteTextures, kept);
    show(1, kPictures, true);
    frames(1);
    for (int i = 0; i < kPictures; ++i)
        EXPECT_EQ(Centre(target, i), ColourOf(i)) << "picture " << i;
}

}  // namespace
