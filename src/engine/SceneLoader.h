#pragma once
// JSON scenes: templates with "${param}" placeholders, "include" of other files, references by
// path resolved after every object exists. Bad input throws SceneLoadError, never crashes.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Templates stay with the scene that loaded them, so content can be made from them later (one
// list entry per catalogue entry). Makes one object from the template `name` with "${param}"
// replaced from `params`, under `parent` at sibling `index` (-1 = last), bound, injected and
// started like loaded objects. Throws SceneLoadError (nothing made) for an unknown template, a
// missing parameter or a bad result.
bool HasTemplate(Scene& scene, std::string_view name);
GameObject* InstantiateTemplate(Scene& scene, std::string_view name,
                                const std::map<std::string, std::string>& params,
                                GameObject* parent = nullptr, int index = -1);

}  // namespace Engine
