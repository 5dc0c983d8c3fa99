#pragma once
// SDL_ttf fonts by weight and pixel size, opened on first use and kept for the run.
// Works without a display (SDL_ttf needs no video subsystem), so headless and windowed runs
// measure and draw text with the same metrics. Main thread only.
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace Engine::Render {

class FontLibrary {
public:
    // Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    static constexpr const char* kDefaultFolder = "/usr/share/fonts/truetype/dejavu";

    explicit FontLibrary(std::string folder = kDefaultFolder);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Null when the font file cannot be opened (the error is logged once).
    TTF_Font* Get(bool bold, int pixelSize, bool italic = false);
    bool Ok() const { return initialised; }

private:
    std::string folder;
    bool initialised = false;
    bool reportedMissing = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts;  // (style bits, pixel size)
};

}  // namespace Engine::Render
