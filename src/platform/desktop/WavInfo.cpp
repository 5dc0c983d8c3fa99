#include "platform/desktop/WavInfo.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace Platform::Desktop {

namespace {
uint32_t U32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

std::optional<WavInfo> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}
}  // namespace

float WavInfo::Seconds() const {
    uint64_t frameBytes = uint64_t(channels) * uint64_t(bitsPerSample / 8);
    if (sampleRate <= 0 || frameBytes == 0) return 0;
    return float(double(dataBytes / frameBytes) / sampleRate);
}

std::optional<WavInfo> WavInfo::Parse(const uint8_t* b, size_t size, std::string* error) {
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");
    WavInfo info;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = b + at;
        uint64_t length = U32(chunk + 4);
        size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || body + 16 > size) return Fail(error, "format chunk is cut short");
            uint16_t format = U16(b + body);
            // 1 = integer PCM, 3 = float, 0xFFFE = extensible (PCM inside)
            if (format != 1 && format != 3 && format != 0xFFFE)
                return Fail(error, "compressed WAV data is not supported");
            info.channels = U16(b + body + 2);
            info.sampleRate = int(U32(b + body + 4));
            info.bitsPerSample = U16(b + body + 14);
            if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample < 8 ||
                info.bitsPerSample % 8 != 0)
                return Fail(error, "format chunk has impossible values");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail(error, "data chunk comes before the format chunk");
            // A truncated file plays what it has.
            info.dataBytes = std::min<uint64_t>(length, size - body);
            return info;
        }
        at = body + size_t(length) + (length & 1);  // chunks are padded to even sizes
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

std::optional<WavInfo> WavInfo::Read(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(error, "cannot open the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return Parse(bytes.data(), bytes.size(), error);
}

}  // namespace Platform::Desktop
