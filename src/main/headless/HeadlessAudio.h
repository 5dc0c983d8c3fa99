#pragma once
// The silent audio device: nothing is heard, but a clip "plays" for its real duration (read from
// the WAV header), measured in the runtime's scaled time, so code that waits for a click to end
// behaves as on a device. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "platform/IAudio.h"

namespace Vantor::Host {

class HeadlessAudio : public Platform::IAudio {
public:
    explicit HeadlessAudio(std::string packagedFolder);
    ~HeadlessAudio() override;
    Platform::AudioClip* LoadClip(const std::string& path) override;
    std::unique_ptr<Platform::IAudioSource> CreateSource() override;

    // The runtime's scaled time now (0 without a runtime).
    static double Now();

private:
    std::string packagedFolder;
    std::map<std::string, std::unique_ptr<Platform::AudioClip>> clips;
};

}  // namespace Vantor::Host
