#pragma once
// Sprites by file name relative to the assets folder, made once per full path and kept for the
// process (so pointers stay valid across restarts). Reads only the PNG header for the pixel size; a
// missing or damaged file gives an invalid sprite (logged once), never an error.
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace Engine::UI {

class SpriteCache {
public:
    static void SetRoot(std::string assetsFolder);
    static const std::string& Root();
    static std::string FullPath(std::string_view file);

    // The whole image.
    static Sprite* Get(std::string_view file);
    // A sub-rectangle and/or border; a rect of zero size means the whole image.
    static Sprite* Get(std::string_view file, Rect rect, SpriteBorder border);

    // Width and height from a PNG's IHDR chunk; false when the file is not a readable PNG.
    static bool ReadPngSize(const std::string& path, int& width, int& height);

    // A picture held in memory (an add-on's icon): PNG or JPEG bytes kept under a made-up file
    // name ("memory:N", the same name for the same bytes) that the renderer decodes like a
    // file. Bytes that are neither give an invalid sprite, drawn as a plain colour.
    static Sprite* FromBytes(std::string bytes);
    // The "memory:N" name the bytes are kept under, without making a sprite. Any thread.
    static std::string Hold(std::string bytes);
    // The bytes behind a "memory:" name; null for any other name. Any thread.
    static std::shared_ptr<const std::string> BytesOf(std::string_view file);
    // Width and height from a PNG or JPEG header in memory.
    static bool ReadPictureSize(std::string_view bytes, int& width, int& height);

    // Larger pictures are refused before decoding: 20000x20000 would need gigabytes.
    static constexpr long long MaxPixels = 4096LL * 4096;
    // Why the picture at `path` will not be drawn, or "" when it is a PNG within the limit.
    static std::string PictureProblem(const std::string& path);
};

}  // namespace Engine::UI
