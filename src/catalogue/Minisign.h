#pragma once
// Ed25519 signatures in minisign's file formats, so that publishers can make keys and sign with
// the `minisign` tool as well as with `vantor-addons catalogue`. Verification accepts both the
// pre-hashed ("ED", BLAKE2b-512 of the file) and the legacy ("Ed") signature; signing writes the
// pre-hashed one. Secret keys are read and written without a password (minisign -W).
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantor::Catalogue {

struct PublicKey {
    std::array<uint8_t, 8> keyId{};
    std::array<uint8_t, 32> key{};

    // The key's id as minisign prints it (16 upper-case hex digits).
    std::string IdText() const;
};

struct SecretKey {
    std::array<uint8_t, 8> keyId{};
    std::array<uint8_t, 64> key{};  // libsodium's secret key (seed and public key)

    PublicKey Public() const;
};

// A public key file ("untrusted comment: ..." then the base64 line) or the bare base64 line.
std::optional<PublicKey> ParsePublicKey(std::string_view text, std::string* error = nullptr);
std::optional<SecretKey> ParseSecretKey(std::string_view text, std::string* error = nullptr);

std::string FormatPublicKey(const PublicKey& key);
std::string FormatSecretKey(const SecretKey& key);
SecretKey GenerateKey();

// True when `signatureFile` is a valid signature of `message` by one of `trusted` (matched by
// key id), with a valid trusted comment. `error` says what failed.
bool Verify(std::string_view message, std::string_view signatureFile,
            const std::vector<PublicKey>& trusted, std::string* error = nullptr);

// A signature file for `message`; `trustedComment` must not hold a line break.
std::string Sign(std::string_view message, const SecretKey& key,
                 const std::string& trustedComment);

// Lower-case hex of the SHA-256 of `bytes`.
std::string Sha256Hex(std::string_view bytes);
// The same of a file's bytes, read a piece at a time; nothing when it cannot be read or `stop`
// turns true on the way.
std::optional<std::string> Sha256HexOfFile(const std::string& path, const std::atomic<bool>* stop);

}  // namespace Vantor::Catalogue
