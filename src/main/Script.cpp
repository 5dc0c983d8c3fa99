#include "main/Script.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace Vantor::Host {

namespace {
// The same white space that separates words (form feed and vertical tab too), so a line that
// trims to something always has a first word.
constexpr const char* kSpace = " \t\r\n\f\v";

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(kSpace);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(kSpace);
    return s.substr(b, e - b + 1);
}

// A `#` starts a comment at the start of a line or after white space, so "Error#5" stays text.
std::string StripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    }
    return line;
}

std::vector<std::string> SplitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool IsInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t j = i; j < s.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
    try {
        out = std::stoll(s);
    } catch (...) {
        return false;
    }
    return true;
}

bool IsNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        // The runner works in floats: a value beyond float range is no number it can use.
        return used == s.size() && std::isfinite(out) &&
               std::fabs(out) <= double(std::numeric_limits<float>::max());
    } catch (...) {
        return false;
    }
}

// The rest of the line after the first `skip` words, as written.
std::string RestAfterWords(const std::string& line, int skip) {
    size_t i = 0;
    for (int w = 0; w < skip; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    return Trim(line.substr(std::min(i, line.size())));
}

// Splits "KEYPATH JSON": the key path ends at the first white space outside quotes.
bool SplitKeyPath(const std::string& rest, std::string& path, std::string& json) {
    bool quoted = false;
    size_t i = 0;
    for (; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && quoted)
            ++i;
        else if (!quoted && std::isspace(static_cast<unsigned char>(c)))
            break;
    }
    if (quoted) return false;
    path = rest.substr(0, i);
    json = Trim(rest.substr(std::min(i, rest.size())));
    return true;
}

constexpr long long kMaxFrames = 1000000000;
constexpr double kMaxWaitSeconds = kMaxFrames / 60;  // as many frames as `frames` allows

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}
}  // namespace

std::optional<KeyPath> KeyPath::Parse(const std::string& text) {
    KeyPath path;
    size_t i = 0;
    bool expectName = true;  // at the start or after a dot
    while (i < text.size()) {
        char c = text[i];
        if (c == '[') {
            size_t close;
            if (i + 1 < text.size() && text[i + 1] == '"') {
                // quoted key: read a JSON string so escapes work
                size_t j = i + 2;
                for (; j < text.size() && text[j] != '"'; ++j)
                    if (text[j] == '\\') ++j;
                if (j >= text.size() || j + 1 >= text.size() || text[j + 1] != ']')
                    return std::nullopt;
                try {
                    path.steps.emplace_back(
                        nlohmann::json::parse(text.substr(i + 1, j - i)).get<std::string>());
                } catch (...) {
                    return std::nullopt;
                }
                close = j + 1;
            } else {
                close = text.find(']', i);
                if (close == std::string::npos) return std::nullopt;
                long long index;
                if (!IsInt(text.substr(i + 1, close - i - 1), index) || index < 0)
                    return std::nullopt;
                path.steps.emplace_back(size_t(index));
            }
            i = close + 1;
            expectName = false;
        } else if (c == '.') {
            if (expectName) return std::nullopt;
            ++i;
            expectName = true;
        } else if (IsNameChar(c)) {
            if (!expectName) return std::nullopt;
            size_t j = i;
            while (j < text.size() && IsNameChar(text[j])) ++j;
            path.steps.emplace_back(text.substr(i, j - i));
            i = j;
            expectName = false;
        } else {
            return std::nullopt;
        }
    }
    if (path.steps.empty() || expectName) return std::nullopt;
    return path;
}

const nlohmann::json* KeyPath::Find(const nlohmann::json& root) const {
    const nlohmann::json* at = &root;
    for (const Step& step : steps) {
        if (auto* key = std::get_if<std::string>(&step)) {
            if (!at->is_object()) return nullptr;
            auto it = at->find(*key);
            if (it == at->end()) return nullptr;
            at = &*it;
        } else {
            size_t index = std::get<size_t>(step);
            if (!at->is_array() || index >= at->size()) return nullptr;
            at = &(*at)[index];
        }
    }
    return at;
}

float ScriptFloat(const std::string& word) {
    // A double first: strtof throws on values that underflow a float, which should read as 0.
    return static_cast<float>(std::stod(word));
}

bool RunsFrames(const std::string& c) {
    return c == "frames" || c == "wait" || c == "tap" || c == "key" || c == "swipe" ||
           c == "scroll" || c == "dump" || c == "shot" || c == "expect" || c == "expect-log";
}

bool IsTargetSyntax(const std::string& target) {
    // NAME and FIELD parts: name characters with optional [k] suffixes; at most one dot... but
    // ModDescription[2].installButton and ModList.item[3] both have one.
    size_t i = 0;
    int parts = 0;
    while (true) {
        size_t start = i;
        while (i < target.size() && IsNameChar(target[i])) ++i;
        if (i == start) return false;
        while (i < target.size() && target[i] == '[') {
            size_t close = target.find(']', i);
            long long k;
            if (close == std::string::npos || !IsInt(target.substr(i + 1, close - i - 1), k))
                return false;
            i = close + 1;
        }
        ++parts;
        if (i == target.size()) return parts <= 2;
        if (target[i] != '.') return false;
        ++i;
    }
}

ScriptParseResult ParseScript(const std::string& source, const ExtensionValidator& extensions) {
    ScriptParseResult result;
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    bool framesRan = false;
    while (std::getline(in, raw)) {
        ++number;
        std::string text = Trim(StripComment(raw));
        if (text.empty()) continue;
        ScriptLine line;
        line.number = number;
        line.text = text;
        std::vector<std::string> words = SplitWords(text);
        if (words.empty()) continue;
        line.command = words[0];
        line.args.assign(words.begin() + 1, words.end());
        const auto& a = line.args;
        std::string why;
        auto need = [&](size_t n, const char* usage) {
            if (a.size() != n) why = std::string("expected `") + usage + "`";
            return why.empty();
        };
        long long k;
        double x, y;
        const std::string& c = line.command;
        if (c == "frames") {
            if (need(1, "frames N") && (!IsInt(a[0], k) || k < 0 || k > kMaxFrames))
                why = "frames: N must be a whole number from 0 to 1000000000";
        } else if (c == "wait") {
            if (need(1, "wait S") && (!IsNumber(a[0], x) || x < 0 || x > kMaxWaitSeconds))
                why = "wait: S must be a number of seconds from 0 to 16666666";
        } else if (c == "tap") {
            if (need(1, "tap TARGET") && !IsTargetSyntax(a[0])) why = "tap: bad target";
        } else if (c == "key") {
            if (need(1, "key back") && a[0] != "back") why = "key: only `key back` exists";
        } else if (c == "swipe") {
            if (need(2, "swipe TARGET N")) {
                if (!IsTargetSyntax(a[0]))
                    why = "swipe: bad target";
                else if (!IsInt(a[1], k) || k < 0 || k > kMaxFrames)
                    why = "swipe: N must be a panel index >= 0";
            }
        } else if (c == "scroll") {
            if (need(3, "scroll TARGET X Y")) {
                if (!IsTargetSyntax(a[0]))
                    why = "scroll: bad target";
                else if (!IsNumber(a[1], x) || !IsNumber(a[2], y))
                    why = "scroll: X and Y must be numbers";
            }
        } else if (c == "shot") {
            need(1, "shot FILE");
        } else if (c == "scene") {
            if (need(1, "scene FILE") && framesRan)
                why = "scene: only before the first command that runs frames";
        } else if (c == "dump" || c == "restart") {
            if (!a.empty()) why = c + " takes no arguments";
        } else if (c == "expect") {
            std::string path, json;
            if (!SplitKeyPath(RestAfterWords(text, 1), path, json) || path.empty() ||
                json.empty()) {
                why = "expected `expect KEYPATH JSON`";
            } else if (!(line.keyPath = KeyPath::Parse(path))) {
                why = "expect: bad key path \"" + path + "\"";
            } else {
                try {
                    line.expected = nlohmann::json::parse(json);
                } catch (const std::exception&) {
                    why = "expect: value is not JSON: " + json;
                }
            }
        } else if (c == "expect-log") {
            if (a.size() < 2) {
                why = "expected `expect-log LEVEL TEXT`";
            } else if (a[0] != "debug" && a[0] != "warning" && a[0] != "error" &&
                       a[0] != "exception") {
                why = "expect-log: LEVEL is debug, warning, error or exception";
            } else {
                line.logLevel = a[0];
                line.logText = RestAfterWords(text, 2);
            }
        } else {
            std::optional<std::string> verdict =
                extensions ? extensions(c, a) : std::optional<std::string>{};
            if (!verdict)
                why = "unknown command \"" + c + "\"";
            else
                why = *verdict;
            line.extension = true;
        }
        if (!why.empty()) {
            result.error = "line " + std::to_string(number) + ": " + text + ": " + why;
            result.script.lines.clear();
            return result;
        }
        framesRan = framesRan || RunsFrames(c) || c == "restart";
        result.script.lines.push_back(std::move(line));
    }
    return result;
}

}  // namespace Vantor::Host
