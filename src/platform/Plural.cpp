#include "platform/Plural.h"

#include "platform/ILocalization.h"

namespace Platform {

const char* PluralCategory(std::string_view code, long n) {
    long abs = n < 0 ? -n : n;
    std::string_view language = code.substr(0, code.find_first_of("-_"));
    if (language == "ru" || language == "uk") {
        long d = abs % 10, h = abs % 100;
        if (d == 1 && h != 11) return "one";
        if (d >= 2 && d <= 4 && (h < 12 || h > 14)) return "few";
        return "many";
    }
    // French and Brazilian Portuguese count 0 as singular too.
    if (language == "fr" || code == "pt-BR" || code == "pt_BR") return abs <= 1 ? "one" : "other";
    return abs == 1 ? "one" : "other";
}

std::string CountText(ILocalization& localization, const std::string& table,
                      const std::string& baseKey, long n) {
    const ILocalization::Locale* locale = localization.SelectedLocale();
    std::string key = baseKey + "_" + PluralCategory(locale ? locale->code : "en", n);
    std::string text = localization.GetLocalizedString(table, key);
    std::string number = std::to_string(n);
    for (size_t at = text.find("{n}"); at != std::string::npos; at = text.find("{n}", at)) {
        text.replace(at, 3, number);
        at += number.size();
    }
    return text;
}

}  // namespace Platform
