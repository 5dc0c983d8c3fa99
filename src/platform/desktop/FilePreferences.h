#pragma once
// The preference store as one JSON file ("prefs.json") in the data folder.
//
// Every save replaces the file atomically (temporary file, fsync, rename, fsync of the folder),
// so after a crash at any moment the file holds either the previous or the new content.
// A file that does not parse is moved aside as "prefs.json.damaged-YYYYMMDD-HHMMSS" and reported
// at the error level; the store then starts empty. A Set that changes a value marks the store
// dirty; Save, Flush (called by the host at the end of a frame) and the destructor write only
// unsaved changes, so a start that changes nothing never touches the file.
// Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/IPreferences.h"

namespace Platform::Desktop {

class FilePreferences : public IPreferences {
public:
    static constexpr const char* FileName = "prefs.json";

    explicit FilePreferences(std::filesystem::path dataDir);
    ~FilePreferences() override;

    bool HasKey(const std::string& key) override;
    float GetFloat(const std::string& key, float def = 0) override;
    std::string GetString(const std::string& key, std::string def = "") override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, std::string value) override;
    void Save() override;
    nlohmann::json Snapshot() const override;

    // Deeper files are refused as damaged: nothing we store nests, and writing such a value back
    // would recurse that deep.
    static constexpr size_t MaxDepth = 64;
    // Deepest bracket nesting of a JSON text, strings skipped.
    static size_t NestingDepth(std::string_view text);

    bool IsDirty() const { return dirty; }
    void Flush();  // saves when there are unsaved changes
    const std::filesystem::path& FilePath() const { return file; }

private:
    void Load();
    void Assign(const std::string& key, nlohmann::json value);

    std::filesystem::path file;
    nlohmann::json values = nlohmann::json::object();
    bool dirty = false;
    std::string lastSaveError;
};

}  // namespace Platform::Desktop
