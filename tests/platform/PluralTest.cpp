// Count texts in every language of the table: the plural category of a number, and the text the
// table gives for it.
#include <gtest/gtest.h>

#include <string>

#include "platform/Plural.h"
#include "platform/desktop/TableLocalization.h"

namespace {

TEST(Plural, CategoriesFollowEachLanguagesRules) {
    struct Case {
        const char* locale;
        long n;
        const char* want;
    } cases[] = {
        {"en", 0, "other"},  {"en", 1, "one"},      {"en", 2, "other"}, {"en", 11, "other"},
        {"de", 1, "one"},    {"de", 5, "other"},    {"es", 1, "one"},   {"es", 0, "other"},
        {"fr", 0, "one"},    {"fr", 1, "one"},      {"fr", 2, "other"}, {"pt-BR", 0, "one"},
        {"pt-BR", 1, "one"}, {"pt-BR", 2, "other"}, {"ru", 1, "one"},   {"ru", 21, "one"},
        {"ru", 101, "one"},  {"ru", 11, "many"},    {"ru", 2, "few"},   {"ru", 4, "few"},
        {"ru", 22, "few"},   {"ru", 12, "many"},    {"ru", 14, "many"}, {"ru", 5, "many"},
        {"ru", 0, "many"},   {"ru", 111, "many"},   {"ru", -1, "one"},  {"xx", 1, "one"},
        {"xx", 3, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.n));
        EXPECT_STREQ(Platform::PluralCategory(c.locale, c.n), c.want);
    }
}

TEST(Plural, TheTableHasEveryFormOfTheCountdown) {
    Platform::Desktop::TableLocalization table(std::string(VANTOR_ASSETS) + "/translations.tsv");
    struct Case {
        const char* locale;
        long n;
        const char* want;
    } cases[] = {
        {"en", 1, "1 second left"},         {"en", 5, "5 seconds left"},
        {"ru", 1, "осталась 1 секунда"},    {"ru", 3, "осталось 3 секунды"},
        {"ru", 5, "осталось 5 секунд"},     {"ru", 21, "осталась 21 секунда"},
        {"fr", 1, "1 seconde restante"},    {"fr", 2, "2 secondes restantes"},
        {"de", 1, "noch 1 Sekunde"},        {"es", 2, "2 segundos restantes"},
        {"pt-BR", 1, "1 segundo restante"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.n));
        table.SetSelectedLocale(table.GetLocale(c.locale));
        EXPECT_EQ(Platform::CountText(table, "Translations", "ad_seconds_left", c.n), c.want);
    }
}

}  // namespace
