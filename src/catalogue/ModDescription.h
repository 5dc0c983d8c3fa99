#pragma once
// One catalogue entry: the add-on file packed with the app, and the texts and picture the scene
// shows for it.
#include <string>
#include <vector>

struct ModDescription {
    std::string fileName;  // "prefix_name.ext", as it lies in <packaged files>/addons/
    std::string title;     // translation keys and a sprite path, for the scene
    std::string picture;
    std::vector<std::string> paragraphs;

    std::string GetFileName() const { return fileName; }
    // The text after the first "_", with a space before its last ".": "12_Castle.addon" ->
    // "Castle .addon". Throws std::out_of_range for names not of the prefix_name.ext form
    // (no "_", "_" first, shorter than two characters, no "." after the "_").
    std::string GetSaveName() const;
};
