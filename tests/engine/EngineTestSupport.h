#pragma once
// Shared fixture for the engine tests: a runtime with a fixed 1/60 clock and a trace of hooks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "engine/Runtime.h"

namespace EngineTest {

using Trace = std::vector<std::string>;

// Records every hook as "<name>.<hook>".
class Recorder : public Engine::Component {
public:
    std::string name = "?";
    Trace* trace = nullptr;
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnFirstFrame() override { Note("OnFirstFrame"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnDestroyed() override { Note("OnDestroyed"); }
    void Note(const char* hook) {
        if (trace) trace->push_back(name + "." + hook);
    }
};

using TestSupport::LogCapture;

class EngineFixture : public ::testing::Test {
protected:
    Trace trace;  // outlives the runtime: teardown hooks still write to it
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    Engine::Scene& scene = runtime->GetScene();

    Recorder* AddRecorder(Engine::GameObject* o, std::string name) {
        auto* r = o->AddComponent<Recorder>();
        r->name = std::move(name);
        r->trace = &trace;
        return r;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->RunFrame();
    }
    // Trace entries without the per-frame noise.
    Trace Without(const std::string& hook) const {
        Trace out;
        for (auto& t : trace)
            if (t.find("." + hook) == std::string::npos) out.push_back(t);
        return out;
    }
};

}  // namespace EngineTest
