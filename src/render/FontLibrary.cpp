/*
 * Picks a font file for each of the four styles, opens it at the wanted pixel size and keeps the
 * handle. Get looks in the map first, then takes the path from the given folder or from the answer
 * fontconfig gave once for the whole process. The fonts handed out belong to the library and end
 * with it.
 */
#include "render/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>

#include "engine/Log.h"

namespace Engine::Render {

namespace {
// Style bits: 1 bold, 2 italic.
const char* const kDejaVuFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                     "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};

std::string AskFontconfig(FcConfig* config, int style) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return "";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FontLibrary::kFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, style & 1 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style & 2 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied to the pattern, the
    // configuration's rules before the defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    FcBool scalable = FcFalse;
    // Fontconfig offers its nearest font even when the family is not installed, so the match has
    // to prove scalable and its file has to exist. The path belongs to the match and is copied
    // before the match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path &&
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(reinterpret_cast<const char*>(path), ec))
            file = reinterpret_cast<const char*>(path);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}
}  // namespace

std::string FontLibrary::FindFontFile(bool bold, bool italic) {
    // The shift binds tighter than the or: bold italic is 1 | 2, index 3.
    return FindFontFiles()[int(bold) | int(italic) << 1];
}

std::array<std::string, 4> FontLibrary::FindFontFiles() {
    std::array<std::string, 4> files;
    // A private configuration, freed at once, keeps fontconfig's state out of the process. One
    // for all four styles: loading it is most of the cost.
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        for (int style = 0; style < 4; ++style) files[style] = AskFontconfig(config, style);
        FcConfigDestroy(config);
    }
    // Covers a configuration that failed to load as well as a single style without an answer.
    for (int style = 0; style < 4; ++style)
        if (files[style].empty())
            files[style] = std::string(kDefaultFolder) + "/" + kDejaVuFiles[style];
    return files;
}

std::string FontLibrary::SystemFontFile(bool bold, bool italic) {
    static std::once_flag once;
    static std::array<std::string, 4> files;
    // Threads arriving together wait until the array is filled; after that it is only read.
    std::call_once(once, [] { files = FindFontFiles(); });
    return files[int(bold) | int(italic) << 1];
}

FontLibrary::FontLibrary() : FontLibrary(std::string()) {}

FontLibrary::FontLibrary(std::string folder_) : folder(std::move(folder_)) {
    // TTF_Init is reference counted, so several libraries (tests, a restart) can coexist.
    if (TTF_Init() == 0) {
        // TTF_Quit must match a successful TTF_Init, so the destructor checks this flag.
        initialised = true;
    } else {
        Engine::Log::Error(std::string("Font engine failed to start: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    fonts.clear();  // before SDL_ttf goes
    if (initialised) TTF_Quit();
}

TTF_Font* FontLibrary::Get(bool bold, int pixelSize, bool italic) {
    // Clamped before the key is made, so sizes 0 and 1 share one font and 5000 is kept as 1000.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto key = std::make_pair(int(bold) | int(italic) << 1, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.get();
    TTF_Font* font = nullptr;
    if (initialised) {
        std::string file = FontFile(key.first);
        font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font && folder.empty()) {
            // The system's pick would not open: the DejaVu file, as without fontconfig.
            std::string fallback = std::string(kDefaultFolder) + "/" + kDejaVuFiles[key.first];
            // If the system's pick was already this file, a second attempt would fail the same
            // way.
            if (fallback != file) {
                font = TTF_OpenFont(fallback.c_str(), pixelSize);
                if (font) file = fallback;
            }
        }
        // One flag for the whole library: after the first failure, other missing styles and sizes
        // stay quiet.
        if (!font && !reportedMissing) {
            reportedMissing = true;
            Engine::Log::Error("Cannot open font " + file + ": " + TTF_GetError());
        }
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    // A null is stored too, so a font that failed to open is not tried again on every call.
    fonts[key].reset(font);
    return font;
}

std::string FontLibrary::FontFile(int style) const {
    if (folder.empty()) return SystemFontFile(style & 1, style & 2);
    return folder + "/" + kDejaVuFiles[style];
}

}  // namespace Engine::Render
