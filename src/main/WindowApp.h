#pragma once
// The phone-shaped window: portrait, the 1080x1920 layout drawn at --scale. Mouse click = tap,
// drag / wheel = scroll and swipe, Escape = the back key. Closing the window ends the app as the
// system would (scene teardown, preferences flushed).
#include "main/Options.h"

namespace Vantor::Host {

class WindowApp {
public:
    explicit WindowApp(const Options& options);
    // Runs until the window is closed; the process exit status.
    int Run();

private:
    Options options;
};

}  // namespace Vantor::Host
