#pragma once
// SDL_ttf fonts by weight and pixel size, opened on first use and kept for the run. The files
// come from fontconfig (DejaVu Sans, or what the system offers in its place); without an answer
// from it, the DejaVu files at their Debian path.
// Works without a display (SDL_ttf needs no video subsystem), so headless and windowed runs
// measure and draw text with the same metrics. Main thread only.
#include <array>
#include <map>
#include <string>
#include <utility>

#include "render/SdlHandles.h"

namespace Engine::Render {

class FontLibrary {
public:
    static constexpr const char* kFamily = "DejaVu Sans";
    // Where Debian's fonts-dejavu-core puts DejaVuSans.ttf, DejaVuSans-Bold.ttf and the obliques.
    static constexpr const char* kDefaultFolder = "/usr/share/fonts/truetype/dejavu";

    FontLibrary();  // files from fontconfig
    // The DejaVu files from `folder`, fontconfig not asked.
    explicit FontLibrary(std::string folder);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Null when the font file cannot be opened (the error is logged once).
    TTF_Font* Get(bool bold, int pixelSize, bool italic = false);
    bool Ok() const { return initialised; }

    // The file fontconfig picks for the family in this style, or the DejaVu file in
    // kDefaultFolder when it has no scalable font to offer. Asked once per process.
    static std::string SystemFontFile(bool bold, bool italic);
    // The same, asking fontconfig (with its current configuration) every time.
    static std::string FindFontFile(bool bold, bool italic);
    // All four styles (index: 1 bold, 2 italic) from one load of the configuration.
    static std::array<std::string, 4> FindFontFiles();

private:
    std::string FontFile(int style) const;

    std::string folder;  // empty: fontconfig
    bool initialised = false;
    bool reportedMissing = false;
    std::map<std::pair<int, int>, FontHandle> fonts;  // (style bits, pixel size)
};

}  // namespace Engine::Render
