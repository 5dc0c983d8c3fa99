#pragma once
// JSON scenes: templates with "${param}" placeholders, "include" of other files, references by
// path resolved after every object exists. Bad input throws SceneLoadError, never crashes.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/Scene.h"

namespace Engine {

// Message: "<file>: <json path>: expected ..."
struct SceneLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Loads the file's objects under `parent` (or as roots). When the scene has started, the new
// objects are injected and get their hooks once all of them are bound.
void LoadScene(Scene& scene, const std::filesystem::path& file, GameObject* parent = nullptr);
// Same from text; `fileName` is used for messages and relative includes.
void LoadSceneFromString(Scene& scene, const std::string& text,
                         const std::filesystem::path& fileName, GameObject* parent = nullptr);

}  // namespace Engine
