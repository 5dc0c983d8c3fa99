#pragma once
// The device key-value store: float and string values by key.
// Set marks the store dirty; the store persists itself at Save, at the end of a frame with unsaved
// changes (the host flushes) and at shutdown, so a value set without Save is not lost.
// Main thread only.
#include <string>

#include <nlohmann/json.hpp>

namespace Platform {

class IPreferences {
public:
    virtual ~IPreferences() = default;

    virtual bool HasKey(const std::string& key) = 0;
    virtual float GetFloat(const std::string& key, float def = 0) = 0;
    virtual std::string GetString(const std::string& key, std::string def = "") = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, std::string value) = 0;
    virtual void Save() = 0;

    // The whole content as {key: value} (numbers for floats), for state dumps.
    virtual nlohmann::json Snapshot() const = 0;
};

}  // namespace Platform
