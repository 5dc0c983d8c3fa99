#pragma once
// The window's main loop: pumps SDL's input into the app, runs a frame, presents its picture
// when FramePolicy says so and sleeps while nothing moves.
#include <cstdint>
#include <memory>

#include "main/AppHost.h"
#include "main/FramePolicy.h"
#include "main/ScreenReaderView.h"
#include "platform/desktop/SdlScreen.h"
#include "platform/desktop/SdlTextInput.h"
#include "render/Renderer.h"

struct SDL_KeyboardEvent;
struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace Engine {
class Runtime;
}

namespace Vantor::Host {

WindowPixels PixelsOf(SDL_Window* window);

class FrameLoop {
public:
    // Lets workers wake the sleeping loop with an event of our own; once, after SDL_Init.
    static void InstallWaker();
    static void RemoveWaker();

    // `renderer` null: the loop draws straight into the window's surface (see Present).
    FrameLoop(AppHost& host, Engine::Render::FontLibrary& fonts, SDL_Window* window,
              SDL_Renderer* renderer, Engine::Render::Prepared firstPicture);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Runs until the window is closed.
    void Run();
    bool Resized() const { return resized; }
    uint64_t Frames() const { return frames; }
    uint64_t Pictures() const { return pictures; }

private:
    // Window points to canvas pixels (high-DPI windows have more pixels than points).
    struct PointerMap {
        float scaleX = 1, scaleY = 1;
        Platform::Desktop::CanvasPlacement canvas;
        Engine::Vec2 operator()(int x, int y) const {
            return {float(x) * scaleX - float(canvas.x), float(y) * scaleY - float(canvas.y)};
        }
        Engine::Rect ToWindow(const Engine::Rect& px) const {
            return {(px.x + float(canvas.x)) / scaleX, (px.y + float(canvas.y)) / scaleY,
                    px.width / scaleX, px.height / scaleY};
        }
    };
    static PointerMap MapFor(SDL_Window* window);

    bool WaitWhileIdle();
    void Handle(const SDL_Event& e);
    void HandleKey(const SDL_KeyboardEvent& key);
    void Step();
    // Animations run at most at the rate of display `index` (the window's).
    void FollowDisplay(int index);
    void Present();
    void PresentOnSurface();

    AppHost& host;
    SDL_Window* window;      // not owned
    SDL_Renderer* renderer;  // not owned; null: drawing into the window's surface
    Engine::Render::FontLibrary& fonts;
    std::unique_ptr<Engine::Render::Renderer> draw;
    // Drawing into the window's surface: the canvas's part of it, and whether the whole window
    // must be shown again (new surface, exposed).
    SDL_Surface* shownSurface = nullptr;
    Engine::Render::SurfaceHandle canvasView;

    bool showWhole = true;
    Engine::Render::Prepared firstPicture;
    int64_t pixelsDrawn = 0;
    Engine::Runtime& runtime;
    PointerMap map;
    FramePolicy policy;
    ScreenReaderView reader;
    Platform::Desktop::SdlTextInput textInput;
    bool pressed = false;
    bool running = true;
    bool resized = false;
    bool sawEvent = false;  // in this turn of the loop
    uint32_t lastFrame = 0;
    uint64_t frames = 0, pictures = 0;
};

}  // namespace Vantor::Host
