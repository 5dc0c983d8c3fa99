#pragma once
// The services of one app start as the host makes them: the desktop ones, their headless
// stand-ins when there is no window, and recorders around them so the runner can dump what was
// handed to them (Records): web addresses, opened files, plugin calls, saved files and sounds
// played. Audio and screen are the host's own; RecordedAudio wraps its audio.
#include <filesystem>
#include <optional>

#include "platform/Services.h"
#include "platform/desktop/DesktopServices.h"

namespace Vantor::Host {

class HeadlessContentOpener;
class HeadlessPlugin;

void MakeHostServices(Platform::Services& services,
                      const Platform::Desktop::DesktopOptions& options, bool headless);

// Records every path handed to the content opener, whatever becomes of it.
class RecordingContentOpener : public Platform::IContentOpener {
public:
    RecordingContentOpener(std::unique_ptr<Platform::IContentOpener> inner,
                           Platform::Records& records);
    void Open(const std::string& absolutePath, Done done) override;
    Platform::IContentOpener* Inner() const { return inner.get(); }

private:
    std::unique_ptr<Platform::IContentOpener> inner;
    Platform::Records& records;
};

// Counts every clip played (Records::clicks).
std::unique_ptr<Platform::IAudio> RecordedAudio(std::unique_ptr<Platform::IAudio> audio,
                                                Platform::Records& records);

// Records every accepted web address, whether or not a browser could be started.
class RecordingUrlOpener : public Platform::IUrlOpener {
public:
    RecordingUrlOpener(std::unique_ptr<Platform::IUrlOpener> inner, Platform::Records& records);
    bool OpenURL(const std::string& url) override;

private:
    std::unique_ptr<Platform::IUrlOpener> inner;
    Platform::Records& records;
};

// Records every static call (name and arguments) before it is made.
class RecordingJavaBridge : public Platform::IJavaBridge {
public:
    RecordingJavaBridge(std::unique_ptr<Platform::IJavaBridge> inner, Platform::Records& records);
    Platform::JavaObjectRef CurrentActivity() override { return inner->CurrentActivity(); }
    Platform::JavaObjectRef NewObject(const std::string& className) override {
        return inner->NewObject(className);
    }
    Platform::JavaValue CallStatic(const Platform::JavaObject& target, const std::string& method,
                                   const std::vector<Platform::JavaValue>& args) override;
    Platform::IJavaBridge* Inner() const { return inner.get(); }

private:
    std::unique_ptr<Platform::IJavaBridge> inner;
    Platform::Records& records;
};

// The desktop bridge behind the recorder.
Platform::Desktop::JavaBridge* FindDesktopBridge(Platform::Services& services);
// The headless pieces the runner scripts (null in a windowed start).
HeadlessPlugin* FindHeadlessPlugin(Platform::Services& services);
HeadlessContentOpener* FindHeadlessContentOpener(Platform::Services& services);
// The game folder the installer would use with the headless opener's settings; none when no
// game folder is found.
std::optional<std::filesystem::path> HeadlessGameFolder(Platform::Services& services);

}  // namespace Vantor::Host
