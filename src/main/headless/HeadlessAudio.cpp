#include "main/headless/HeadlessAudio.h"

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/desktop/WavInfo.h"

namespace Vantor::Host {

using Platform::AudioClip;
using Platform::IAudioSource;
using Platform::Desktop::WavInfo;

namespace {
class SilentClip : public AudioClip {
public:
    explicit SilentClip(float length_) : length(length_) {}
    float Length() const override { return length; }

private:
    float length;
};

class SilentSource : public IAudioSource {
public:
    SilentSource() = default;
    void SetVolume(float v) override { volume = std::clamp(v, 0.f, 1.f); }
    float Volume() const override { return volume; }
    bool IsPlaying() const override { return HeadlessAudio::Now() < endTime; }
    void PlayOneShot(AudioClip* clip) override {
        if (!clip) return;
        endTime = std::max(endTime, HeadlessAudio::Now() + clip->Length());
    }

private:
    float volume = 1;
    double endTime = -1;
};
}  // namespace

HeadlessAudio::HeadlessAudio(std::string packagedFolder_)
    : packagedFolder(std::move(packagedFolder_)) {}

HeadlessAudio::~HeadlessAudio() = default;

double HeadlessAudio::Now() {
    return Engine::Runtime::HasCurrent() ? Engine::Runtime::Current().TimeExact() : 0.0;
}

AudioClip* HeadlessAudio::LoadClip(const std::string& path) {
    auto it = clips.find(path);
    if (it != clips.end()) return it->second.get();
    std::filesystem::path file = path;
    if (file.is_relative()) file = std::filesystem::path(packagedFolder) / file;
    std::string why;
    auto info = WavInfo::Read(file, &why);
    if (!info) {
        Engine::Log::Error("Cannot load sound " + file.string() + ": " + why);
        return nullptr;
    }
    auto& clip = clips[path];
    clip = std::make_unique<SilentClip>(info->Seconds());
    return clip.get();
}

std::unique_ptr<IAudioSource> HeadlessAudio::CreateSource() {
    return std::make_unique<SilentSource>();
}

}  // namespace Vantor::Host
