#pragma once
// SHA-256 of a byte string or a file, as lowercase hex. Used by the runner's cache dump so a test
// can tell that a cached add-on is byte-identical to the packaged one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vantor::Host {

class Sha256 {
public:
    Sha256();
    void Update(const void* data, size_t size);
    std::string HexDigest();  // finishes the hash; call once

    static std::string Of(std::string_view bytes);
    // Empty optional when the file cannot be read.
    static std::optional<std::string> OfFile(const std::filesystem::path& file);

private:
    void Block(const uint8_t* block);

    uint32_t state[8];
    uint8_t buffer[64];
    size_t bufferLength = 0;
    uint64_t totalBytes = 0;
};

}  // namespace Vantor::Host
