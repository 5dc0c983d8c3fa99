#pragma once
// Localised strings from string tables, one column per locale.
// Locales are owned by the service and live as long as it does; compare them by pointer.
// Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

    // Strings that live outside the tables (a remote catalogue's texts): keys starting with
    // `prefix` are asked of `resolve`, with the selected locale's code, before any table. One
    // resolver per prefix; an empty function removes it.
    using Resolver =
        std::function<std::optional<std::string>(std::string_view key, std::string_view locale)>;
    void SetResolver(const std::string& prefix, Resolver resolve) {
        for (auto it = resolvers.begin(); it != resolvers.end(); ++it)
            if (it->first == prefix) {
                resolvers.erase(it);
                break;
            }
        if (resolve) resolvers.emplace_back(prefix, std::move(resolve));
    }

protected:
    std::optional<std::string> Resolve(std::string_view key, std::string_view locale) const {
        for (const auto& [prefix, resolve] : resolvers)
            if (key.substr(0, prefix.size()) == prefix) return resolve(key, locale);
        return std::nullopt;
    }

private:
    std::vector<std::pair<std::string, Resolver>> resolvers;
};

}  // namespace Platform
