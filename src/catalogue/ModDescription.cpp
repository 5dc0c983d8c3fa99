#include "catalogue/ModDescription.h"

#include <stdexcept>

std::string ModDescription::GetSaveName() const {
    // Step by step as the save name was always built: drop two characters, then i - 1 more,
    // i being the position of the first "_" in the full name.
    std::string a = fileName.substr(2);  // out_of_range below two characters
    size_t i = fileName.find('_');
    if (i == std::string::npos || i == 0)
        throw std::out_of_range(
            "ModDescription::GetSaveName: no \"_\" after the first character in \"" + fileName +
            "\"");
    std::string b = a.substr(i - 1);
    size_t j = b.rfind('.');
    if (j == std::string::npos)
        throw std::out_of_range(
            "ModDescription::GetSaveName: no \".\" after the first \"_\" in \"" + fileName + "\"");
    b.insert(j, " ");
    return b;
}
