#pragma once
// Localised strings from string tables, one column per locale.
// Locales are owned by the service and live as long as it does; compare them by pointer.
// Main thread only.
#include <string>
#include <vector>

#include "engine/Event.h"

namespace Platform {

class ILocalization {
public:
    struct Locale {
        std::string code;  // "en", "pt-BR"
        std::string name;  // the locale's own name: "English", "Português (Brasil)"
    };

    virtual ~ILocalization() = default;

    // In the table's column order.
    virtual const std::vector<const Locale*>& AvailableLocales() = 0;
    virtual const Locale* SelectedLocale() = 0;
    // Null allowed: strings then come from the fallback. Raises onLocaleChanged every time.
    virtual void SetSelectedLocale(const Locale* locale) = 0;
    // Null when no available locale has that code.
    virtual const Locale* GetLocale(const std::string& code) = 0;
    // The entry for the selected locale; else the English entry; else the key itself.
    virtual std::string GetLocalizedString(const std::string& table, const std::string& key) = 0;

    Engine::Event<> onLocaleChanged;
};

}  // namespace Platform
