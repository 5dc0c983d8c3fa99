#pragma once
// The click sound of every button, the app-wide sound flag and the sound level (stored on the
// device as "soundLv"). The flag is one value for the whole app and is never stored: each start
// sets it from the level.
#include <string>

#include "app/AudioSource.h"
#include "engine/Component.h"

namespace Platform {
class IPreferences;
class AudioClip;
}  // namespace Platform

namespace Vantor {

class SoundsManager : public Engine::Component {
public:
    using Requires = Engine::TypeList<AudioSource>;

    static constexpr const char* SoundLevelKey = "soundLv";
    static constexpr float DefaultLevel = 1.0f;

    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnCreate() override;

    // The flag alone: level, volume and the stored value stay as they are.
    static bool IsSoundOn() { return soundOn; }
    static void SetIsSoundOn(bool on) { soundOn = on; }

    float SoundLevel() const { return soundLevel; }
    // Level and volume = value clamped to 0..1 (not a finite number: DefaultLevel),
    // flag = (level != 0), "soundLv" = level when it differs from the stored one.
    void SetSoundLevel(float value);

    // Plays the click once, unless the flag is off or the source is still playing.
    void PlayClick();

    // Authored: path of the click clip under the packaged files folder.
    std::string clickClip = "sounds/click.wav";

    // A new app run starts silent until the level is set (registered with Engine::ProcessStatics).
    static void ResetForNewRun() { soundOn = false; }

private:
    Platform::AudioClip* Clip();

    static bool soundOn;
    float soundLevel = 1;
    AudioSource* mainSource = nullptr;
    Platform::AudioClip* loadedClip = nullptr;
    bool clipLoaded = false;
    Platform::IPreferences* preferences = nullptr;
};

}  // namespace Vantor
