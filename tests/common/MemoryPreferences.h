#pragma once
// The preferences fake every test program uses: typed like the preference file (a number is not
// a text and back), kept in memory, counting saves.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/IPreferences.h"

namespace TestSupport {

class MemoryPreferences : public Platform::IPreferences {
public:
    bool HasKey(const std::string& key) override { return floats.count(key) || strings.count(key); }
    float GetFloat(const std::string& key, float def) override {
        auto it = floats.find(key);
        return it == floats.end() ? def : it->second;
    }
    std::string GetString(const std::string& key, std::string def) override {
        auto it = strings.find(key);
        return it == strings.end() ? def : it->second;
    }
    // A key holds one type, as in the file: setting it as the other type replaces it.
    void SetFloat(const std::string& key, float value) override {
        strings.erase(key);
        floats[key] = value;
    }
    void SetString(const std::string& key, std::string value) override {
        floats.erase(key);
        strings[key] = std::move(value);
    }
    void Save() override { ++saves; }
    nlohmann::json Snapshot() const override {
        nlohmann::json all = nlohmann::json::object();
        for (const auto& [key, value] : floats) all[key] = value;
        for (const auto& [key, value] : strings) all[key] = value;
        return all;
    }

    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    int saves = 0;
};

}  // namespace TestSupport
