#pragma once
// A component that plays clips through one source of the device's audio service.
#include <memory>

#include "engine/Component.h"

namespace Platform {
class IAudio;
class IAudioSource;
class AudioClip;
}  // namespace Platform

namespace Vantor {

class AudioSource : public Engine::Component {
public:
    AudioSource();
    ~AudioSource() override;

    void Inject(Engine::Injector& in) override;

    void SetVolume(float volume);
    float Volume() const;
    bool IsPlaying() const;
    void PlayOneShot(Platform::AudioClip* clip);

    // The audio service the source was made from (clips are loaded there).
    Platform::IAudio* Audio() const { return audio; }

private:
    Platform::IAudioSource* Source() const;

    Platform::IAudio* audio = nullptr;
    mutable std::unique_ptr<Platform::IAudioSource> source;
    float volume = 1;
};

}  // namespace Vantor
