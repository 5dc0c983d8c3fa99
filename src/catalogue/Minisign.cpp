/*
 * Reads, writes and checks minisign keys and signatures on top of libsodium, plus SHA-256 for
 * memory and files. The parsers cut the text into lines, decode base64 to an exact length and then
 * copy fields from fixed offsets, so the length check must come before any byte is read. Sign and
 * the Format functions lay out the same offsets that Verify and the Parse functions read, so a
 * layout change has to be made on both sides. Failures are returned as empty or false with an
 * optional text; only a libsodium that cannot start throws.
 */
#include "catalogue/Minisign.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Vantor::Catalogue {

namespace {
constexpr char kUntrusted[] = "untrusted comment: ";
constexpr char kTrusted[] = "trusted comment: ";

void Init() {
    // Safe to call from any thread, any number of times.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

// Callers join it to the failure value with a comma, so one return statement does both; `error`
// may be null.
void Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

// Blank lines are kept because Verify picks lines by position. A final line break adds no extra
// line: "a\r\nb\n" gives "a" and "b". The views point into `text`, which must outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Because an end pointer is passed, libsodium reports success even when it stops at a foreign
// character, so `end` must be compared with the end of the text. The spare bytes let slightly
// longer input decode and then fail the `got` check; no length other than `size` is accepted.
std::optional<std::vector<uint8_t>> FromBase64(std::string_view text, size_t size) {
    std::vector<uint8_t> out(size + 3);
    size_t got = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t", &got, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || got != size)
        return std::nullopt;
    out.resize(size);
    return out;
}

std::string ToBase64(const uint8_t* data, size_t size) {
    // The encoded length counts a terminating zero, which the later resize cuts off: 42 bytes need
    // 57 characters here and leave 56.
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The key's base64 line: the first line that is not a comment.
std::string_view KeyLine(std::string_view text) {
    for (std::string_view line : Lines(text))
        if (!line.empty() && line.rfind(kUntrusted, 0) != 0) return line;
    return {};
}

std::string Hex(const uint8_t* data, size_t size, bool upper) {
    static const char* lower = "0123456789abcdef";
    static const char* capital = "0123456789ABCDEF";
    const char* digits = upper ? capital : lower;
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// minisign's check value over the algorithm, key id and secret key.
std::array<uint8_t, 32> SecretChecksum(const SecretKey& key) {
    std::array<uint8_t, 32> sum{};
    crypto_generichash_state state;
    // An unkeyed BLAKE2b with a 32-byte result. The order of the updates is part of the file
    // format, so changing it would make existing keys fail the check.
    crypto_generichash_init(&state, nullptr, 0, sum.size());
    crypto_generichash_update(&state, reinterpret_cast<const uint8_t*>("Ed"), 2);
    crypto_generichash_update(&state, key.keyId.data(), key.keyId.size());
    crypto_generichash_update(&state, key.key.data(), key.key.size());
    crypto_generichash_final(&state, sum.data(), sum.size());
    return sum;
}

std::array<uint8_t, 64> Blake2b512(std::string_view message) {
    std::array<uint8_t, 64> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const uint8_t*>(message.data()),
                       message.size(), nullptr, 0);
    return hash;
}
}  // namespace

std::string PublicKey::IdText() const {
    // minisign prints the id as a little-endian 64-bit number.
    std::array<uint8_t, 8> reversed;
    // Stored bytes 01 02 03 04 05 06 07 08 are shown as 0807060504030201.
    for (size_t i = 0; i < 8; ++i) reversed[i] = keyId[7 - i];
    return Hex(reversed.data(), reversed.size(), true);
}

PublicKey SecretKey::Public() const {
    PublicKey pk;
    pk.keyId = keyId;
    // The second half of libsodium's 64-byte secret key is the public key, so nothing has to be
    // computed.
    std::memcpy(pk.key.data(), key.data() + 32, 32);
    return pk;
}

std::optional<PublicKey> ParsePublicKey(std::string_view text, std::string* error) {
    Init();
    // 42 bytes are 2 for the algorithm, 8 for the key id (from offset 2) and 32 for the key (from
    // offset 10).
    auto bytes = FromBase64(KeyLine(text), 42);
    if (!bytes) return Fail(error, "not a minisign public key"), std::nullopt;
    if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return Fail(error, "not an Ed25519 public key"), std::nullopt;
    PublicKey key;
    std::memcpy(key.keyId.data(), bytes->data() + 2, 8);
    std::memcpy(key.key.data(), bytes->data() + 10, 32);
    return key;
}

std::optional<SecretKey> ParseSecretKey(std::string_view text, std::string* error) {
    Init();
    // The key block starts at offset 54 with 8 bytes of id, 64 of secret key and 32 of check
    // value, which ends exactly at 158.
    auto bytes = FromBase64(KeyLine(text), 158);
    if (!bytes) return Fail(error, "not a minisign secret key"), std::nullopt;
    const uint8_t* b = bytes->data();
    if (b[0] != 'E' || b[1] != 'd') return Fail(error, "not an Ed25519 secret key"), std::nullopt;
    // These two bytes name the password derivation; zeros mean the key block is stored in the
    // clear and can be copied as it is.
    if (b[2] != 0 || b[3] != 0)
        return Fail(error,
                    "the secret key is protected by a password; make one without "
                    "(`vantor-addons catalogue keygen` or `minisign -G -W`)"),
               std::nullopt;
    SecretKey key;
    const uint8_t* keynum = b + 54;
    std::memcpy(key.keyId.data(), keynum, 8);
    std::memcpy(key.key.data(), keynum + 8, 64);
    // minisign leaves the check value zero in a key without a password.
    std::array<uint8_t, 32> sum = SecretChecksum(key), zero{};
    // sodium_memcmp returns 0 for equal bytes, so the key is refused only when the check value is
    // neither zero nor the computed one.
    if (sodium_memcmp(zero.data(), keynum + 72, 32) != 0 &&
        sodium_memcmp(sum.data(), keynum + 72, 32) != 0)
        return Fail(error, "the secret key is damaged (wrong check value)"), std::nullopt;
    return key;
}

std::string FormatPublicKey(const PublicKey& key) {
    uint8_t bytes[42] = {'E', 'd'};
    std::memcpy(bytes + 2, key.keyId.data(), 8);
    std::memcpy(bytes + 10, key.key.data(), 32);
    return std::string(kUntrusted) + "minisign public key " + key.IdText() + "\n" +
           ToBase64(bytes, sizeof bytes) + "\n";
}

std::string FormatSecretKey(const SecretKey& key) {
    // The initialiser zeroes the bytes it doesn't list, so the password fields up to offset 54
    // stay empty. The check value is filled in below, and ParseSecretKey accepts the result.
    uint8_t bytes[158] = {'E', 'd', 0, 0, 'B', '2'};
    uint8_t* keynum = bytes + 54;
    std::memcpy(keynum, key.keyId.data(), 8);
    std::memcpy(keynum + 8, key.key.data(), 64);
    std::array<uint8_t, 32> sum = SecretChecksum(key);
    std::memcpy(keynum + 72, sum.data(), 32);
    std::string text = std::string(kUntrusted) + "minisign secret key (no password)\n" +
                       ToBase64(bytes, sizeof bytes) + "\n";
    // A plain memset on a local about to go out of scope may be optimised away; sodium_memzero is
    // not.
    sodium_memzero(bytes, sizeof bytes);
    return text;
}

SecretKey GenerateKey() {
    Init();
    SecretKey key;
    std::array<uint8_t, 32> pk{};
    crypto_sign_keypair(pk.data(), key.key.data());
    // The id is random rather than derived from the key. `pk` can be dropped because `key.key`
    // already contains it.
    randombytes_buf(key.keyId.data(), key.keyId.size());
    return key;
}

bool Verify(std::string_view message, std::string_view signatureFile,
            const std::vector<PublicKey>& trusted, std::string* error) {
    Init();
    std::vector<std::string_view> lines = Lines(signatureFile);
    if (lines.size() < 4 || lines[0].rfind(kUntrusted, 0) != 0 ||
        lines[2].rfind(kTrusted, 0) != 0)
        return Fail(error, "not a minisign signature file"), false;
    auto sig = FromBase64(lines[1], 74);
    auto global = FromBase64(lines[3], 64);
    if (!sig || !global) return Fail(error, "not a minisign signature file"), false;
    // The capital D marks a signature over the BLAKE2b-512 hash, the small d one over the message
    // itself. The two are not interchangeable, so the tag decides what is checked below.
    bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
    bool legacy = (*sig)[0] == 'E' && (*sig)[1] == 'd';
    if (!prehashed && !legacy) return Fail(error, "not an Ed25519 signature"), false;
    const PublicKey* key = nullptr;
    // The id only selects which trusted key to try; acceptance depends on the signature checks
    // that follow.
    for (const PublicKey& k : trusted)
        if (std::memcmp(k.keyId.data(), sig->data() + 2, 8) == 0) key = &k;
    if (!key) return Fail(error, "signed by a key that is not trusted"), false;
    const uint8_t* signature = sig->data() + 10;
    int bad;
    if (prehashed) {
        std::array<uint8_t, 64> hash = Blake2b512(message);
        bad = crypto_sign_verify_detached(signature, hash.data(), hash.size(), key->key.data());
    } else {
        bad = crypto_sign_verify_detached(signature,
                                          reinterpret_cast<const uint8_t*>(message.data()),
                                          message.size(), key->key.data());
    }
    if (bad) return Fail(error, "the signature does not match the file"), false;
    std::string_view comment = lines[2].substr(sizeof kTrusted - 1);
    // The second signature covers the 64 raw signature bytes followed by the comment without its
    // prefix. This ties the comment to this one signature, so it cannot be edited or moved to
    // another file's signature.
    std::vector<uint8_t> signedComment(signature, signature + 64);
    signedComment.insert(signedComment.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(global->data(), signedComment.data(), signedComment.size(),
                                    key->key.data()) != 0)
        return Fail(error, "the trusted comment does not match its signature"), false;
    return true;
}

std::string Sign(std::string_view message, const SecretKey& key,
                 const std::string& trustedComment) {
    Init();
    // 2 bytes of tag, 8 of key id and 64 of signature make the 74 that Verify decodes.
    uint8_t sig[74] = {'E', 'D'};
    std::memcpy(sig + 2, key.keyId.data(), 8);
    std::array<uint8_t, 64> hash = Blake2b512(message);
    crypto_sign_detached(sig + 10, nullptr, hash.data(), hash.size(), key.key.data());
    std::vector<uint8_t> signedComment(sig + 10, sig + 74);
    signedComment.insert(signedComment.end(), trustedComment.begin(), trustedComment.end());
    uint8_t global[64];
    crypto_sign_detached(global, nullptr, signedComment.data(), signedComment.size(),
                         key.key.data());
    return std::string(kUntrusted) + "signature from vantor-addons catalogue\n" +
           ToBase64(sig, sizeof sig) + "\n" + kTrusted + trustedComment + "\n" +
           ToBase64(global, sizeof global) + "\n";
}

std::string Sha256Hex(std::string_view bytes) {
    Init();
    uint8_t hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return Hex(hash, sizeof hash, false);
}

std::optional<std::string> Sha256HexOfFile(const std::string& path, const std::atomic<bool>* stop) {
    Init();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<uint8_t> buffer(256u << 10);  // small steps: a stop comes soon
    size_t got;
    bool stopped = false;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        crypto_hash_sha256_update(&state, buffer.data(), got);
        // Checked once per block of at most 256 KiB; a null `stop` means the read cannot be
        // interrupted.
        if (stop && *stop) {
            stopped = true;
            break;
        }
    }
    // fread returns 0 both at the end and on an error, so this must be asked before closing.
    // Otherwise the hash of a partly read file would pass as the whole file's.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (stopped || failed) return std::nullopt;
    uint8_t hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, hash);
    return Hex(hash, sizeof hash, false);
}

}  // namespace Vantor::Catalogue
