// Window sizing: the phone canvas inside any window, the first size on a display, the
// remembered size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "main/WindowState.h"
#include "platform/desktop/SdlScreen.h"

namespace {

using Platform::Desktop::CanvasPlacement;
using Platform::Desktop::PlaceCanvas;
using Vantor::Host::FitWindow;
using Vantor::Host::WindowSize;

TEST(WindowFit, CanvasKeepsAPhoneShapeAndLetterboxesTheRest) {
    struct Case {
        int w, h;
        CanvasPlacement want;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},      // the design's shape fills the window
        {1080, 1920, {0, 0, 1080, 1920}},  // high-DPI pixels of the same window
        {1366, 768, {467, 0, 432, 768}},   // landscape: a centred portrait strip
        {800, 800, {175, 0, 450, 800}},    // square
        {360, 780, {0, 0, 360, 780}},      // a tall phone stays whole
        {300, 1200, {0, 233, 300, 733}},   // taller than any phone: bars above and below
        {0, -5, {0, 0, 1, 1}},             // nonsense sizes never divide by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        CanvasPlacement p = PlaceCanvas(c.w, c.h);
        EXPECT_EQ(p, c.want);
    }
}

TEST(WindowFit, FirstSizeFitsTheUsableArea) {
    struct Case {
        int areaW, areaH;
        WindowSize want;
    } cases[] = {
        {1366, 768, {410, 728}},    // the laptop screen: whole, title bar included
        {1920, 1040, {563, 1000}},  // a desktop under a panel
        {400, 2000, {400, 711}},    // narrow area: width decides
        {200, 300, {270, 480}},     // never below the smallest usable window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.areaW) + "x" + std::to_string(c.areaH));
        WindowSize s = FitWindow(c.areaW, c.areaH, 40);
        EXPECT_EQ(s, c.want);
        if (c.areaW >= 270 && c.areaH >= 480 + 40) {
            EXPECT_LE(s.width, c.areaW);
            EXPECT_LE(s.height + 40, c.areaH);
        }
    }
}

TEST(WindowFit, ScaledSizeIsFittedToTheDisplay) {
    struct Case {
        WindowSize asked;
        int areaW, areaH;
        WindowSize want;
    } cases[] = {
        {{540, 960}, 1920, 1040, {540, 960}},      // fits: as asked
        {{2160, 3840}, 3840, 2120, {1170, 2080}},  // --scale 2 on a 4K screen
        {{1080, 1920}, 1366, 768, {410, 728}},     // too tall for a laptop
        {{2000, 300}, 1366, 768, {410, 728}},      // too wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.width) + "x" + std::to_string(c.asked.height));
        EXPECT_EQ(Vantor::Host::ScaledWindow(c.asked, c.areaW, c.areaH, 40), c.want);
    }
}

TEST(WindowFit, SoftwareRasterisersAreToldFromTheirRendererString) {
    struct Case {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},  // Mesa's swrast
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vantor::Host::IsSoftwareRasteriser(c.name), c.software) << c.name;
}

TEST(WindowFit, RememberedSizeSurvivesOnlyWhenItStillFits) {
    auto dir =
        std::filesystem::temp_directory_path() /
        ("vantor-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    std::string file = (dir / "sub" / "window.json").string();
    EXPECT_FALSE(Vantor::Host::LoadWindowSize(file, 1366, 768));  // none yet
    ASSERT_TRUE(Vantor::Host::SaveWindowSize(file, {500, 700}, nullptr));
    EXPECT_EQ(Vantor::Host::LoadWindowSize(file, 1366, 768), (WindowSize{500, 700}));
    EXPECT_FALSE(Vantor::Host::LoadWindowSize(file, 1024, 600));  // a smaller display now
    for (const char* damaged : {"{", "[]", "{\"width\": \"wide\", \"height\": 700}",
                                "{\"width\": 10, \"height\": 10}", ""}) {
        SCOPED_TRACE(damaged);
        std::ofstream(file) << damaged;
        EXPECT_FALSE(Vantor::Host::LoadWindowSize(file, 1366, 768));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
