#pragma once
// Localisation over tab-separated string tables: a header "key en es ...", one column per
// locale, a first row "_name" with each locale's own name, "\n" and "\t" escapes in cells.
//
// A missing entry falls back to the English one, else to the key itself, and is logged once
// (warning) per key and locale. A malformed table (no header, a row with the wrong number of
// cells) is reported with file and line; the rows that are fine still load.
// Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ILocalization.h"

namespace Platform::Desktop {

class TableLocalization : public ILocalization {
public:
    static constexpr const char* DefaultTable = "Translations";

    TableLocalization();
    // Loads `file` as the table `tableName`; the initial locale follows the system language.
    TableLocalization(const std::filesystem::path& file, std::string tableName = DefaultTable);

    // Adds (or replaces) a table from a file / from text; `source` names it in error messages.
    void LoadTable(const std::string& tableName, const std::filesystem::path& file);
    void LoadTableText(const std::string& tableName, const std::string& text,
                       const std::string& source);

    const std::vector<const Locale*>& AvailableLocales() override { return localeList; }
    const Locale* SelectedLocale() override { return selected; }
    void SetSelectedLocale(const Locale* locale) override;
    const Locale* GetLocale(const std::string& code) override;
    std::string GetLocalizedString(const std::string& table, const std::string& key) override;

    // The available locale matching the system language: the first entry of LANGUAGE we have,
    // else the first set of LC_ALL, LC_MESSAGES, LANG; a region we lack falls back to the
    // language ("de_AT" -> "de") or to another region of it ("pt_PT" -> "pt-BR"). Else English,
    // else the first one.
    const Locale* SystemLocale();
    // "pt_BR.UTF-8" -> "pt-BR", "de_DE@euro" -> "de-DE", "C" -> "".
    static std::string LocaleCodeFromPosix(const std::string& value);

private:
    struct Table {
        std::vector<std::string> columns;  // locale code per column
        std::unordered_map<std::string, std::vector<std::string>> rows;
    };
    const Locale* AddLocale(const std::string& code);
    const Locale* MatchCode(const std::string& code);

    std::vector<std::unique_ptr<Locale>> locales;
    std::vector<const Locale*> localeList;
    std::map<std::string, Table> tables;
    const Locale* selected = nullptr;
    std::set<std::string> reportedMissing;
};

}  // namespace Platform::Desktop
