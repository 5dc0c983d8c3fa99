#include "app/SoundsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "platform/IAudio.h"
#include "platform/IPreferences.h"

namespace Vantor {

ENGINE_REGISTER_COMPONENT(SoundsManager);
ENGINE_REGISTER_SERVICE(SoundsManager);

bool SoundsManager::soundOn = false;

namespace {
const int resetSoundFlag =
    Engine::ProcessStatics::Register([] { SoundsManager::ResetForNewRun(); });
}

void SoundsManager::Fields(Engine::FieldVisitor& v) {
    v.Field("clickClip", clickClip);
}

void SoundsManager::Inject(Engine::Injector& in) {
    in.Field("preferences", preferences);
}

void SoundsManager::OnCreate() {
    mainSource = GetComponent<AudioSource>();
}

void SoundsManager::SetSoundLevel(float value) {
    // A damaged stored level must not mute the app for good: it counts as the default.
    soundLevel = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : DefaultLevel;
    if (mainSource) mainSource->SetVolume(soundLevel);
    soundOn = soundLevel != 0;
    // Unchanged levels are not written: every start sets the level.
    if (!preferences->HasKey(SoundLevelKey) ||
        preferences->GetFloat(SoundLevelKey, std::nanf("")) != soundLevel)
        preferences->SetFloat(SoundLevelKey, soundLevel);
}

Platform::AudioClip* SoundsManager::Clip() {
    if (!clipLoaded && mainSource && mainSource->Audio()) {
        clipLoaded = true;
        loadedClip = mainSource->Audio()->LoadClip(clickClip);
        if (!loadedClip)
            Engine::Log::Error("SoundsManager: cannot load the click clip " + clickClip);
    }
    return loadedClip;
}

void SoundsManager::PlayClick() {
    if (!soundOn || !mainSource || mainSource->IsPlaying()) return;
    mainSource->PlayOneShot(Clip());
}

}  // namespace Vantor
