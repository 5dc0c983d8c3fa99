#pragma once
// Keeps the Text on the same object showing the translation of `key` (table "Translations"),
// from the moment it becomes active and on every later change of the language.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Platform {
class ILocalization;
}

class LocalizedText : public Engine::Component {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Injector& in) override;
    void OnEnable() override;
    void OnDisable() override;

    void SetKey(std::string value);
    const std::string& Key() const { return key; }
    // Sets the text from the current language.
    void Refresh();

    std::string key;
    std::string table = "Translations";

private:
    Platform::ILocalization* localization = nullptr;
    Engine::ScopedConnection localeChanged;  // while enabled
};
