#pragma once
// Sound output. Clips are owned by the audio service and live as long as it does.
// Main thread only.
#include <memory>
#include <string>

namespace Platform {

class AudioClip {
public:
    virtual ~AudioClip() = default;
    virtual float Length() const = 0;  // seconds
};

class IAudioSource {
public:
    virtual ~IAudioSource() = default;
    virtual void SetVolume(float volume) = 0;  // 0..1
    virtual float Volume() const = 0;
    virtual bool IsPlaying() const = 0;             // a one-shot is still sounding
    virtual void PlayOneShot(AudioClip* clip) = 0;  // null is ignored
};

class IAudio {
public:
    virtual ~IAudio() = default;
    // Path relative to the packaged files folder, or absolute. Null when it cannot be read.
    virtual AudioClip* LoadClip(const std::string& path) = 0;
    virtual std::unique_ptr<IAudioSource> CreateSource() = 0;
};

}  // namespace Platform
