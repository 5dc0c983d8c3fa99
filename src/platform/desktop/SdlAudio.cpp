#include "platform/desktop/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Platform::Desktop {

struct SdlAudio::Clip : AudioClip {
    std::vector<float> samples;  // interleaved, device format
    float length = 0;
    float Length() const override { return length; }
};

namespace {
// The runtime's scaled time, which a silent clip plays in.
double Now() {
    return Engine::Runtime::HasCurrent() ? Engine::Runtime::Current().TimeExact() : 0.0;
}

class SdlSource : public IAudioSource {
public:
    SdlSource(SdlAudio& audio_, uint64_t id_) : audio(audio_), id(id_) {}
    void SetVolume(float v) override {
        volume = std::clamp(v, 0.f, 1.f);
        audio.SetVolume(id, volume);
    }
    float Volume() const override { return volume; }
    bool IsPlaying() const override {
        if (audio.HasDevice()) return audio.IsPlaying(id);
        return Now() < silentEnd;
    }
    void PlayOneShot(AudioClip* clip) override {
        if (!clip) return;
        if (audio.HasDevice())
            audio.Play(static_cast<SdlAudio::Clip*>(clip), id);
        else
            silentEnd = std::max(silentEnd, Now() + clip->Length());
    }

private:
    SdlAudio& audio;
    uint64_t id;
    float volume = 1;
    double silentEnd = -1;
};
}  // namespace

SdlAudio::SdlAudio(std::string packagedFolder_) : packagedFolder(std::move(packagedFolder_)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Engine::Log::Warning(std::string("No audio: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = uint8_t(channels);
    want.samples = 1024;
    want.callback = &SdlAudio::Mix;
    want.userdata = this;
    device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        Engine::Log::Warning(std::string("No audio device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    frequency = have.freq;
    channels = have.channels;
    SDL_PauseAudioDevice(device, 0);
}

SdlAudio::~SdlAudio() {
    if (device) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

AudioClip* SdlAudio::LoadClip(const std::string& path) {
    auto it = clips.find(path);
    if (it != clips.end()) return it->second.get();
    std::filesystem::path file = path;
    if (file.is_relative()) file = std::filesystem::path(packagedFolder) / file;
    SDL_AudioSpec spec{};
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length)) {
        Engine::Log::Error("Cannot load sound " + file.string() + ": " + SDL_GetError());
        return nullptr;
    }
    auto clip = std::make_unique<Clip>();
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                          uint8_t(channels), frequency) < 0) {
        Engine::Log::Error("Cannot convert sound " + file.string() + ": " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    std::vector<uint8_t> work(size_t(length) * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Engine::Log::Error("Cannot convert sound " + file.string() + ": " + SDL_GetError());
        return nullptr;
    }
    size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : length;
    clip->samples.resize(bytes / sizeof(float));
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(float));
    clip->length = float(clip->samples.size() / size_t(channels)) / float(frequency);
    auto& slot = clips[path];
    slot = std::move(clip);
    return slot.get();
}

std::unique_ptr<IAudioSource> SdlAudio::CreateSource() {
    uint64_t id = ++lastSource;
    SetVolume(id, 1);
    return std::make_unique<SdlSource>(*this, id);
}

void SdlAudio::Play(const Clip* clip, uint64_t source) {
    if (!device || clip->samples.empty()) return;
    SDL_LockAudioDevice(device);
    voices.push_back({clip, 0, source});
    SDL_UnlockAudioDevice(device);
}

bool SdlAudio::IsPlaying(uint64_t source) const {
    if (!device) return false;
    SDL_LockAudioDevice(device);
    bool playing = std::any_of(voices.begin(), voices.end(),
                               [source](const Voice& v) { return v.source == source; });
    SDL_UnlockAudioDevice(device);
    return playing;
}

void SdlAudio::SetVolume(uint64_t source, float volume) {
    if (device) SDL_LockAudioDevice(device);
    volumes[source] = volume;
    if (device) SDL_UnlockAudioDevice(device);
}

void SdlAudio::Mix(void* userdata, uint8_t* stream, int length) {
    auto* self = static_cast<SdlAudio*>(userdata);
    auto* out = reinterpret_cast<float*>(stream);
    size_t count = size_t(length) / sizeof(float);
    std::fill(out, out + count, 0.f);
    for (Voice& v : self->voices) {
        float volume = self->volumes[v.source];
        size_t n = std::min(count, v.clip->samples.size() - v.position);
        const float* in = v.clip->samples.data() + v.position;
        for (size_t i = 0; i < n; ++i) out[i] += in[i] * volume;
        v.position += n;
    }
    std::erase_if(self->voices,
                  [](const Voice& v) { return v.position >= v.clip->samples.size(); });
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace Platform::Desktop
