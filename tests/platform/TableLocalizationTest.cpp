#include "platform/desktop/TableLocalization.h"

#include <gtest/gtest.h>

#include "common/TestSupport.h"

using Platform::Desktop::TableLocalization;
using namespace TestSupport;

namespace {
const char* table =
    "key\ten\tes\tpt-BR\tru\tde\tfr\n"
    "_name\tEnglish\tEspañol\tPortuguês (Brasil)\tРусский\tDeutsch\tFrançais\n"
    "file_saved\tFile saved\tArchivo guardado\tArquivo salvo\tФайл сохранён\tDatei "
    "gespeichert\tFichier enregistré\n"
    "two_lines\tOne\\nTwo\tUno\\nDos\t\t\t\t\n"
    "only_de\t\t\t\t\tNur Deutsch\t\n";

struct Fixture {
    Fixture() { loc.LoadTableText("Translations", table, "translations.tsv"); }
    TableLocalization loc;
};
}  // namespace

TEST(TableLocalization, LocalesInColumnOrderWithTheirOwnNames) {
    Fixture f;
    std::vector<std::string> codes, names;
    for (auto* l : f.loc.AvailableLocales()) {
        codes.push_back(l->code);
        names.push_back(l->name);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "es", "pt-BR", "ru", "de", "fr"}));
    EXPECT_EQ(names[2], "Português (Brasil)");
    EXPECT_EQ(f.loc.GetLocale("ru"), f.loc.AvailableLocales()[3]);
    EXPECT_EQ(f.loc.GetLocale("xx"), nullptr);
}

TEST(TableLocalization, FallsBackToEnglishThenTheKeyAndLogsEachMissingKeyOnce) {
    Fixture f;
    int changes = 0;
    f.loc.onLocaleChanged.AddListener([&] { ++changes; });
    f.loc.SetSelectedLocale(f.loc.GetLocale("de"));
    f.loc.SetSelectedLocale(f.loc.GetLocale("de"));
    EXPECT_EQ(changes, 2);

    LogCapture log;
    EXPECT_EQ(f.loc.GetLocalizedString("Translations", "file_saved"), "Datei gespeichert");
    EXPECT_EQ(f.loc.GetLocalizedString("Translations", "two_lines"), "One\nTwo");
    EXPECT_EQ(f.loc.GetLocalizedString("Translations", "two_lines"), "One\nTwo");
    EXPECT_EQ(f.loc.GetLocalizedString("Translations", "nowhere"), "nowhere");
    EXPECT_EQ(f.loc.GetLocalizedString("Translations", "nowhere"), "nowhere");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "two_lines"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "nowhere"), 1);

    f.loc.SetSelectedLocale(f.loc.GetLocale("es"));
    EXPECT_EQ(f.loc.GetLocalizedString("Translations", "two_lines"), "Uno\nDos");
    // No English entry either: the key itself.
    EXPECT_EQ(f.loc.GetLocalizedString("Translations", "only_de"), "only_de");
    f.loc.SetSelectedLocale(nullptr);
    EXPECT_EQ(f.loc.GetLocalizedString("Translations", "file_saved"), "File saved");
}

TEST(TableLocalization, MalformedRowsAreReportedWithFileAndLineAndTheRestLoads) {
    TableLocalization loc;
    LogCapture log;
    loc.LoadTableText("Translations",
                      "key\ten\tde\n"
                      "a\tA\tA-de\n"
                      "broken\tonly one\n"
                      "b\tB\tB-de\n",
                      "t.tsv");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "t.tsv:3"), 1);
    loc.SetSelectedLocale(loc.GetLocale("de"));
    EXPECT_EQ(loc.GetLocalizedString("Translations", "a"), "A-de");
    EXPECT_EQ(loc.GetLocalizedString("Translations", "b"), "B-de");
    EXPECT_EQ(loc.GetLocalizedString("Translations", "broken"), "broken");

    TableLocalization headless;
    headless.LoadTableText("Translations", "hello\tHello\tHola\tOlá\tПривет\tHallo\tBonjour\n",
                           "h.tsv");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "h.tsv:1"), 1);
    headless.SetSelectedLocale(headless.GetLocale("fr"));
    EXPECT_EQ(headless.GetLocalizedString("Translations", "hello"), "Bonjour");
}

TEST(TableLocalization, InitialLocaleFollowsTheSystemLanguage) {
    TempDir dir;
    WriteFile(dir / "translations.tsv", table);
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{
             {nullptr, nullptr, nullptr, "pt_BR.UTF-8", "pt-BR"},
             {nullptr, nullptr, nullptr, "de_DE", "de"},
             {nullptr, nullptr, nullptr, "de_AT.UTF-8", "de"},
             {nullptr, nullptr, "ru_RU.UTF-8", "de_DE.UTF-8", "ru"},
             {nullptr, "fr_CA.UTF-8", "ru_RU", "de_DE", "fr"},
             {nullptr, nullptr, nullptr, "pt_PT.UTF-8", "pt-BR"},
             {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "en"},
             {nullptr, nullptr, nullptr, "C", "en"},
             {nullptr, nullptr, nullptr, nullptr, "en"},
             // LANGUAGE comes first, in its own order; entries we lack are passed over.
             {"fr:de", "ru_RU.UTF-8", nullptr, "es_ES.UTF-8", "fr"},
             {"ja:de_CH:fr", nullptr, nullptr, "es_ES.UTF-8", "de"},
             {"pt_PT", nullptr, nullptr, "de_DE", "pt-BR"},
             {"ja:ko", nullptr, nullptr, "es_ES.UTF-8", "es"},
             {"", nullptr, nullptr, "ru_RU", "ru"},
         }) {
        EnvOverride env;
        env.Set("LANGUAGE", c.language ? std::optional<std::string>(c.language) : std::nullopt);
        env.Set("LC_ALL", c.lcAll ? std::optional<std::string>(c.lcAll) : std::nullopt);
        env.Set("LC_MESSAGES",
                c.lcMessages ? std::optional<std::string>(c.lcMessages) : std::nullopt);
        env.Set("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
        TableLocalization loc(dir / "translations.tsv");
        ASSERT_NE(loc.SelectedLocale(), nullptr);
        EXPECT_EQ(loc.SelectedLocale()->code, c.expected) << (c.lang ? c.lang : "(unset)");
    }
}
