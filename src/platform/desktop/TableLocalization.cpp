#include "platform/desktop/TableLocalization.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace Platform::Desktop {

namespace {
const std::vector<std::string> defaultColumns{"en", "es", "pt-BR", "ru", "de", "fr"};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        cells.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cells;
}

std::string Unescape(const std::string& cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size()) {
            char c = cell[i + 1];
            if (c == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (c == 't') {
                out += '\t';
                ++i;
                continue;
            }
            if (c == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += cell[i];
    }
    return out;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

TableLocalization::TableLocalization() = default;

TableLocalization::TableLocalization(const fs::path& file, std::string tableName) {
    LoadTable(tableName, file);
    selected = SystemLocale();
}

void TableLocalization::LoadTable(const std::string& tableName, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Engine::Log::Error("Cannot read the string table " + file.string());
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    LoadTableText(tableName, text.str(), file.string());
}

void TableLocalization::LoadTableText(const std::string& tableName, const std::string& text,
                                      const std::string& source) {
    Table table;
    std::stringstream lines(text);
    std::string line;
    int lineNo = 0;
    bool haveHeader = false;
    while (std::getline(lines, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (line.empty()) continue;
        auto cells = SplitTabs(line);
        if (!haveHeader) {
            haveHeader = true;
            if (cells[0] == "key" && cells.size() > 1) {
                table.columns.assign(cells.begin() + 1, cells.end());
                continue;
            }
            Engine::Log::Error(source + ":" + std::to_string(lineNo) +
                               ": expected the header \"key<TAB>en<TAB>...\"; assuming the "
                               "columns key en es pt-BR ru de fr");
            table.columns = defaultColumns;
        }
        if (cells.size() != table.columns.size() + 1) {
            Engine::Log::Error(source + ":" + std::to_string(lineNo) + ": expected " +
                               std::to_string(table.columns.size() + 1) + " cells, found " +
                               std::to_string(cells.size()) + "; row skipped");
            continue;
        }
        std::vector<std::string> values;
        for (size_t i = 1; i < cells.size(); ++i) values.push_back(Unescape(cells[i]));
        table.rows[cells[0]] = std::move(values);
    }
    if (!haveHeader) Engine::Log::Error(source + ": the string table is empty");

    // Locales in column order; the "_name" row gives each one its own name.
    auto names = table.rows.find("_name");
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const Locale* locale = AddLocale(table.columns[i]);
        if (names != table.rows.end() && !names->second[i].empty())
            const_cast<Locale*>(locale)->name = names->second[i];
    }
    tables[tableName] = std::move(table);
}

const ILocalization::Locale* TableLocalization::AddLocale(const std::string& code) {
    for (const auto& l : locales)
        if (l->code == code) return l.get();
    locales.push_back(std::make_unique<Locale>(Locale{code, code}));
    localeList.push_back(locales.back().get());
    return locales.back().get();
}

void TableLocalization::SetSelectedLocale(const Locale* locale) {
    selected = locale;
    onLocaleChanged.Invoke();
}

const ILocalization::Locale* TableLocalization::GetLocale(const std::string& code) {
    for (const Locale* l : localeList)
        if (l->code == code) return l;
    return nullptr;
}

std::string TableLocalization::GetLocalizedString(const std::string& tableName,
                                                  const std::string& key) {
    if (auto resolved = Resolve(key, selected ? std::string_view(selected->code) : "en"))
        return *resolved;
    auto t = tables.find(tableName);
    if (t == tables.end()) {
        if (reportedMissing.insert(tableName + "\n").second)
            Engine::Log::Warning("No string table named \"" + tableName + "\"");
        return key;
    }
    const Table& table = t->second;
    auto row = table.rows.find(key);
    auto cell = [&](const std::string& code) -> const std::string* {
        if (row == table.rows.end()) return nullptr;
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i] == code) return row->second[i].empty() ? nullptr : &row->second[i];
        return nullptr;
    };
    std::string code = selected ? selected->code : "";
    if (const std::string* s = selected ? cell(code) : nullptr) return *s;
    const std::string* english = cell("en");
    if (reportedMissing.insert(tableName + "\n" + key + "\n" + code).second) {
        Engine::Log::Warning("Missing string \"" + key + "\" in table \"" + tableName +
                             "\" for locale \"" + (code.empty() ? "none" : code) + "\"; showing " +
                             (english ? "the English entry" : "the key"));
    }
    return english ? *english : key;
}

std::string TableLocalization::LocaleCodeFromPosix(const std::string& value) {
    std::string v = value.substr(0, value.find_first_of(".@"));
    if (v.empty() || v == "C" || v == "POSIX") return "";
    std::replace(v.begin(), v.end(), '_', '-');
    return v;
}

const ILocalization::Locale* TableLocalization::MatchCode(const std::string& code) {
    if (code.empty()) return nullptr;
    std::string wanted = Lower(code);
    std::string language = wanted.substr(0, wanted.find('-'));
    for (const Locale* l : localeList)
        if (Lower(l->code) == wanted) return l;
    for (const Locale* l : localeList)
        if (Lower(l->code) == language) return l;
    for (const Locale* l : localeList)
        if (Lower(l->code).rfind(language + "-", 0) == 0) return l;
    return nullptr;
}

const ILocalization::Locale* TableLocalization::SystemLocale() {
    // LANGUAGE is a list of preferences ("fr:de"): the first one we have wins, each with its
    // region fallback before the next is tried.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::stringstream entries(list);
        std::string entry;
        while (std::getline(entries, entry, ':'))
            if (const Locale* l = MatchCode(LocaleCodeFromPosix(entry))) return l;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        // The first variable that is set decides, as for the C library.
        if (const Locale* l = MatchCode(LocaleCodeFromPosix(value))) return l;
        break;
    }
    if (const Locale* en = GetLocale("en")) return en;
    return localeList.empty() ? nullptr : localeList.front();
}

}  // namespace Platform::Desktop
