// One offscreen frame of a small scene, checked at known pixels.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteCache.h"
#include "main/AppHost.h"
#include "main/PictureLoader.h"
#include "main/Options.h"
#include "render/FontLibrary.h"
#include "render/OffscreenTarget.h"
#include "render/Renderer.h"

namespace fs = std::filesystem;

namespace {

// 540x960 screen: canvas units are half a pixel; canvas y is up, screen y is down.
// A canvas with a red back and a blue box; each scene adds its own objects after them.
const std::string kCanvasStart = R"({"objects": [{"name": "Canvas",
  "components": [{"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]}],
  "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]},
                                    {"type": "Image", "color": "#FF0000"}]},
    {"name": "Box", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [0,0], "pivot": [0,0],
                                    "anchoredPosition": [100,100], "sizeDelta": [200,300]},
                                   {"type": "Image", "color": "#0000FF"}]},
)";
const std::string kScene = kCanvasStart + R"(
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [0,0], "pivot": [0,0],
                                      "anchoredPosition": [600,1400], "sizeDelta": [300,300]},
                                     {"type": "Image", "color": "#00FF00", "imageType": "Sliced",
                                      "sprite": {"file": "sprites/ui/panel.png", "border": [32,32,32,32]}}]},
    {"name": "Hidden", "active": false,
     "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]},
                    {"type": "Image", "color": "#FFFF00"}]},
    {"name": "Scroll", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [0,0], "pivot": [0,0],
                                       "anchoredPosition": [500,100], "sizeDelta": [400,400]},
                                      {"type": "ScrollRect", "content": "Content"}],
     "children": [{"name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": [0,1], "anchorMax": [1,1], "pivot": [0.5,1], "sizeDelta": [0,1200]},
        {"type": "Image", "color": "#FFFFFF"}]}]},
    {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [0,0], "pivot": [0,0],
                                      "anchoredPosition": [100,1600], "sizeDelta": [800,200]},
                                     {"type": "Text", "text": "Hello", "fontSize": 120, "color": "#000000"}]}
  ]}]})";

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantor-render-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::ofstream(folder / "scene.json") << kScene;
    }
    void TearDown() override {
        host.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // A scene file of the folder started headless, one frame run and laid out.
    Engine::Scene& StartScene(const char* file = "scene.json") {
        auto parsed = Vantor::Host::ParseOptions(
            {"--headless", "--data-dir", (folder / "data").string(), "--assets", VANTOR_ASSETS,
             "--scene", (folder / file).string()});
        host.reset();  // one runtime at a time
        host = std::make_unique<Vantor::Host::AppHost>(parsed.options, fonts);
        EXPECT_TRUE(host->Start()) << host->Error();
        host->RunFrame();
        host->UpdateLayout();
        return host->Runtime().GetScene();
    }
    fs::path folder;
    Engine::Render::FontLibrary fonts;
    std::unique_ptr<Vantor::Host::AppHost> host;
};

// Every pixel of two same-sized ARGB8888 surfaces.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
            return false;
    return true;
}

TEST_F(RendererTest, DrawsImagesTextAndClipsAtKnownPixels) {
    Engine::Scene& scene = StartScene();

    Engine::Render::OffscreenTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    Engine::Render::Renderer renderer(target.Surface(), fonts);
    renderer.Draw(scene);

    struct Probe {
        const char* what;
        int x, y;
        uint32_t rgba;
    } probes[] = {
        {"background, and the inactive overlay is not drawn", 10, 10, 0xFF0000FF},
        {"plain-colour box", 100, 835, 0x0000FFFF},
        {"just outside the box", 160, 835, 0xFF0000FF},
        {"tinted nine-sliced sprite, centre", 375, 185, 0x00FF00FF},
        {"scroll content inside its viewport", 350, 810, 0xFFFFFFFF},
        {"scroll content below its viewport is clipped", 350, 935, 0xFF0000FF},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(target.PixelAt(p.x, p.y), p.rgba) << std::hex << target.PixelAt(p.x, p.y);
    }

    // The label: dark glyph pixels inside its box, none below it.
    auto darkPixels = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((target.PixelAt(x, y) >> 24) < 0x60) ++n;
        return n;
    };
    EXPECT_GT(darkPixels(50, 60, 450, 160), 200);
    EXPECT_EQ(darkPixels(50, 170, 250, 250), 0);

    std::string error;
    EXPECT_TRUE(target.SavePng((folder / "frame.png").string(), error)) << error;
    EXPECT_GT(fs::file_size(folder / "frame.png"), 100u);
}

// Pictures held in memory (an add-on's icon, a world's picture) are decoded like files, PNG and
// JPEG; bytes that are no picture, or a PNG whose data is cut off, leave the plain colour (a cut
// JPEG may draw what libjpeg could read of it; it only must not crash).
TEST_F(RendererTest, PicturesFromBytesAreDrawnAndBadBytesLeaveThePlainColour) {
    auto encoded = [&](bool jpeg) {
        Engine::Render::SurfaceHandle green(
            SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(green.get(), nullptr, SDL_MapRGB(green->format, 0, 200, 0));
        fs::path file = folder / (jpeg ? "g.jpeg" : "g.png");
        EXPECT_EQ(jpeg ? IMG_SaveJPG(green.get(), file.c_str(), 95)
                       : IMG_SavePNG(green.get(), file.c_str()), 0) << IMG_GetError();
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string png = encoded(false), jpeg = encoded(true);
    struct Case {
        const char* what;
        std::string bytes;
        enum { Picture, Plain, Either } drawn;
    } cases[] = {
        {"png", png, Case::Picture},
        {"jpeg", jpeg, Case::Picture},
        {"not a picture", "hello", Case::Plain},
        {"png cut after its header", png.substr(0, 40), Case::Plain},
        {"jpeg cut short", jpeg.substr(0, jpeg.size() / 2), Case::Either},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Scene& scene = StartScene();
        auto* box = scene.FindByName("Box")->GetComponent<Engine::UI::Image>();
        box->color = {1, 1, 1, 1};
        box->SetSprite(Engine::UI::SpriteCache::FromBytes(c.bytes));
        Engine::Render::OffscreenTarget target(540, 960);
        ASSERT_TRUE(target.Ok());
        Engine::Render::Renderer renderer(target.Surface(), fonts);
        renderer.Draw(scene);
        uint32_t pixel = target.PixelAt(100, 835);
        uint32_t r = pixel >> 24, g = (pixel >> 16) & 0xFF, b = (pixel >> 8) & 0xFF;
        if (c.drawn == Case::Picture) {
            EXPECT_TRUE(r < 20 && g > 180 && g < 220 && b < 20) << std::hex << pixel;
        } else if (c.drawn == Case::Plain) {
            EXPECT_EQ(pixel, 0xFFFFFFFFu) << std::hex << pixel;
        }
    }
    // The same bytes are one picture.
    EXPECT_EQ(Engine::UI::SpriteCache::FromBytes(png), Engine::UI::SpriteCache::FromBytes(png));
}

// A picture file of the player's (a world's picture) read and decoded by the picture loader:
// the renderer takes its pixels instead of decoding on the main thread; a file that is missing,
// no picture, or a JPEG cut short gives no sprite at all (the page keeps its placeholder).
TEST_F(RendererTest, LoadedPicturesAreTakenDecodedAndBadFilesGiveNone) {
    Engine::Render::SurfaceHandle green(
        SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(green.get(), nullptr, SDL_MapRGB(green->format, 0, 200, 0));
    ASSERT_EQ(IMG_SaveJPG(green.get(), (folder / "w.jpeg").c_str(), 95), 0) << IMG_GetError();
    ASSERT_EQ(IMG_SavePNG(green.get(), (folder / "w.png").c_str()), 0) << IMG_GetError();
    std::ifstream in(folder / "w.jpeg", std::ios::binary);
    std::string jpeg(std::istreambuf_iterator<char>(in), {});
    std::ofstream(folder / "cut.jpeg", std::ios::binary) << jpeg.substr(0, jpeg.size() - 40);
    std::ofstream(folder / "text.jpeg") << "hello";
    struct Case {
        const char* file;
        bool picture;
    } cases[] = {{"w.jpeg", true}, {"w.png", true}, {"cut.jpeg", false}, {"text.jpeg", false},
                 {"missing.jpeg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string sprite = Vantor::Host::PictureLoader::LoadNow((folder / c.file).string());
        EXPECT_EQ(!sprite.empty(), c.picture);
        if (sprite.empty()) continue;
        Engine::Scene& scene = StartScene();
        auto* box = scene.FindByName("Box")->GetComponent<Engine::UI::Image>();
        box->color = {1, 1, 1, 1};
        box->SetSprite(Engine::UI::SpriteCache::Get(sprite));
        Engine::Render::OffscreenTarget target(540, 960);
        ASSERT_TRUE(target.Ok());
        Engine::Render::Renderer renderer(target.Surface(), fonts);
        renderer.Draw(scene);
        EXPECT_GE(renderer.LastFrame().prepared, 1) << "decoded again on the main thread";
        uint32_t pixel = target.PixelAt(100, 835);
        uint32_t r = pixel >> 24, g = (pixel >> 16) & 0xFF, b = (pixel >> 8) & 0xFF;
        EXPECT_TRUE(r < 20 && g > 180 && g < 220 && b < 20) << std::hex << pixel;
    }
}

// Pictures and lines made ahead on another thread draw exactly what the renderer would have made
// itself, on the direct target and on an SDL software renderer (the window's fallback).
TEST_F(RendererTest, PreparedPixelsDrawTheSamePicture) {
    Engine::Scene& scene = StartScene();

    for (bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct target" : "software renderer");
        Engine::Render::OffscreenTarget plain(540, 960), ahead(540, 960);
        ASSERT_TRUE(plain.Ok() && ahead.Ok());
        Engine::Render::RendererHandle plainSoft(
            direct ? nullptr : SDL_CreateSoftwareRenderer(plain.Surface()));
        Engine::Render::RendererHandle aheadSoft(
            direct ? nullptr : SDL_CreateSoftwareRenderer(ahead.Surface()));
        {
            auto make = [&](Engine::Render::OffscreenTarget& t, SDL_Renderer* soft) {
                return soft ? std::make_unique<Engine::Render::Renderer>(soft, fonts)
                            : std::make_unique<Engine::Render::Renderer>(t.Surface(), fonts);
            };
            auto withoutPreparing = make(plain, plainSoft.get());
            auto withPreparing = make(ahead, aheadSoft.get());
            Engine::Render::Prepared prepared;
            std::thread([&] { prepared = Engine::Render::Renderer::Prepare(scene, fonts); }).join();
            EXPECT_EQ(prepared.Size(), 2u);  // the panel's picture and the label's line
            withPreparing->Adopt(std::move(prepared));

            withoutPreparing->Draw(scene);
            withPreparing->Draw(scene);
            if (plainSoft) {
                SDL_RenderPresent(plainSoft.get());
                SDL_RenderPresent(aheadSoft.get());
            }
            EXPECT_EQ(withoutPreparing->LastFrame().prepared, 0);
            EXPECT_EQ(withPreparing->LastFrame().prepared, 2);
            EXPECT_TRUE(SamePixels(plain.Surface(), ahead.Surface()));
        }
    }
}

// A page drawn over the whole canvas hides what lies under it only when every pixel of it is
// opaque; the picture is the same either way.
TEST_F(RendererTest, WhatAnOpaquePageCoversIsNotDrawn) {
    struct Case {
        const char* what;
        const char* page;  // the covering page's Image
        int hidden;        // under it: the back and the box
        int x, y;          // a pixel to look at, and the bits of it that must be as expected
        uint32_t mask, expected;
    } cases[] = {
        {"plain opaque colour", R"({"type": "Image", "color": "#00FF00"})", 2, 100, 835, 0xFFFFFFFF,
         0x00FF00FF},
        {"opaque picture", R"({"type": "Image", "sprite": {"file": "sprites/ui/bg.png"}})", 2, 100,
         835, 0, 0},
        // The box shows through: no red from the back in its middle.
        {"translucent colour", R"({"type": "Image", "color": [0, 1, 0, 0.5]})", 0, 100, 835,
         0xFF000000, 0},
        // The red back shows in the clear corner.
        {"picture with clear corners",
         R"({"type": "Image", "imageType": "Sliced",
             "sprite": {"file": "sprites/ui/panel.png", "border": [32,32,32,32]}})",
         0, 1, 1, 0xFF000000, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string scene = kCanvasStart + R"(
            {"name": "Page", "components": [{"type": "RectTransform", "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]},
                                            )" +
                            c.page + R"(]}]}]})";
        std::ofstream(folder / "page.json") << scene;
        Engine::Scene& started = StartScene("page.json");

        // Drawn into the surface directly, and through SDL's software renderer.
        auto check = [&](Engine::Render::OffscreenTarget& target,
                         Engine::Render::Renderer& renderer) {
            renderer.Draw(started);
            EXPECT_EQ(renderer.LastFrame().hidden, c.hidden);
            EXPECT_EQ(renderer.LastFrame().images, 3 - c.hidden);
            uint32_t pixel = target.PixelAt(c.x, c.y);
            EXPECT_EQ(pixel & c.mask, c.expected) << std::hex << pixel;
        };
        Engine::Render::OffscreenTarget direct(540, 960), blitted(540, 960);
        ASSERT_TRUE(direct.Ok() && blitted.Ok());
        Engine::Render::Renderer intoSurface(direct.Surface(), fonts);
        check(direct, intoSurface);
        Engine::Render::Renderer throughSdl(blitted.Renderer(), fonts);
        check(blitted, throughSdl);
    }
}

}  // namespace
