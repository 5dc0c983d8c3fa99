#pragma once
// AT-SPI over D-Bus (libdbus), without a toolkit: finds the accessibility bus through the session
// bus (org.a11y.Bus), registers the application with the registry (Socket.Embed) and answers
// readers' calls (Accessible, Application, Component, Action) from the last published tree, on a
// thread of its own (which also connects, so the window's start never waits for D-Bus). A
// focus change is announced as object:state-changed:focused. A bridge that finds no bus stays
// idle.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/IAccessibility.h"

struct DBusConnection;
struct DBusMessage;

namespace Platform::Desktop {

class AtspiBridge : public IAccessibility {
public:
    // `post` runs a function on the main thread (the dispatcher); `appName` is the
    // application's accessible name.
    AtspiBridge(std::string appName, std::function<void(std::function<void()>)> post);
    ~AtspiBridge() override;
    AtspiBridge(const AtspiBridge&) = delete;
    AtspiBridge& operator=(const AtspiBridge&) = delete;

    bool Connected() const override { return connected; }
    // Waits until the bridge has connected or given up; whether it is connected.
    bool WaitUntilSettled(int milliseconds);
    // Whether it has connected or given up.
    bool Settled() const { return settled; }
    void Publish(Engine::UI::AccessibleTree tree) override;
    // The bridge's unique name on the accessibility bus ("" when not connected).
    std::string BusName() const { return busName; }

    // Called by libdbus for every call on our object paths (the bridge's thread).
    int HandleMessage(DBusMessage* message);

private:
    bool Connect();
    void Serve();
    void EmitFocus(int id);
    DBusMessage* Answer(DBusMessage* call, const std::string& path);

    std::string appName;
    std::function<void(std::function<void()>)> post;
    DBusConnection* connection = nullptr;
    std::string busName;
    std::mutex mutex;  // guards tree
    Engine::UI::AccessibleTree tree;
    std::atomic<bool> stop{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> settled{false};
    std::thread thread;
};

}  // namespace Platform::Desktop
