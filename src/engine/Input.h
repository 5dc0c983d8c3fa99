#pragma once
// Keys the app listens to. Queued by the window or the runner, visible during the next frame.
#include <cstdint>

namespace Engine {

enum class Key { Escape };

class Input {
public:
    bool GetKeyDown(Key key) const { return (down & Bit(key)) != 0; }  // went down this frame
    void QueueKeyDown(Key key) { queued |= Bit(key); }                 // takes effect next frame
    void BeginFrame() { down = queued; queued = 0; }                   // frame step 3

private:
    static uint32_t Bit(Key key) { return 1u << static_cast<int>(key); }
    uint32_t queued = 0;
    uint32_t down = 0;
};

}  // namespace Engine
