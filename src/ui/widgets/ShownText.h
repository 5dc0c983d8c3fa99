#pragma once
// Small pieces of text built from the player's own data, the same in every language.
#include <cstdint>
#include <string>

namespace Vantor::UI {

// The day of `seconds` (since 1970) in the player's time zone, "YYYY-MM-DD"; "" when unknown.
std::string DayText(int64_t seconds);

// A folder as the player knows it: the home folder written "~".
std::string FolderText(const std::string& folder);

// `text` with every "{name}" replaced by `value`.
std::string WithValue(std::string text, const std::string& name, const std::string& value);

// A name from a file shown as text, never as markup.
std::string PlainText(std::string s);

}  // namespace Vantor::UI
