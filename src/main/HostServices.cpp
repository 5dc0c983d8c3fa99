/*
 * Assembles the services the app runs on, for a window or for a headless run, and wraps several of
 * them in recorders. A recorder notes a call in the shared Platform::Records and passes it on to
 * the real or headless object it owns. The Find functions go the other way: they look through a
 * recorder to reach the concrete object behind it. The recorders keep references to the records,
 * which must therefore outlive them.
 */
#include "main/HostServices.h"

#include "main/PictureLoader.h"
#include "main/headless/HeadlessContentOpener.h"
#include "main/headless/HeadlessPlugin.h"
#include "main/headless/HeadlessUrlOpener.h"
#include "platform/desktop/GameLocator.h"
#include "platform/desktop/JavaBridge.h"
#include "platform/desktop/XdgUrlOpener.h"

namespace Vantor::Host {

void MakeHostServices(Platform::Services& s, const Platform::Desktop::DesktopOptions& o,
                      bool headless) {
    using namespace Platform::Desktop;
    // Comes first because the headless branch below already uses the preferences and files it sets
    // up.
    MakeDesktopCore(s, o);
    std::unique_ptr<Platform::IContentOpener> opener;
    std::unique_ptr<PluginMinecraft> plugin;
    if (headless) {
        GameSettingsSource settings = GameSettingsFor(o.gameDataDir, s.preferences.get());
        s.urlOpener = std::make_unique<HeadlessUrlOpener>();
        auto headlessOpener =
            std::make_unique<HeadlessContentOpener>(settings, s.files->PersistentDataPath());
        // A plain pointer taken before ownership moves on. The object itself stays where it is
        // through both moves, so the pointer holds for as long as `s.contentOpener` keeps that
        // object.
        s.gamePacks = headlessOpener.get();
        opener = std::move(headlessOpener);
        plugin = std::make_unique<HeadlessPlugin>(o.downloadsDir, settings);
        s.javaBridge = std::make_unique<JavaBridge>();
    } else {
        MakeDesktopOpeners(s, o);
        // Takes the desktop opener back out, so that both branches leave an unwrapped one in
        // `opener` for the recorder below.
        opener = std::move(s.contentOpener);
    }
    s.pictures = std::make_unique<PictureLoader>();
    // Only the headless branch sets `plugin`.
    if (plugin) RegisterInstallerPlugin(*DesktopJavaBridge(s), std::move(plugin));
    if (auto* installer = FindDesktopBridge(s) ? FindDesktopBridge(s)->Plugin() : nullptr) {
        Platform::Records* records = &s.records;
        // The callback holds a pointer into `s`, so `s` must not move or go away while the plugin
        // can still report a saved file.
        installer->onSaved = [records](const std::string& path) { records->saved.push_back(path); };
    }
    s.contentOpener = std::make_unique<RecordingContentOpener>(std::move(opener), s.records);
    // The old opener is moved into the recorder before the recorder takes its place in the same
    // field.
    s.urlOpener = std::make_unique<RecordingUrlOpener>(std::move(s.urlOpener), s.records);
    s.javaBridge = std::make_unique<RecordingJavaBridge>(std::move(s.javaBridge), s.records);
}

namespace {
class RecordingSource : public Platform::IAudioSource {
public:
    RecordingSource(std::unique_ptr<Platform::IAudioSource> inner_, Platform::Records& records_)
        : inner(std::move(inner_)), records(records_) {}
    void SetVolume(float volume) override { inner->SetVolume(volume); }
    float Volume() const override { return inner->Volume(); }
    bool IsPlaying() const override { return inner->IsPlaying(); }
    void PlayOneShot(Platform::AudioClip* clip) override {
        // Counts requests to play, whatever the volume. A null clip isn't counted but is still
        // passed on.
        if (clip) ++records.clicks;
        inner->PlayOneShot(clip);
    }

private:
    std::unique_ptr<Platform::IAudioSource> inner;
    Platform::Records& records;
};

// Wraps the sources as well as the audio itself, since the clicks are counted where a clip is
// played. Clips come back as the inner audio made them, so its sources get their own kind.
class RecordingAudio : public Platform::IAudio {
public:
    RecordingAudio(std::unique_ptr<Platform::IAudio> inner_, Platform::Records& records_)
        : inner(std::move(inner_)), records(records_) {}
    Platform::AudioClip* LoadClip(const std::string& path) override {
        return inner->LoadClip(path);
    }
    std::unique_ptr<Platform::IAudioSource> CreateSource() override {
        return std::make_unique<RecordingSource>(inner->CreateSource(), records);
    }

private:
    std::unique_ptr<Platform::IAudio> inner;
    Platform::Records& records;
};

// The case numbers follow the order of the alternatives in JavaValue. If that order changes,
// change them too, or std::get throws on the mismatch. Kinds beyond null, bool and string are
// recorded as text.
nlohmann::json ToJson(const Platform::JavaValue& v) {
    switch (v.index()) {
        case 0:
            return nullptr;
        case 1:
            return std::get<bool>(v);
        case 2:
            return std::get<std::string>(v);
        default:
            return Platform::JavaValueText(v);
    }
}
}  // namespace

std::unique_ptr<Platform::IAudio> RecordedAudio(std::unique_ptr<Platform::IAudio> audio,
                                                Platform::Records& records) {
    return std::make_unique<RecordingAudio>(std::move(audio), records);
}

RecordingUrlOpener::RecordingUrlOpener(std::unique_ptr<Platform::IUrlOpener> inner_,
                                       Platform::Records& records_)
    : inner(std::move(inner_)), records(records_) {}

bool RecordingUrlOpener::OpenURL(const std::string& url) {
    // Other addresses leave no record, yet the inner opener still receives them and its answer is
    // returned.
    if (Platform::Desktop::XdgUrlOpener::IsWebAddress(url)) records.urls.push_back(url);
    return inner->OpenURL(url);
}

RecordingJavaBridge::RecordingJavaBridge(std::unique_ptr<Platform::IJavaBridge> inner_,
                                         Platform::Records& records_)
    : inner(std::move(inner_)), records(records_) {}

// Records the call before making it, so it is noted even if the inner bridge fails. The target
// isn't part of the record: a call with null and true gives its method name and the args [null,
// true].
Platform::JavaValue RecordingJavaBridge::CallStatic(const Platform::JavaObject& target,
                                                    const std::string& method,
                                                    const std::vector<Platform::JavaValue>& args) {
    nlohmann::json jsonArgs = nlohmann::json::array();
    for (const auto& a : args) jsonArgs.push_back(ToJson(a));
    records.pluginCalls.push_back({{"call", method}, {"args", jsonArgs}});
    return inner->CallStatic(target, method, args);
}

// Works before and after the bridge is wrapped; MakeHostServices itself calls it before. Null when
// there is no bridge or it is of another type, as dynamic_cast passes null through.
Platform::Desktop::JavaBridge* FindDesktopBridge(Platform::Services& s) {
    auto* recorded = dynamic_cast<RecordingJavaBridge*>(s.javaBridge.get());
    return dynamic_cast<Platform::Desktop::JavaBridge*>(recorded ? recorded->Inner()
                                                                 : s.javaBridge.get());
}

RecordingContentOpener::RecordingContentOpener(std::unique_ptr<Platform::IContentOpener> inner_,
                                               Platform::Records& records_)
    : inner(std::move(inner_)), records(records_) {}

// The path is noted at the request, so a record says nothing about whether opening succeeded; that
// is left to `done`, which goes to the inner opener.
void RecordingContentOpener::Open(const std::string& absolutePath, Done done) {
    records.opened.push_back(absolutePath);
    inner->Open(absolutePath, std::move(done));
}

// Null when the bridge has no plugin or one of another type, so callers can use it to ask whether
// the headless one is in place.
HeadlessPlugin* FindHeadlessPlugin(Platform::Services& s) {
    auto* bridge = FindDesktopBridge(s);
    return bridge ? dynamic_cast<HeadlessPlugin*>(bridge->Plugin()) : nullptr;
}

HeadlessContentOpener* FindHeadlessContentOpener(Platform::Services& s) {
    auto* recorded = dynamic_cast<RecordingContentOpener*>(s.contentOpener.get());
    return dynamic_cast<HeadlessContentOpener*>(recorded ? recorded->Inner()
                                                         : s.contentOpener.get());
}

// Without a headless opener the search runs with an empty folder name. The folder is looked up
// anew on each call.
std::optional<std::filesystem::path> HeadlessGameFolder(Platform::Services& services) {
    auto* opener = FindHeadlessContentOpener(services);
    return Platform::Desktop::GameLocator::FindGameFolder(opener ? opener->Settings().namedFolder
                                                                 : "");
}

}  // namespace Vantor::Host
