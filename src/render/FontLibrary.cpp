#include "render/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/Log.h"

namespace Engine::Render {

FontLibrary::FontLibrary(std::string folder_) : folder(std::move(folder_)) {
    // TTF_Init is reference counted, so several libraries (tests, a restart) can coexist.
    if (TTF_Init() == 0) {
        initialised = true;
    } else {
        Engine::Log::Error(std::string("Font engine failed to start: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    if (initialised) TTF_Quit();
}

TTF_Font* FontLibrary::Get(bool bold, int pixelSize, bool italic) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto key = std::make_pair(int(bold) | int(italic) << 1, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (initialised) {
        static const char* const files[4] = {"/DejaVuSans.ttf", "/DejaVuSans-Bold.ttf",
                                             "/DejaVuSans-Oblique.ttf",
                                             "/DejaVuSans-BoldOblique.ttf"};
        std::string file = folder + files[key.first];
        font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font && !reportedMissing) {
            reportedMissing = true;
            Engine::Log::Error("Cannot open font " + file + ": " + TTF_GetError());
        }
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts[key] = font;
    return font;
}

}  // namespace Engine::Render
