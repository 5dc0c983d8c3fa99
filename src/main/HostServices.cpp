#include "main/HostServices.h"

#include "main/headless/HeadlessContentOpener.h"
#include "main/headless/HeadlessPlugin.h"
#include "platform/desktop/JavaBridge.h"
#include "platform/desktop/XdgUrlOpener.h"

namespace Vantor::Host {

void MakeHostServices(Platform::Services& s, const Platform::Desktop::DesktopOptions& o,
                      bool headless) {
    using namespace Platform::Desktop;
    MakeDesktopCore(s, o);
    std::unique_ptr<Platform::IContentOpener> opener;
    std::unique_ptr<PluginMinecraft> plugin;
    if (headless) {
        GameSettingsSource settings = GameSettingsFor(o.gameDataDir, s.preferences.get());
        s.urlOpener = std::make_unique<XdgUrlOpener>(s.records, true);
        opener = std::make_unique<HeadlessContentOpener>(settings);
        plugin = std::make_unique<HeadlessPlugin>(o.downloadsDir, settings);
        auto bridge = std::make_unique<JavaBridge>(s.records);
        s.javaBridge = std::move(bridge);
    } else {
        MakeDesktopOpeners(s, o);
        opener = std::move(s.contentOpener);
    }
    if (plugin) RegisterInstallerPlugin(*DesktopJavaBridge(s), std::move(plugin));
    if (auto* installer = DesktopPlugin(s)) {
        Platform::Records* records = &s.records;
        installer->onSaved = [records](const std::string& path) { records->saved.push_back(path); };
    }
    s.contentOpener = std::make_unique<RecordingContentOpener>(std::move(opener), s.records);
}

RecordingContentOpener::RecordingContentOpener(std::unique_ptr<Platform::IContentOpener> inner_,
                                               Platform::Records& records_)
    : inner(std::move(inner_)), records(records_) {}

void RecordingContentOpener::Open(const std::string& absolutePath, Done done) {
    records.opened.push_back(absolutePath);
    inner->Open(absolutePath, std::move(done));
}

HeadlessPlugin* FindHeadlessPlugin(Platform::Services& s) {
    return dynamic_cast<HeadlessPlugin*>(Platform::Desktop::DesktopPlugin(s));
}

HeadlessContentOpener* FindHeadlessContentOpener(Platform::Services& s) {
    auto* recorded = dynamic_cast<RecordingContentOpener*>(s.contentOpener.get());
    return dynamic_cast<HeadlessContentOpener*>(recorded ? recorded->Inner()
                                                         : s.contentOpener.get());
}

}  // namespace Vantor::Host
