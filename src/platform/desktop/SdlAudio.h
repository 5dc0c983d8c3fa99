#pragma once
// Sound through SDL2 audio in the window: one-shot WAV clips, converted once to the device's
// format, mixed in the audio callback with each source's volume. Without an audio device (no
// sound server) it stays silent and times clips by their length in scaled time. The API is
// main-thread only; the mixer runs on SDL's audio thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/IAudio.h"

namespace Platform::Desktop {

class SdlAudio : public IAudio {
public:
    explicit SdlAudio(std::string packagedFolder);
    ~SdlAudio() override;
    AudioClip* LoadClip(const std::string& path) override;
    std::unique_ptr<IAudioSource> CreateSource() override;
    bool HasDevice() const { return device != 0; }

    struct Clip;
    struct Voice {
        const Clip* clip;
        size_t position;  // in samples
        uint64_t source;
    };
    // Used by the sources.
    void Play(const Clip* clip, uint64_t source);
    bool IsPlaying(uint64_t source) const;
    void SetVolume(uint64_t source, float volume);

private:
    static void Mix(void* self, uint8_t* stream, int length);

    std::string packagedFolder;
    uint32_t device = 0;
    int channels = 2;
    int frequency = 48000;
    std::map<std::string, std::unique_ptr<Clip>> clips;
    // Shared with the mixer thread, under the device lock.
    std::vector<Voice> voices;
    std::map<uint64_t, float> volumes;
    uint64_t lastSource = 0;
};

}  // namespace Platform::Desktop
