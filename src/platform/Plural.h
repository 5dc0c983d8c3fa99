#pragma once
// Count texts that read right in every language: the plural category a whole number takes in a
// locale (the common plural rules for the app's languages), and the table entry for it. A
// counted text is a group of entries KEY_one, KEY_few, KEY_many and KEY_other, each with {n}
// where the number goes; a language without a category repeats another form there.
#include <string>
#include <string_view>

namespace Platform {

class ILocalization;

// "one", "few", "many" or "other".
const char* PluralCategory(std::string_view localeCode, long n);

// The entry of `baseKey`'s group for `n` in the selected locale, with {n} replaced.
std::string CountText(ILocalization& localization, const std::string& table,
                      const std::string& baseKey, long n);

}  // namespace Platform
