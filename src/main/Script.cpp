/*
 * Turns script text into checked ScriptLine records, or into one error for the first bad line.
 * ParseScript reads line by line: SplitLine drops the comment and cuts the words, then CheckLine
 * finds the command in kCommands, compares the word count and runs the command's parser, which may
 * fill further fields of the line. A command that is not in the table goes to the extension
 * validator. The one fact carried from line to line is whether frames have run, which decides if
 * `scene` is still allowed. KeyPath turns the path of an `expect` into steps that Find later
 * follows through a JSON value.
 */
#include "main/Script.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>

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
        // The cast matters: isspace is undefined for negative values, which bytes of UTF-8 text
        // are where char is signed.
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

// The digits are checked by hand because stoll stops at the first other character and would read
// "12x" as 12. One leading sign is allowed, a sign alone is not, and a value too large for long
// long makes stoll throw, which counts as no integer.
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
        // `used` tells how much of the word was read: "1.5s" gives 3 of 4 characters and is
        // refused. The isfinite test below turns away "inf" and "nan", which stod accepts.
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
    // Cutting the original line keeps the inner spacing that SplitWords loses: skipping 2 words of
    // `expect-log error a  b` leaves "a  b" with both spaces. With too few words, i stops at the
    // end and the result is empty.
    return Trim(line.substr(std::min(i, line.size())));
}

// Splits "KEYPATH JSON": the key path ends at the first white space outside quotes.
bool SplitKeyPath(const std::string& rest, std::string& path, std::string& json) {
    // For `texts["A b"] 1` the space inside the quotes is passed over and the one after `]`
    // splits, giving `texts["A b"]` and `1`. Inside quotes a backslash skips the next character,
    // so an escaped quote does not end the key.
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
    // An unclosed quote is refused here, which also covers a backslash as the last character,
    // where i has moved past the end.
    if (quoted) return false;
    path = rest.substr(0, i);
    json = Trim(rest.substr(std::min(i, rest.size())));
    return true;
}

constexpr long long kMaxFrames = 1000000000;
// The division is between integers, so the limit is exactly 16666666, the number the `wait`
// message gives.
constexpr double kMaxWaitSeconds = kMaxFrames / 60;  // as many frames as `frames` allows

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}
}  // namespace

// Reads names, dots and brackets from left to right: `screens[0].name` becomes the steps
// "screens", 0 and "name". expectName tells whether a name may start here, so `.a`, `a..b` and
// `a[0]b` are all refused, while a path may begin with a bracket.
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
                // Skipping the character after a backslash can carry j past the end, so the check
                // below uses >= before it reads text[j + 1].
                for (; j < text.size() && text[j] != '"'; ++j)
                    if (text[j] == '\\') ++j;
                if (j >= text.size() || j + 1 >= text.size() || text[j + 1] != ']')
                    return std::nullopt;
                try {
                    // The substring includes both quotes, which makes it a complete JSON string; a
                    // bad escape makes parse throw and the path is refused.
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
                // The size_t type selects the index alternative of Step. Find goes by that type,
                // so `[0]` only matches an array element, while `a.0` looks for the object key
                // "0".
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
    // expectName is still true here for an empty text or one that ends in a dot.
    if (path.steps.empty() || expectName) return std::nullopt;
    return path;
}

// The result points into `root`, so it is valid only while `root` lives and is not changed. A step
// of the wrong kind, a missing key or an index past the end gives null; a JSON null that is found
// gives a pointer to that value instead.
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

// ParseScript uses this to decide where `scene` stops being allowed, so a new command that runs
// frames must be added here as well as to kCommands.
bool RunsFrames(const std::string& c) {
    return c == "frames" || c == "wait" || c == "sleep" || c == "until" || c == "tap" || c == "key" ||
           c == "type" || c == "swipe" ||
           c == "scroll" || c == "dump" || c == "shot" || c == "expect" || c == "expect-log";
}

bool IsTargetSyntax(const std::string& target) {
    // NAME and FIELD parts: name characters with optional [k] suffixes; at most one dot... but
    // ModDescription[2].installButton and ModList.item[3] both have one.
    size_t i = 0;
    int parts = 0;
    // Each round reads one name with its brackets. "ModList.item[3]" takes two rounds and passes;
    // "a.b.c" reaches the end with three parts and is refused. An empty target or a trailing dot
    // fails because the next name has no characters.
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

namespace {

// One built-in command: its name, the usage shown when the argument count is wrong, how many
// words follow it (kAnyArgs: the parser checks), and the parser filling `line` ("" when fine, else
// why the line is wrong).
struct CommandSpec {
    std::string_view name;
    const char* usage;
    int argCount;
    std::string (*parse)(ScriptLine& line, bool framesRan);
};
constexpr int kAnyArgs = -1;

std::string Expected(const char* usage) {
    return std::string("expected `") + usage + "`";
}

std::string ParseExpect(ScriptLine& line, bool) {
    std::string path, json;
    if (!SplitKeyPath(RestAfterWords(line.text, 1), path, json) || path.empty() || json.empty())
        return Expected("expect KEYPATH JSON");
    // The assignment stores the parsed path in the line, and the test then sees whether the
    // optional is empty.
    if (!(line.keyPath = KeyPath::Parse(path))) return "expect: bad key path \"" + path + "\"";
    try {
        line.expected = nlohmann::json::parse(json);
    } catch (const std::exception&) {
        return "expect: value is not JSON: " + json;
    }
    return {};
}

std::string ParseExpectLog(ScriptLine& line, bool) {
    const auto& a = line.args;
    // The text may have any number of words, so the table cannot check the count and it is done
    // here, before a[0] is read.
    if (a.size() < 2) return Expected("expect-log LEVEL TEXT");
    if (a[0] != "debug" && a[0] != "warning" && a[0] != "error" && a[0] != "exception")
        return "expect-log: LEVEL is debug, warning, error or exception";
    line.logLevel = a[0];
    line.logText = RestAfterWords(line.text, 2);
    return {};
}

// CheckLine has compared the word count before a parser runs, so entries with a fixed count may
// index args directly. Numbers are read only to check them; the words themselves stay in args. A
// null parser means the count is the whole check.
const CommandSpec kCommands[] = {
    {"frames", "frames N", 1,
     [](ScriptLine& l, bool) -> std::string {
         long long k;
         if (!IsInt(l.args[0], k) || k < 0 || k > kMaxFrames)
             return "frames: N must be a whole number from 0 to 1000000000";
         return {};
     }},
    {"wait", "wait S", 1,
     [](ScriptLine& l, bool) -> std::string {
         double s;
         if (!IsNumber(l.args[0], s) || s < 0 || s > kMaxWaitSeconds)
             return "wait: S must be a number of seconds from 0 to 16666666";
         return {};
     }},
    {"sleep", "sleep S", 1,
     [](ScriptLine& l, bool) -> std::string {
         double s;
         if (!IsNumber(l.args[0], s) || s < 0 || s > 600)
             return "sleep: S must be a number of seconds from 0 to 600";
         return {};
     }},
    {"until", "until modList N S", 3,
     [](ScriptLine& l, bool) -> std::string {
         long long n;
         double s;
         if (l.args[0] != "modList") return "until: only `until modList N S` exists";
         if (!IsInt(l.args[1], n) || n < 0) return "until: N must be a whole number";
         if (!IsNumber(l.args[2], s) || s < 0 || s > 600)
             return "until: S must be a number of seconds from 0 to 600";
         return {};
     }},
    {"tap", "tap TARGET", 1,
     [](ScriptLine& l, bool) -> std::string {
         return IsTargetSyntax(l.args[0]) ? "" : "tap: bad target";
     }},
    {"key", "key NAME", 1,
     [](ScriptLine& l, bool) -> std::string {
         for (const char* name : {"back", "tab", "shift-tab", "enter", "escape", "backspace",
                                  "delete", "left", "right", "home", "end", "select-all"})
             if (l.args[0] == name) return "";
         return "key: NAME is back, tab, shift-tab, enter, escape, backspace, delete, left, "
                "right, home, end or select-all";
     }},
    {"type", "type TEXT", kAnyArgs,
     [](ScriptLine& l, bool) -> std::string {
         // Takes the rest of the line rather than args[0], so a text of several words keeps its
         // inner spacing.
         l.typed = RestAfterWords(l.text, 1);
         return l.typed.empty() ? Expected("type TEXT") : "";
     }},
    {"swipe", "swipe TARGET N", 2,
     [](ScriptLine& l, bool) -> std::string {
         long long k;
         if (!IsTargetSyntax(l.args[0])) return "swipe: bad target";
         // The frame limit serves as the upper bound here and keeps the index within the int that
         // RunnerInput::Swipe takes.
         if (!IsInt(l.args[1], k) || k < 0 || k > kMaxFrames)
             return "swipe: N must be a panel index >= 0";
         return {};
     }},
    {"scroll", "scroll TARGET X Y", 3,
     [](ScriptLine& l, bool) -> std::string {
         double x, y;
         if (!IsTargetSyntax(l.args[0])) return "scroll: bad target";
         // IsNumber also enforces the float range, which ScriptFloat relies on when it narrows the
         // value.
         if (!IsNumber(l.args[1], x) || !IsNumber(l.args[2], y))
             return "scroll: X and Y must be numbers";
         return {};
     }},
    {"shot", "shot FILE", 1, nullptr},
    {"scene", "scene FILE", 1,
     [](ScriptLine&, bool framesRan) -> std::string {
         return framesRan ? "scene: only before the first command that runs frames" : "";
     }},
    {"dump", "dump", 0, nullptr},
    {"restart", "restart", 0, nullptr},
    {"expect", "expect KEYPATH JSON", kAnyArgs, ParseExpect},
    {"expect-log", "expect-log LEVEL TEXT", kAnyArgs, ParseExpectLog},
};

const CommandSpec* FindCommand(const std::string& name) {
    for (const CommandSpec& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

// The words of one line; false for a blank or comment-only line.
bool SplitLine(const std::string& raw, int number, ScriptLine& line) {
    std::string text = Trim(StripComment(raw));
    if (text.empty()) return false;
    std::vector<std::string> words = SplitWords(text);
    if (words.empty()) return false;
    line.number = number;
    line.text = text;
    line.command = words[0];
    line.args.assign(words.begin() + 1, words.end());
    return true;
}

// "" when the line is a valid command; else why not.
std::string CheckLine(ScriptLine& line, bool framesRan, const ExtensionValidator& extensions) {
    const CommandSpec* spec = FindCommand(line.command);
    if (!spec) {
        line.extension = true;
        // The validator may be an empty function, which is treated like a nullopt verdict: the
        // command is unknown. An empty string in the verdict means the line is accepted.
        std::optional<std::string> verdict =
            extensions ? extensions(line.command, line.args) : std::optional<std::string>{};
        return verdict ? *verdict : "unknown command \"" + line.command + "\"";
    }
    if (spec->argCount != kAnyArgs && line.args.size() != static_cast<size_t>(spec->argCount))
        return spec->argCount == 0 ? line.command + " takes no arguments" : Expected(spec->usage);
    return spec->parse ? spec->parse(line, framesRan) : std::string();
}

}  // namespace

ScriptParseResult ParseScript(const std::string& source, const ExtensionValidator& extensions) {
    ScriptParseResult result;
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    bool framesRan = false;
    while (std::getline(in, raw)) {
        ScriptLine line;
        // The increment happens for blank and comment lines too, so the numbers match the file.
        if (!SplitLine(raw, ++number, line)) continue;
        if (std::string why = CheckLine(line, framesRan, extensions); !why.empty()) {
            result.error = "line " + std::to_string(number) + ": " + line.text + ": " + why;
            // Earlier lines were already stored; clearing them keeps a failed parse from handing
            // out half a script.
            result.script.lines.clear();
            return result;
        }
        // Updated after the check, so a line is judged only by those before it. `restart` is added
        // here because RunsFrames does not count it, yet it too ends the part where `scene` is
        // allowed.
        framesRan = framesRan || RunsFrames(line.command) || line.command == "restart";
        result.script.lines.push_back(std::move(line));
    }
    return result;
}

}  // namespace Vantor::Host
