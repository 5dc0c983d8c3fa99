#include "main/WindowState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop/FileOps.h"

namespace Vantor::Host {

WindowSize FitWindow(int areaWidth, int areaHeight, int chromeHeight) {
    int h = std::max(kMinWindowHeight, areaHeight - std::max(0, chromeHeight));
    int w = int(std::lround(h * 1080.0 / 1920.0));
    if (w > areaWidth) {
        w = std::max(kMinWindowWidth, areaWidth);
        h = int(std::lround(w * 1920.0 / 1080.0));
    }
    return {std::max(kMinWindowWidth, w), std::max(kMinWindowHeight, h)};
}

std::optional<WindowSize> LoadWindowSize(const std::string& file, int areaWidth, int areaHeight) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object() || !j.contains("width") || !j.contains("height") ||
        !j["width"].is_number_integer() || !j["height"].is_number_integer())
        return std::nullopt;
    WindowSize s{j["width"].get<int>(), j["height"].get<int>()};
    if (s.width < kMinWindowWidth || s.height < kMinWindowHeight || s.width > areaWidth ||
        s.height > areaHeight)
        return std::nullopt;
    return s;
}

WindowSize ScaledWindow(WindowSize asked, int areaWidth, int areaHeight, int chromeHeight) {
    if (asked.width <= areaWidth && asked.height <= areaHeight) return asked;
    return FitWindow(areaWidth, areaHeight, chromeHeight);
}

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

bool SaveWindowSize(const std::string& file, WindowSize size, std::string* error) {
    nlohmann::json j = {{"width", size.width}, {"height", size.height}};
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    return Platform::Desktop::WriteFileAtomic(file, j.dump() + "\n", false, error);
}

}  // namespace Vantor::Host
