#pragma once
// Pictures from the player's own files (a world's picture), read and decoded off the main thread
// so a page of many of them never stalls a frame.
#include <functional>
#include <string>

namespace Platform {

class IPictures {
public:
    virtual ~IPictures() = default;
    // Reads and decodes the picture file at `path`. `done` runs once, on the main thread, on a
    // later frame, with the sprite file name to draw it by ("memory:N"), or "" when the file is
    // missing, damaged, too large or not a picture.
    virtual void Load(const std::string& path, std::function<void(const std::string& sprite)> done) = 0;
};

}  // namespace Platform
