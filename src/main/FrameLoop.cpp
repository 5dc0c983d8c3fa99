#include "main/FrameLoop.h"

#include "main/OpenFiles.h"

#include <SDL.h>

#include <atomic>
#include <string>
#include <utility>

#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/TweenRunner.h"
#include "main/WindowApp.h"

namespace Vantor::Host {

namespace {
std::atomic<bool> wakePending{false};
Uint32 wakeEvent = 0;
}  // namespace

WindowPixels PixelsOf(SDL_Window* window) {
    WindowPixels pixels;
    SDL_GetWindowSizeInPixels(window, &pixels.width, &pixels.height);
    return pixels;
}

void FrameLoop::InstallWaker() {
    wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != Uint32(-1))
        Engine::SetMainLoopWaker([] {
            if (wakePending.exchange(true)) return;
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });
}

void FrameLoop::RemoveWaker() {
    Engine::SetMainLoopWaker(nullptr);
}

FrameLoop::PointerMap FrameLoop::MapFor(SDL_Window* window) {
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    PointerMap map;
    map.scaleX = float(pw) / float(std::max(1, w));
    map.scaleY = float(ph) / float(std::max(1, h));
    map.canvas = Platform::Desktop::PlaceCanvas(pw, ph);
    return map;
}

FrameLoop::FrameLoop(AppHost& host_, Engine::Render::FontLibrary& fonts_, SDL_Window* window_,
                     SDL_Renderer* renderer_, Engine::Render::Prepared firstPicture_)
    : host(host_),
      window(window_),
      renderer(renderer_),
      fonts(fonts_),
      firstPicture(std::move(firstPicture_)),
      runtime(host_.Runtime()),
      map(MapFor(window_)),
      reader(host_.Runtime(), SDL_GetWindowTitle(window_)),
      textInput([this](const Engine::Rect& px) { return map.ToWindow(px); }),
      lastFrame(SDL_GetTicks()) {
    Engine::UI::TextInput::Current().SetService(&textInput);
    if (renderer) {
        draw = std::make_unique<Engine::Render::Renderer>(renderer, fonts);
        draw->focusRing = true;
        draw->Adopt(std::move(firstPicture));
    }
    FollowDisplay(SDL_GetWindowDisplayIndex(window));
}

void FrameLoop::FollowDisplay(int index) {
    SDL_DisplayMode mode;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0)
        policy.SetDisplayRate(mode.refresh_rate);
}

FrameLoop::~FrameLoop() {
    if (Engine::UI::TextInput::HasCurrent()) Engine::UI::TextInput::Current().SetService(nullptr);
}

void FrameLoop::Run() {
    while (running) {
        sawEvent = false;
        bool slept = false;
        if (!policy.Busy()) {
            if (!WaitWhileIdle()) continue;
            slept = true;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        if (!running) break;
        if (slept) runtime.AfterIdle();
        Step();
    }
    Engine::Log::Debug(
        "window: " + std::to_string(frames) + " frames, " + std::to_string(pictures) +
        " pictures, the last of " +
        (draw ? std::to_string(draw->LastFrame().draws) : std::string("0")) + " quads" +
        (renderer ? std::string() : ", " + std::to_string(pixelsDrawn) + " pixels drawn"));
}

// Nothing moves: sleep until input, a worker's result or the next timed wait is due. No frame
// runs and nothing is drawn meanwhile. False when the loop should wait again.
bool FrameLoop::WaitWhileIdle() {
    double at = 0;
    bool hasWake = runtime.NextWake(at);
    int timeout = FramePolicy::WakeTimeout(hasWake, at, runtime.TimeExact(), runtime.TimeScale(),
                                           SDL_GetTicks() - lastFrame);
    SDL_Event e;
    int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
    if (got) Handle(e);
    bool due = !got && timeout >= 0;
    return sawEvent || due || !running;
}

void FrameLoop::Handle(const SDL_Event& e) {
    auto& events = Engine::UI::EventSystem::Current();
    // Typed text, and the editing keys while a text field takes them.
    if (textInput.Handle(e)) {
        sawEvent = true;
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_DROPFILE:
            // A file dropped on the window is opened as if the file manager had opened it.
            if (e.drop.file) {
                std::string path = OpenedFilePath(e.drop.file);
                SDL_free(e.drop.file);
                if (!path.empty()) OpenFilesInApp(runtime, {path});
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) events.QueuePointerLeave();
            // Uncovered: what the window showed may be gone, so all of it is shown again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) showWhole = true;
            if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) FollowDisplay(e.window.data1);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                shownSurface = nullptr;  // SDL makes the window's surface anew
                map = MapFor(window);
                host.ScreenChanged(PixelsOf(window));
                resized = true;
            }
            sawEvent = true;  // shown, exposed, resized: a fresh picture
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The ring is for keyboard use; a click hides it.
            Engine::UI::FocusNavigator::Current().Clear();
            if (e.button.button == SDL_BUTTON_LEFT) {
                pressed = true;
                events.QueuePointerDown(map(e.button.x, e.button.y));
                sawEvent = true;
            }
            break;
        case SDL_MOUSEMOTION:
            // Without a press it only moves the hover look; a frame draws only if it did.
            events.QueuePointerMove(map(e.motion.x, e.motion.y));
            sawEvent = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && pressed) {
                pressed = false;
                events.QueuePointerUp(map(e.button.x, e.button.y));
                sawEvent = true;
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // Precise deltas: a touchpad's fractions of a notch scroll smoothly too.
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            events.QueueWheel(map(x, y), notches);
            sawEvent = true;
            break;
        }
        case SDL_KEYDOWN:
            HandleKey(e.key);
            sawEvent = true;
            break;
        default:
            if (e.type == wakeEvent) {
                wakePending = false;
                sawEvent = true;
            }
            break;
    }
}

void FrameLoop::HandleKey(const SDL_KeyboardEvent& key) {
    auto& focus = Engine::UI::FocusNavigator::Current();
    bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
            if (key.repeat) break;
            runtime.GetInput().QueueKeyDown(Engine::Key::Escape);
            break;
        case SDLK_TAB:
            focus.QueueMove(shift ? -1 : 1);
            break;
        case SDLK_RIGHT:
            focus.QueueMove(1);
            break;
        case SDLK_LEFT:
            focus.QueueMove(-1);
            break;
        case SDLK_DOWN:
            focus.QueueKey(Engine::UI::NavKey::Down);
            break;
        case SDLK_UP:
            focus.QueueKey(Engine::UI::NavKey::Up);
            break;
        case SDLK_PAGEDOWN:
            focus.QueueKey(Engine::UI::NavKey::PageDown);
            break;
        case SDLK_PAGEUP:
            focus.QueueKey(Engine::UI::NavKey::PageUp);
            break;
        case SDLK_HOME:
            focus.QueueKey(Engine::UI::NavKey::Home);
            break;
        case SDLK_END:
            focus.QueueKey(Engine::UI::NavKey::End);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (!key.repeat) focus.QueueActivate();
            break;
        default:
            break;
    }
}

// One frame of the app, its picture when the policy asks for one, then the pace of the next.
void FrameLoop::Step() {
    Uint32 frameStart = SDL_GetTicks();
    uint64_t versionBefore = Engine::UI::LayoutSystem::Version();
    host.RunFrame();
    ++frames;
    lastFrame = frameStart;
    bool drawable = runtime.FrameCount() >= kFirstDrawnFrame;
    if (drawable) host.UpdateLayout();
    if (drawable) reader.AfterFrame();
    FramePolicy::Frame frame;
    frame.input = sawEvent;
    frame.animating =
        Engine::UI::TweenRunner::Current().ActiveCount() > 0 || runtime.FrameRequested();
    frame.layoutVersion = Engine::UI::LayoutSystem::Version();
    frame.drawable = drawable;
    bool presented = policy.ShouldPresent(frame);
    if (presented) {
        Present();
        // Widgets that ease while drawn (a button's press) ask for more.
        policy.Presented(runtime.FrameRequested());
        ++pictures;
    }
    FramePolicy::Turn turn;
    turn.input = sawEvent;
    turn.pressed = pressed;
    turn.presented = presented;
    turn.frameRequested = runtime.FrameRequested();
    turn.workPending = runtime.Dispatcher().Pending() > 0;
    turn.layoutMoved = Engine::UI::LayoutSystem::Version() != versionBefore;
    turn.starting = runtime.FrameCount() < 3;
    Uint32 now = SDL_GetTicks();
    policy.Settle(turn, now);
    if (Uint32 delay = policy.PaceDelay(now - frameStart)) SDL_Delay(delay);
}

void FrameLoop::Present() {
    if (!renderer) {
        PresentOnSurface();
        return;
    }
    Platform::Desktop::CanvasPlacement c = map.canvas;
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 14, 16, 20, 255);
    SDL_RenderClear(renderer);  // the letterbox around a narrow canvas
    SDL_Rect viewport{c.x, c.y, c.width, c.height};
    SDL_RenderSetViewport(renderer, &viewport);
    // The back buffer holds nothing after a present, so a picture is drawn whole; but only when
    // something in it changed (a frame may run for input that changed nothing).
    Engine::Render::PixelRect changed = draw->DrawChanged(runtime.GetScene());
    if (changed.Empty()) {
        if (!std::exchange(showWhole, false)) return;
        draw->Draw(runtime.GetScene());
    }
    showWhole = false;
    SDL_RenderPresent(renderer);
    // A small picture turning by itself (a spinner) is drawn at half the rate: every frame is a
    // whole redraw on this path.
    int64_t area = int64_t(changed.w) * changed.h;
    policy.SetSmallAnimation(area > 0 && area * 20 < int64_t(c.width) * c.height);
}

// A software rasteriser draws what a GL renderer would at many times the cost, and shows the
// whole window every frame: here the picture is drawn straight into the window's pixels, only
// where it changed, and only that region is shown.
void FrameLoop::PresentOnSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        Engine::Log::Error(std::string("window: no surface to draw on: ") + SDL_GetError());
        running = false;
        return;
    }
    Platform::Desktop::CanvasPlacement c = map.canvas;
    if (surface != shownSurface || !canvasView || canvasView->w != c.width ||
        canvasView->h != c.height) {
        // A new surface (the window was resized): the letterbox, then the canvas's part of it.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 14, 16, 20));
        c.width = std::min(c.width, surface->w - c.x);
        c.height = std::min(c.height, surface->h - c.y);
        auto* at = static_cast<uint8_t*>(surface->pixels) + c.y * surface->pitch + c.x * 4;
        canvasView.reset(
            SDL_CreateRGBSurfaceWithFormatFrom(at, std::max(1, c.width), std::max(1, c.height), 32,
                                               surface->pitch, SDL_PIXELFORMAT_ARGB8888));
        if (!canvasView) {
            Engine::Log::Error(std::string("window: cannot draw on its surface: ") +
                               SDL_GetError());
            running = false;
            return;
        }
        draw = std::make_unique<Engine::Render::Renderer>(canvasView.get(), fonts);
        draw->focusRing = true;
        if (firstPicture.Size() > 0) draw->Adopt(std::move(firstPicture));
        shownSurface = surface;
        showWhole = true;
    }
    Engine::Render::PixelRect changed = draw->DrawChanged(runtime.GetScene());
    pixelsDrawn += draw->LastFrame().pixels;
    if (std::exchange(showWhole, false)) {
        SDL_UpdateWindowSurface(window);
    } else if (!changed.Empty()) {
        SDL_Rect r{changed.x + c.x, changed.y + c.y, changed.w, changed.h};
        SDL_UpdateWindowSurfaceRects(window, &r, 1);
    }
}

}  // namespace Vantor::Host
