#include "engine/ui/SpriteCache.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Fields.h"
#include "engine/Log.h"

namespace Engine::UI {

namespace {

std::string& RootRef() {
    static std::string root = ".";
    return root;
}

std::deque<Sprite>& Sprites() {
    static std::deque<Sprite> sprites;
    return sprites;
}

constexpr std::string_view kMemory = "memory:";

bool InMemory(std::string_view file) {
    return file.substr(0, kMemory.size()) == kMemory;
}

// Pictures in memory, by name and by bytes; the renderer's preparing thread reads them too.
struct MemoryPictures {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> byName;
    std::map<std::string, std::string, std::less<>> nameOf;  // bytes -> name
};

MemoryPictures& Memory() {
    static MemoryPictures pictures;
    return pictures;
}

bool PngSize(const unsigned char* h, size_t n, int& width, int& height) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (h[i] != sig[i]) return false;
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    auto be32 = [&](int o) {
        return (uint32_t(h[o]) << 24) | (uint32_t(h[o + 1]) << 16) | (uint32_t(h[o + 2]) << 8) |
               uint32_t(h[o + 3]);
    };
    uint32_t w = be32(16), hh = be32(20);
    if (w == 0 || hh == 0 || w > 1u << 16 || hh > 1u << 16) return false;
    width = int(w);
    height = int(hh);
    return true;
}

// The frame header (SOFn) of a JPEG, walking the segments from the start.
bool JpegSize(const unsigned char* p, size_t n, int& width, int& height) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return false;
        unsigned char marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        size_t length = (size_t(p[i + 2]) << 8) | p[i + 3];
        if (length < 2) return false;
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC;
        if (frame) {
            if (i + 9 > n) return false;
            int h = (p[i + 5] << 8) | p[i + 6], w = (p[i + 7] << 8) | p[i + 8];
            if (w == 0 || h == 0) return false;
            width = w;
            height = h;
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end, or data before any frame
        i += 2 + length;
    }
    return false;
}

nlohmann::json ToJson(const Sprite* s) {
    if (!s) return nullptr;
    if (s->rect == Rect{0, 0, float(s->textureWidth), float(s->textureHeight)} &&
        s->border == SpriteBorder{})
        return s->file;
    return {{"file", s->file},
            {"rect", {s->rect.x, s->rect.y, s->rect.width, s->rect.height}},
            {"border", {s->border.left, s->border.bottom, s->border.right, s->border.top}}};
}

bool ReadFloats(const nlohmann::json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Null when the value is not a sprite description (the message says why).
Sprite* FromJson(const nlohmann::json& j, std::string& why) {
    if (j.is_string()) return SpriteCache::Get(j.get<std::string>());
    if (!j.is_object() || !j.contains("file") || !j["file"].is_string()) {
        why = "expected a file name or {\"file\", \"rect\", \"border\"}";
        return nullptr;
    }
    float r[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    if (j.contains("rect") && !ReadFloats(j["rect"], r, 4)) {
        why = "expected \"rect\": [x, y, w, h]";
        return nullptr;
    }
    if (j.contains("border") && !ReadFloats(j["border"], b, 4)) {
        why = "expected \"border\": [left, bottom, right, top]";
        return nullptr;
    }
    return SpriteCache::Get(j["file"].get<std::string>(), {r[0], r[1], r[2], r[3]},
                            {b[0], b[1], b[2], b[3]});
}

}  // namespace

void SpriteCache::SetRoot(std::string folder) {
    RootRef() = std::move(folder);
}
const std::string& SpriteCache::Root() {
    return RootRef();
}

std::string SpriteCache::FullPath(std::string_view file) {
    if (InMemory(file)) return std::string(file);
    if (!file.empty() && file[0] == '/') return std::string(file);  // a downloaded picture
    std::string root = RootRef();
    if (!root.empty() && root.back() != '/') root += '/';
    return root + std::string(file);
}

Sprite* SpriteCache::Get(std::string_view file) {
    return Get(file, {}, {});
}

Sprite* SpriteCache::Get(std::string_view file, Rect rect, SpriteBorder border) {
    auto& sprites = Sprites();
    std::string path = FullPath(file);
    const Sprite* samePicture = nullptr;  // another cut of the same file: its size is known
    for (Sprite& s : sprites) {
        if (s.path != path) continue;
        samePicture = &s;
        if (s.border != border) continue;
        bool whole = rect.width <= 0 || rect.height <= 0;
        Rect full{0, 0, float(s.textureWidth), float(s.textureHeight)};
        if (whole ? s.rect == full : s.rect == rect) return &s;
    }
    Sprite s;
    s.file = std::string(file);
    s.path = path;
    s.border = border;
    if (samePicture) {
        s.valid = samePicture->valid;
        s.textureWidth = samePicture->textureWidth;
        s.textureHeight = samePicture->textureHeight;
    } else if (InMemory(file)) {
        auto bytes = BytesOf(file);
        s.valid = bytes && ReadPictureSize(*bytes, s.textureWidth, s.textureHeight);
        if (!s.valid) Log::Warning("Picture in memory is not a readable PNG or JPEG");
        else if (std::string why = PictureProblem(path); !why.empty()) {
            Log::Error("Picture in memory is not drawn: " + why);
            s.valid = false;
        }
    } else {
        s.valid = ReadPngSize(path, s.textureWidth, s.textureHeight);
        if (!s.valid) {
            Log::Warning("Sprite not found or not a PNG: " + path);
        } else if (std::string why = PictureProblem(path); !why.empty()) {
            Log::Error("Sprite " + path + " is not drawn: " + why);
            s.valid = false;
        }
    }
    s.rect = rect.width > 0 && rect.height > 0
                 ? rect
                 : Rect{0, 0, float(s.textureWidth), float(s.textureHeight)};
    sprites.push_back(std::move(s));
    return &sprites.back();
}

std::string SpriteCache::Hold(std::string bytes) {
    MemoryPictures& m = Memory();
    std::lock_guard hold(m.lock);
    if (auto known = m.nameOf.find(bytes); known != m.nameOf.end()) return known->second;
    std::string name = std::string(kMemory) + std::to_string(m.byName.size() + 1);
    m.byName.emplace(name, std::make_shared<const std::string>(bytes));
    m.nameOf.emplace(std::move(bytes), name);
    return name;
}

Sprite* SpriteCache::FromBytes(std::string bytes) {
    return Get(Hold(std::move(bytes)));
}

std::shared_ptr<const std::string> SpriteCache::BytesOf(std::string_view file) {
    if (!InMemory(file)) return nullptr;
    MemoryPictures& m = Memory();
    std::lock_guard hold(m.lock);
    auto it = m.byName.find(file);
    return it == m.byName.end() ? nullptr : it->second;
}

bool SpriteCache::ReadPictureSize(std::string_view bytes, int& width, int& height) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return PngSize(p, bytes.size(), width, height) || JpegSize(p, bytes.size(), width, height);
}

std::string SpriteCache::PictureProblem(const std::string& path) {
    int w = 0, h = 0;
    if (InMemory(path)) {
        auto bytes = BytesOf(path);
        if (!bytes || !ReadPictureSize(*bytes, w, h)) return "not a PNG or JPEG";
    } else if (!ReadPngSize(path, w, h)) {
        return "not found or not a PNG";
    }
    if ((long long)w * h > MaxPixels)
        return std::to_string(w) + "x" + std::to_string(h) + " pixels, more than the " +
               std::to_string(MaxPixels) + " a picture may have";
    return "";
}

bool SpriteCache::ReadPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    return PngSize(h, sizeof h, width, height);
}

void SpriteField(FieldVisitor& v, const char* name, Sprite*& sprite) {
    nlohmann::json j = ToJson(sprite);
    nlohmann::json before = j;
    v.JsonField(name, j);
    if (j.is_null() || j == before) return;
    std::string why;
    if (Sprite* s = FromJson(j, why))
        sprite = s;
    else
        Log::Error(std::string("Sprite field \"") + name + "\": " + why);
}

void SpriteField(FieldVisitor& v, const char* name, const Sprite*& sprite) {
    Sprite* s = const_cast<Sprite*>(sprite);
    SpriteField(v, name, s);
    sprite = s;
}

}  // namespace Engine::UI
