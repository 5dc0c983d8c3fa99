#include "app/SoundsManager.h"

#include "engine/Container.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "platform/IAudio.h"
#include "platform/IPreferences.h"

namespace Vantor {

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
    soundLevel = value;
    if (mainSource) mainSource->SetVolume(value);
    soundOn = soundLevel != 0;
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
