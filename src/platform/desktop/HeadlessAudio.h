#pragma once
// The silent audio device: nothing is heard, but a clip "plays" for its real duration (read from
// the WAV header), measured in the runtime's scaled time, so code that waits for a click to end
// behaves as on a device. Every play is counted in Records::clicks. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "platform/IAudio.h"

namespace Platform {
struct Records;
}

namespace Platform::Desktop {

class HeadlessAudio : public IAudio {
public:
    HeadlessAudio(std::string packagedFolder, Records& records);
    ~HeadlessAudio() override;
    AudioClip* LoadClip(const std::string& path) override;
    std::unique_ptr<IAudioSource> CreateSource() override;

    // The runtime's scaled time now (0 without a runtime).
    static double Now();

private:
    std::string packagedFolder;
    Records& records;
    std::map<std::string, std::unique_ptr<AudioClip>> clips;
};

}  // namespace Platform::Desktop
