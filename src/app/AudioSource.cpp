#include "app/AudioSource.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "platform/IAudio.h"

namespace Vantor {

ENGINE_REGISTER_COMPONENT(AudioSource);

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::Inject(Engine::Injector& in) {
    in.Field("audio", audio);
}

Platform::IAudioSource* AudioSource::Source() const {
    if (!source && audio) {
        source = audio->CreateSource();
        if (source) source->SetVolume(volume);
    }
    return source.get();
}

void AudioSource::SetVolume(float value) {
    volume = value;
    if (auto* s = Source()) s->SetVolume(value);
}

float AudioSource::Volume() const {
    return volume;
}

bool AudioSource::IsPlaying() const {
    auto* s = Source();
    return s && s->IsPlaying();
}

void AudioSource::PlayOneShot(Platform::AudioClip* clip) {
    if (auto* s = Source()) s->PlayOneShot(clip);
}

}  // namespace Vantor
