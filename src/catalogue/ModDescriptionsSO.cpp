#include "catalogue/ModDescriptionsSO.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

const ModDescription& At(const std::vector<ModDescription>& list, int id, const char* what) {
    if (id < 0 || id >= static_cast<int>(list.size()))
        throw std::out_of_range(std::string(what) + ": no entry " + std::to_string(id) + " (of " +
                                std::to_string(list.size()) + ")");
    return list[static_cast<size_t>(id)];
}

std::string StringOr(const nlohmann::json& entry, const char* key, std::string& problem) {
    auto it = entry.find(key);
    if (it == entry.end()) return {};
    if (!it->is_string()) {
        problem = std::string("\"") + key + "\" is not a string";
        return {};
    }
    return it->get<std::string>();
}

ModDescription ReadEntry(const nlohmann::json& entry, std::string& problem) {
    ModDescription md;
    if (!entry.is_object()) {
        problem = "the entry is not an object";
        return md;
    }
    if (!entry.contains("fileName")) problem = "no \"fileName\"";
    md.fileName = StringOr(entry, "fileName", problem);
    md.title = StringOr(entry, "title", problem);
    md.picture = StringOr(entry, "picture", problem);
    if (auto it = entry.find("paragraphs"); it != entry.end()) {
        if (!it->is_array()) {
            problem = "\"paragraphs\" is not a list";
        } else {
            for (const auto& p : *it) {
                if (p.is_string())
                    md.paragraphs.push_back(p.get<std::string>());
                else
                    problem = "\"paragraphs\" holds a value that is not a string";
            }
        }
    }
    return md;
}

// The add-on files present, read once: one folder listing instead of a look-up per entry.
std::unordered_set<std::string> FilesIn(const std::string& folder) {
    std::unordered_set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (std::error_code e; it->is_regular_file(e)) names.insert(it->path().filename().string());
    return names;
}

std::vector<ModDescription> ReadList(const nlohmann::json& root, const char* key,
                                     const std::string& file, const std::string& addonsFolder,
                                     std::vector<bool>* offered) {
    std::vector<ModDescription> list;
    auto it = root.find(key);
    if (it == root.end()) return list;
    if (!it->is_array()) {
        Engine::Log::Error("Catalogue " + file + ": \"" + key + "\" is not a list");
        return list;
    }
    const std::unordered_set<std::string> present = FilesIn(addonsFolder);
    list.reserve(it->size());
    for (size_t k = 0; k < it->size(); ++k) {
        std::string problem;
        ModDescription md = ReadEntry((*it)[k], problem);
        if (problem.empty()) problem = ModDescriptionsSO::CheckFileName(md.fileName);
        if (problem.empty() && !present.count(md.fileName))
            problem = "the file is missing from " + addonsFolder;
        if (!problem.empty())
            Engine::Log::Error("Catalogue " + file + ": " + key + "[" + std::to_string(k) + "] \"" +
                               md.fileName + "\" is not offered: " + problem);
        if (offered) offered->push_back(problem.empty());
        list.push_back(std::move(md));
    }
    return list;
}

}  // namespace

const ModDescription& ModDescriptionsSO::GetByID(int id) const {
    return At(data, id, "ModDescriptionsSO::GetByID");
}

const ModDescription& ModDescriptionsSO::GetSubModByID(int id) const {
    return At(subMods, id, "ModDescriptionsSO::GetSubModByID");
}

std::string ModDescriptionsSO::CheckFileName(const std::string& name) {
    if (name.empty()) return "the file name is empty";
    if (name == "." || name == ".." || name.find("..") != std::string::npos)
        return "the file name contains \"..\"";
    for (char c : name) {
        if (c == '/' || c == '\\') return "the file name contains a path separator";
        if (static_cast<unsigned char>(c) < 0x20)
            return "the file name contains a control character";
    }
    size_t underscore = name.find('_');
    size_t dot = name.rfind('.');
    if (underscore == std::string::npos || underscore == 0 || dot == std::string::npos ||
        dot < underscore + 2 || dot + 1 == name.size())
        return "the file name is not of the form prefix_name.ext";
    return {};
}

ModDescriptionsSO ModDescriptionsSO::Load(const std::string& file,
                                          const std::string& addonsFolder) {
    ModDescriptionsSO so;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Engine::Log::Error("Catalogue " + file + ": cannot be read");
        return so;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file, addonsFolder);
}

ModDescriptionsSO ModDescriptionsSO::Parse(const std::string& text, const std::string& file,
                                           const std::string& addonsFolder) {
    ModDescriptionsSO so;
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Engine::Log::Error("Catalogue " + file + ": not a JSON object");
        return so;
    }
    so.data = ReadList(root, "data", file, addonsFolder, &so.offered);
    so.subMods = ReadList(root, "subMods", file, addonsFolder, nullptr);
    return so;
}
