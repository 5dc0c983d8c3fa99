#include "ui/widgets/ShownText.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace Vantor::UI {

std::string DayText(int64_t seconds) {
    if (seconds <= 0) return "";
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    char out[16];
    std::strftime(out, sizeof out, "%Y-%m-%d", &tm);
    return out;
}

std::string FolderText(const std::string& folder) {
    const char* home = std::getenv("HOME");
    std::string h = home ? home : "";
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (h.size() > 1 && folder.size() > h.size() && folder.compare(0, h.size(), h) == 0 &&
        folder[h.size()] == '/')
        return "~" + folder.substr(h.size());
    return folder;
}

std::string WithValue(std::string text, const std::string& name, const std::string& value) {
    const std::string placeholder = "{" + name + "}";
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

std::string PlainText(std::string s) {
    std::replace(s.begin(), s.end(), '<', '(');
    std::replace(s.begin(), s.end(), '>', ')');
    return s;
}

}  // namespace Vantor::UI
