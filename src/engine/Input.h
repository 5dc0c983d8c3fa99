#pragma once
// Keys the app listens to. Queued by the window or the runner, visible during the next frame.
#include <cstdint>

namespace Engine {

enum class Key { Escape };

class Input {
public:
    bool GetKeyDown(Key key) const { return (down & Bit(key)) != 0; }  // went down this frame
    void QueueKeyDown(Key key) { queued |= Bit(key); }                 // takes effect next frame
    // Frame step 3.
    void BeginFrame() {
        down = captures > 0 ? 0 : queued;
        queued = 0;
    }
    // While something outside the app holds the keys (a full-screen ad), key presses never
    // reach the app's pages: a phone delivers them to the ad's own window.
    void CaptureKeys() { ++captures; }
    void ReleaseKeys() {
        if (captures > 0) --captures;
    }

private:
    static uint32_t Bit(Key key) { return 1u << static_cast<int>(key); }
    uint32_t queued = 0;
    uint32_t down = 0;
    int captures = 0;
};

}  // namespace Engine
