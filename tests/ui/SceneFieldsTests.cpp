#include "UiFixture.h"

#include <filesystem>
#include <fstream>

#include "common/TestSupport.h"
#include "engine/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using Engine::Color;
using Engine::Rect;
using Engine::Vec2;
using namespace Engine::UI;

namespace {

class SceneFields : public UiTest::UiFixture {
protected:
    void SetUp() override {
        RegisterUiComponents();
        RegisterUiComponents();  // a restart registers again
        SpriteCache::SetRoot(VANTOR_ASSETS);
    }
};

TEST_F(SceneFields, WidgetsBindFromJsonAndCopyThroughInstantiate) {
    Engine::LoadSceneFromString(scene, R"({"objects": [{
        "name": "Card",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [-20, 0]},
          {"type": "Image", "sprite": {"file": "sprites/ui/panel.png", "rect": [0, 0, 32, 16], "border": [4, 4, 4, 4]},
           "imageType": "Sliced", "color": "#FF8000"},
          {"type": "Button", "interactable": false}
        ],
        "children": [
          {"name": "Title", "components": [
             {"type": "RectTransform"},
             {"type": "Text", "text": "<b>Hi</b>", "fontSize": 48, "alignment": "MiddleCenter",
              "color": [1, 1, 1, 0.5], "wrap": false}]},
          {"name": "Icon", "components": [
             {"type": "RectTransform"}, {"type": "Image", "sprite": "sprites/ui/star.png", "preserveAspect": true}]},
          {"name": "Check", "components": [
             {"type": "RectTransform"}, {"type": "Toggle", "isOn": true, "graphic": "../Icon"}]}
        ]}]})",
                                "test.json", canvas);
    Engine::GameObject* card = scene.Find("/Canvas/Card");
    ASSERT_NE(card, nullptr);
    auto* image = card->GetComponent<Image>();
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_EQ(image->type, Image::Sliced);
    EXPECT_EQ(image->GetSprite()->rect, Rect(0, 0, 32, 16));
    EXPECT_EQ(image->GetSprite()->border.left, 4);
    EXPECT_EQ(image->color, Color::FromRgba(0xFF8000FF));
    EXPECT_FALSE(card->GetComponent<Button>()->interactable);
    auto* title = scene.Find("/Canvas/Card/Title")->GetComponent<Text>();
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(title->wrap);
    EXPECT_EQ(title->fontSize, 48);
    const Sprite* star = scene.Find("/Canvas/Card/Icon")->GetComponent<Image>()->GetSprite();
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->valid);  // size from the packaged PNG's header
    EXPECT_GT(star->rect.width, 0);
    auto* check = scene.Find("/Canvas/Card/Check")->GetComponent<Toggle>();
    EXPECT_TRUE(check->IsOn());

    Engine::GameObject* copy = scene.Instantiate(*card, canvas);
    EXPECT_EQ(copy->GetComponent<Image>()->GetSprite(), image->GetSprite());
    EXPECT_EQ(copy->GetComponent<Image>()->type, Image::Sliced);
    EXPECT_EQ(copy->GetComponent<RectTransform>()->anchorMax, Vec2(1, 0.5f));
    EXPECT_EQ(copy->Find("Title")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    // References inside the copy point into the copy.
    EXPECT_EQ(&copy->Find("Check")->GetComponent<Toggle>()->graphic->Object(), copy->Find("Icon"));
}

TEST_F(SceneFields, BadValuesNameTheFieldAndLoseNothing) {
    UiTest::LogCapture log;
    Engine::LoadSceneFromString(scene, R"({"objects": [{"name": "A", "components": [
        {"type": "RectTransform"}, {"type": "Image", "sprite": {"rect": [1, 2]}}]}]})",
                                "bad.json", canvas);
    EXPECT_EQ(scene.Find("/Canvas/A")->GetComponent<Image>()->GetSprite(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "sprite"), 1);
    try {
        Engine::LoadSceneFromString(scene, R"({"objects": [{"name": "B", "components": [
            {"type": "Text", "alignment": "Middle"}]}]})",
                                    "bad.json", canvas);
        FAIL() << "an unknown alignment loads";
    } catch (const Engine::SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("alignment"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("MiddleCenter"), std::string::npos) << e.what();
    }
    // A missing picture is reported once and drawn as plain colour.
    const Sprite* none = SpriteCache::Get("sprites/ui/none.png");
    EXPECT_FALSE(none->valid);
    EXPECT_EQ(SpriteCache::Get("sprites/ui/none.png"), none);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "none.png"), 1);
}

// A picture's header is read before any pixel: one too large to decode is refused, named, and
// drawn as plain colour, whatever the rest of the file holds.
TEST_F(SceneFields, PicturesOverThePixelLimitAreRefused) {
    TestSupport::TempDir dir;
    auto header = [](uint32_t w, uint32_t h) {
        std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) png += char((v >> shift) & 0xff);
        return png + std::string("\x08\x06\0\0\0", 5);
    };
    TestSupport::WriteFile(dir / "big.png", header(20000, 20000));
    TestSupport::WriteFile(dir / "fine.png", header(4096, 4096));
    TestSupport::LogCapture log;
    SpriteCache::SetRoot(dir.str());
    EXPECT_FALSE(SpriteCache::Get("big.png")->valid);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "20000x20000"), 1);
    EXPECT_TRUE(SpriteCache::Get("fine.png")->valid);
    EXPECT_NE(SpriteCache::PictureProblem(dir.str() + "/big.png"), "");
    EXPECT_EQ(SpriteCache::PictureProblem(dir.str() + "/fine.png"), "");
}

}  // namespace
