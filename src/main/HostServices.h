#pragma once
// The services of one app start as the host makes them: the desktop ones, their headless
// stand-ins when there is no window, and recorders around the openers so the runner can dump
// what was handed to them (Records). Audio and screen are the host's own.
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

// The headless pieces the runner scripts (null in a windowed start).
HeadlessPlugin* FindHeadlessPlugin(Platform::Services& services);
HeadlessContentOpener* FindHeadlessContentOpener(Platform::Services& services);

}  // namespace Vantor::Host
