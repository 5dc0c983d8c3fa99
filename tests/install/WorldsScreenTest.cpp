// The worlds page lists every world of the game, newest played first, as far as the list
// scrolls; each row shows the world's picture once read off the main thread, and a grey square
// where the world has none or a damaged one.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "AppFixture.h"
#include "engine/ui/ScrollRect.h"
#include "render/SdlHandles.h"
#include "ui/screens/worlds/WorldsScreenController.h"

namespace InstallTests {
namespace {

namespace fs = std::filesystem;
using Vantor::UI::WorldsScreen::WorldRowView;

class WorldsScreenTest : public AppFixture {
protected:
    fs::path worlds = root / "xdg/mcpelauncher/games/com.mojang/minecraftWorlds";

    // World k ("World k", played k days ago); its picture: 'j' a JPEG, 'c' one cut short, '-' none.
    void MakeWorld(int k, char picture) {
        fs::path w = worlds / ("w" + std::to_string(k));
        TestSupport::WriteFile(w / "levelname.txt", "World " + std::to_string(k));
        TestSupport::WriteFile(w / "db/000003.log", "");
        fs::last_write_time(w / "db/000003.log",
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * k));
        if (picture == '-') return;
        Engine::Render::SurfaceHandle s(
            SDL_CreateRGBSurfaceWithFormat(0, 32, 18, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 40, 120 + k, 60));
        ASSERT_EQ(IMG_SaveJPG(s.get(), (w / "world_icon.jpeg").c_str(), 90), 0);
        if (picture == 'c') fs::resize_file(w / "world_icon.jpeg", fs::file_size(w / "world_icon.jpeg") / 2);
    }
    WorldRowView* Row(int k) {
        Engine::GameObject* o = Object("World[" + std::to_string(k) + "]");
        return o && o->ActiveInHierarchy() ? o->GetComponent<WorldRowView>() : nullptr;
    }
    // Runs frames until what the workers read has come back.
    void Settle() {
        for (int i = 0; i < 50; ++i) {
            Frames(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool Pictured(int k) { return Row(k) && Row(k)->picture->Object().ActiveInHierarchy(); }
};

TEST_F(WorldsScreenTest, EveryWorldScrollsIntoViewWithItsPictureOrAGreySquare) {
    const std::string pictures = "jj-jcjjjjjjjjjjjjjjj-j";  // 22 worlds, more than a page
    for (int k = 0; k < static_cast<int>(pictures.size()); ++k) MakeWorld(k + 1, pictures[k]);
    Launch();
    FinishLoading();
    auto* page = Find<Vantor::UI::WorldsScreen::WorldsScreenController>("WorldsScreen");
    ASSERT_NE(page, nullptr);
    page->Initialize((fs::path(VANTOR_ASSETS) / "addons/5_Fox_Companions.mcaddon").string());
    page->ShowThis(false);
    Settle();
    ASSERT_NE(Row(0), nullptr);
    EXPECT_EQ(Row(0)->name->GetText(), "World 1");
    EXPECT_EQ(Row(1)->name->GetText(), "World 2");
    EXPECT_EQ(Row(21), nullptr) << "only the rows in view exist";
    EXPECT_TRUE(Pictured(0));
    EXPECT_FALSE(Pictured(2)) << "no picture";
    EXPECT_TRUE(Pictured(3));
    EXPECT_FALSE(Pictured(4)) << "a picture cut short";

    Object("WorldsScroll")->GetComponent<Engine::UI::ScrollRect>()->SetNormalizedPosition({0, 0});
    Settle();
    ASSERT_NE(Row(21), nullptr);
    EXPECT_EQ(Row(21)->name->GetText(), "World 22");
    EXPECT_TRUE(Pictured(21));
    EXPECT_FALSE(Pictured(20));
    EXPECT_EQ(Row(0), nullptr);
}

}  // namespace
}  // namespace InstallTests
