#pragma once
// The facts of a WAV file's header: enough to know how long a clip plays without decoding it,
// which is all a silent audio device needs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Platform::Desktop {

struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    uint64_t dataBytes = 0;

    float Seconds() const;

    // Reads the RIFF header and chunk list; `error` says what was wrong when it returns nullopt.
    static std::optional<WavInfo> Read(const std::filesystem::path& file, std::string* error);
    static std::optional<WavInfo> Parse(const uint8_t* bytes, size_t size, std::string* error);
};

}  // namespace Platform::Desktop
