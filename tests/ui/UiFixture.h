#pragma once
// Shared fixture for the widget tests: a started runtime with a canvas on a 1080 x 1920 screen
// (one pixel per canvas unit unless a test changes it), the fixed-advance text measurer, and
// helpers to build rect trees and tap at canvas points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/TestSupport.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/TextMeasurer.h"

namespace UiTest {

using TestSupport::LogCapture;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Engine::UI::ScreenInfo::Set(1080, 1920);
        Engine::UI::TextMeasurer::Set(&measurer);
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Engine::UI::RectTransform>();
        canvas->AddComponent<Engine::UI::Canvas>();
    }
    ~UiFixture() override {
        runtime.reset();
        Engine::UI::TextMeasurer::Set(nullptr);
        Engine::UI::ScreenInfo::Set(1080, 1920);
    }

    // A child rect placed by its bottom-left corner and size, in the parent's rect.
    Engine::UI::RectTransform* Box(std::string name, Engine::GameObject* parent, float x, float y,
                                   float w, float h) {
        auto* o = scene.CreateObject(std::move(name), parent ? parent : canvas);
        auto* rt = o->AddComponent<Engine::UI::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return rt;
    }
    // A box with a raycast-target image.
    Engine::UI::RectTransform* Panel(std::string name, Engine::GameObject* parent, float x, float y,
                                     float w, float h) {
        auto* rt = Box(std::move(name), parent, x, y, w, h);
        rt->Object().AddComponent<Engine::UI::Image>();
        return rt;
    }

    void Start() { runtime->Start(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->RunFrame();
    }
    // Screen pixels of a canvas point (y flips).
    static Engine::Vec2 Px(float x, float y) { return Engine::UI::Canvas::CanvasToScreen({x, y}); }
    Engine::UI::EventSystem& Events() { return Engine::UI::EventSystem::Current(); }
    void Tap(float x, float y) {
        Events().QueueTap(Px(x, y));
        Frames(1);
    }

    Engine::UI::FixedAdvanceMeasurer measurer{0.5f, 1.25f};
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    Engine::Scene& scene = runtime->GetScene();
    Engine::GameObject* canvas = nullptr;
};

}  // namespace UiTest
