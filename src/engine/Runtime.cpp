#include "engine/Runtime.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/Assert.h"
#include "engine/Lifecycle.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"

namespace Engine {

using Detail::Lifecycle;

namespace {
Runtime* current = nullptr;
}

FrameClock::~FrameClock() = default;

FixedClock::FixedClock(float step) : step(step) {}

float MeasuredClock::NextDelta() {
    auto t = std::chrono::steady_clock::now();
    if (!started) {
        started = true;
        last = t;
        return 1.f / 60;
    }
    float dt = std::chrono::duration<float>(t - last).count();
    last = t;
    if (std::exchange(idle, false)) return std::clamp(dt, 0.f, 3600.f);
    return std::clamp(dt, 0.f, 0.1f);
}

Runtime::Runtime(std::unique_ptr<FrameClock> c) : clock(std::move(c)) {
    if (current)
        throw std::logic_error("a Runtime is already live; destroy it before making another");
    if (!clock) clock = std::make_unique<FixedClock>();
    scene = std::make_unique<Scene>(this);
    // Components reach time, input and the dispatcher through an injected runtime.
    container.BindInstance<Runtime>(this);
    current = this;
}

Runtime::~Runtime() {
    Shutdown();
    scene.reset();
    scheduler.KillAll();
    dispatcher.Clear();  // queued work may point into the scene that is gone
    container.Clear();
    hooks.clear();
    current = nullptr;
    ProcessStatics::ResetAll();
}

Runtime& Runtime::Current() {
    VANTOR_ASSERT(current, "Runtime::Current() with no live runtime");
    if (!current) throw std::logic_error("no live Runtime");
    return *current;
}

bool Runtime::HasCurrent() {
    return current != nullptr;
}

void Runtime::Start() {
    if (scene->Started()) return;
    std::vector<GameObject*> all;
    std::vector<GameObject*> stack(scene->Roots().rbegin(), scene->Roots().rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it)
            stack.push_back(*it);
    }
    for (GameObject* o : all)
        for (auto& c : o->Components())
            if (auto* installer = dynamic_cast<SceneInstaller*>(c.get())) {
                try {
                    installer->InstallBindings(container);
                } catch (const std::exception& e) {
                    throw StartupError(std::string(installer->TypeName()) +
                                       ".InstallBindings: " + e.what());
                }
            }
    std::vector<std::string> errors;
    for (GameObject* root : scene->Roots()) Lifecycle::InjectTree(*root, container, errors);
    if (!errors.empty()) {
        std::string message;
        for (auto& e : errors) message += (message.empty() ? "" : "\n") + e;
        throw StartupError(message);
    }
    scene->MarkStarted();
    auto roots = scene->Roots();
    for (GameObject* root : roots)
        if (root->Parent() == nullptr) Lifecycle::RunUp(*root);
}

void Runtime::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    scene->Teardown();
    scheduler.KillAll();
    frameList.clear();
    firstFrameList.clear();
}

void Runtime::RunFrame() {
    // (1) time
    ++frameCount;
    deltaTime = clock->NextDelta() * timeScale;
    time += deltaTime;
    frameRequested = false;
    std::erase_if(wakeTimes, [this](double at) { return at <= time; });
    scheduler.SetClock(time, frameCount);
    // (2) first frames
    RunFirstFrames();
    // (3) input
    input.BeginFrame();
    RunPhase(FramePhase::Input);
    // (4) dispatcher
    dispatcher.Drain();
    // (5) OnFrame
    RunOnFrames();
    // (6) routines and jobs
    scheduler.ResumeDue();
    // (7, 8) SDK executor, layout and render
    RunPhase(FramePhase::SdkExecutor);
    RunPhase(FramePhase::Render);
    // (9) end of frame
    scheduler.ResumeEndOfFrame();
    scene->FreeDestroyed();
}

void Runtime::RunFirstFrames() {
    size_t n = firstFrameList.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = firstFrameList[i];
        if (!c) continue;
        firstFrameList[i] = nullptr;
        c->firstFrameSlot = -1;
        if (!c->active || c->firstFrameDone) continue;
        c->firstFrameDone = true;
        if (c->hasOnFirstFrame) Lifecycle::Call([c] { c->OnFirstFrame(); });
    }
    // Components that became active meanwhile wait for the next frame.
    firstFrameList.erase(firstFrameList.begin(), firstFrameList.begin() + static_cast<long>(n));
    for (size_t i = 0; i < firstFrameList.size(); ++i)
        if (firstFrameList[i]) firstFrameList[i]->firstFrameSlot = static_cast<int>(i);
}

void Runtime::RunOnFrames() {
    size_t n = frameList.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = frameList[i];
        if (!c || !c->firstFrameDone) continue;
        try {
            c->OnFrame();
        } catch (...) {
            Detail::LogException(std::current_exception());
        }
    }
    if (frameListHoles > 0) {
        size_t out = 0;
        for (size_t i = 0; i < frameList.size(); ++i) {
            if (!frameList[i]) continue;
            frameList[i]->frameSlot = static_cast<int>(out);
            frameList[out++] = frameList[i];
        }
        frameList.resize(out);
        frameListHoles = 0;
    }
}

void Runtime::RunPhase(FramePhase phase) {
    for (size_t i = 0; i < hooks.size(); ++i) {
        if (hooks[i].phase != phase || !hooks[i].hook) continue;
        auto hook = hooks[i].hook;  // may remove itself
        try {
            hook();
        } catch (...) {
            Detail::LogException(std::current_exception());
        }
    }
}

void Runtime::WakeAt(double scaledTime) {
    if (scaledTime > time) wakeTimes.push_back(scaledTime);
}

bool Runtime::NextWake(double& at) const {
    bool any = scheduler.NextTimedWait(at);
    for (double t : wakeTimes)
        if (!any || t < at) {
            at = t;
            any = true;
        }
    return any;
}

int Runtime::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    hooks.push_back({++lastHookId, phase, std::move(hook)});
    return lastHookId;
}

void Runtime::RemovePhaseHook(int id) {
    std::erase_if(hooks, [id](const PhaseHook& h) { return h.id == id; });
}

void Runtime::Inject(Component& c) {
    Injector in(container, c);
    c.injected = true;
    Lifecycle::Call([&] { c.Inject(in); });
    for (auto& e : in.Errors()) Log::Error(e);
}

void Runtime::RegisterActive(Component& c) {
    if (!c.hasOnFrame && !c.hasOnFirstFrame) return;
    if (!c.firstFrameDone && c.firstFrameSlot < 0) {
        c.firstFrameSlot = static_cast<int>(firstFrameList.size());
        firstFrameList.push_back(&c);
    }
    if (c.hasOnFrame && c.frameSlot < 0) {
        c.frameSlot = static_cast<int>(frameList.size());
        frameList.push_back(&c);
    }
}

void Runtime::UnregisterActive(Component& c) {
    if (c.firstFrameSlot >= 0) {
        firstFrameList[c.firstFrameSlot] = nullptr;
        c.firstFrameSlot = -1;
    }
    if (c.frameSlot >= 0) {
        frameList[c.frameSlot] = nullptr;
        c.frameSlot = -1;
        ++frameListHoles;
    }
}

}  // namespace Engine
