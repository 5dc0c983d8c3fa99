#include "engine/ui/SpriteCache.h"

#include <cstdint>
#include <fstream>
#include <memory>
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

std::string SpriteCache::PictureProblem(const std::string& path) {
    int w = 0, h = 0;
    if (!ReadPngSize(path, w, h)) return "not found or not a PNG";
    if ((long long)w * h > MaxPixels)
        return std::to_string(w) + "x" + std::to_string(h) + " pixels, more than the " +
               std::to_string(MaxPixels) + " a picture may have";
    return "";
}

bool SpriteCache::ReadPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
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
