#pragma once
// The mod catalogue, read-only after loading: entry k of `data` is the mod with id k.
// Loaded from a JSON file ({"data": [{"fileName", "title", "picture", "paragraphs"}],
// "subMods": [...]}). An entry that cannot be offered (a file name that is not a plain
// prefix_name.ext name, or a file missing from the add-on folder) keeps its place, so the other
// ids stay as they are, but is reported and marked as not offered.
#include <string>
#include <vector>

#include "catalogue/ModDescription.h"

namespace simdjson {
struct padded_string;
}

struct ModDescriptionsSO {
    std::vector<ModDescription> data;
    std::vector<ModDescription> subMods;
    std::vector<bool> offered;  // per entry of `data`

    // Throw std::out_of_range for an id outside the list.
    const ModDescription& GetByID(int id) const;
    const ModDescription& GetSubModByID(int id) const;

    bool IsOffered(int id) const {
        return id >= 0 && id < static_cast<int>(offered.size()) && offered[id];
    }

    // Reads `file`; add-on files are looked for under `addonsFolder`. Problems are logged at the
    // error level, naming the entry and the reason; a file that cannot be read gives an empty
    // catalogue.
    static ModDescriptionsSO Load(const std::string& file, const std::string& addonsFolder);
    // The same from the file's text; `file` names it in messages.
    static ModDescriptionsSO Parse(const std::string& text, const std::string& file,
                                   const std::string& addonsFolder);
    // Why a file name cannot be offered ("" when it can).
    static std::string CheckFileName(const std::string& fileName);

private:
    static ModDescriptionsSO Read(const simdjson::padded_string& text, const std::string& file,
                                  const std::string& addonsFolder);
};
