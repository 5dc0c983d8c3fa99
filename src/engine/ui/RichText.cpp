#include "engine/ui/RichText.h"

#include <cctype>

namespace Engine::UI {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct Style {
    bool bold = false, italic = false, underline = false, hasColor = false;
    Color color;
    int link = -1;
    bool operator==(const Style&) const = default;
};

class Builder {
public:
    explicit Builder(RichText& out) : out(out) {}
    void Append(std::string_view text, const Style& s) {
        if (text.empty()) return;
        if (!out.spans.empty() && SameStyle(out.spans.back(), s)) {
            out.spans.back().text.append(text);
            return;
        }
        RichSpan span;
        span.text = std::string(text);
        span.bold = s.bold;
        span.italic = s.italic;
        span.underline = s.underline;
        span.hasColor = s.hasColor;
        span.color = s.color;
        span.link = s.link;
        out.spans.push_back(std::move(span));
    }

private:
    static bool SameStyle(const RichSpan& a, const Style& s) {
        return a.bold == s.bold && a.italic == s.italic && a.underline == s.underline &&
               a.hasColor == s.hasColor && (!s.hasColor || a.color == s.color) && a.link == s.link;
    }
    RichText& out;
};

}  // namespace

bool ParseHexColor(std::string_view hex, Color& out) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    int v[8] = {0, 0, 0, 0, 0, 0, 15, 15};
    for (size_t i = 0; i < hex.size(); ++i) {
        v[i] = HexDigit(hex[i]);
        if (v[i] < 0) return false;
    }
    out = {(v[0] * 16 + v[1]) / 255.f, (v[2] * 16 + v[3]) / 255.f, (v[4] * 16 + v[5]) / 255.f,
           (v[6] * 16 + v[7]) / 255.f};
    return true;
}

RichText RichText::Parse(std::string_view markup, bool richText) {
    RichText result;
    Builder builder(result);
    if (!richText) {
        builder.Append(markup, Style{});
        return result;
    }
    // One stack per tag kind, so "<b><color=..></b></color>" still unwinds sensibly.
    std::vector<Style> boldStack, italicStack, underlineStack, colorStack, linkStack;
    Style style;
    size_t i = 0;
    while (i < markup.size()) {
        size_t open = markup.find('<', i);
        if (open == std::string_view::npos) {
            builder.Append(markup.substr(i), style);
            break;
        }
        builder.Append(markup.substr(i, open - i), style);
        size_t close = markup.find('>', open + 1);
        if (close == std::string_view::npos) {
            builder.Append(markup.substr(open), style);
            break;
        }
        // "a < b <b>": the first '<' is plain text.
        if (size_t next = markup.find('<', open + 1); next < close) {
            builder.Append(markup.substr(open, next - open), style);
            i = next;
            continue;
        }
        std::string_view tag = markup.substr(open + 1, close - open - 1);
        bool closing = !tag.empty() && tag.front() == '/';
        if (closing) tag.remove_prefix(1);
        size_t eq = tag.find('=');
        std::string name = Lower(tag.substr(0, eq));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : Unquote(tag.substr(eq + 1));
        bool known = true;
        auto pop = [&style](std::vector<Style>& stack, auto restore) {
            if (stack.empty()) return;
            restore(style, stack.back());
            stack.pop_back();
        };
        if (name == "b" && eq == std::string_view::npos) {
            if (closing)
                pop(boldStack, [](Style& s, const Style& o) { s.bold = o.bold; });
            else {
                boldStack.push_back(style);
                style.bold = true;
            }
        } else if (name == "i" && eq == std::string_view::npos) {
            if (closing)
                pop(italicStack, [](Style& s, const Style& o) { s.italic = o.italic; });
            else {
                italicStack.push_back(style);
                style.italic = true;
            }
        } else if (name == "u" && eq == std::string_view::npos) {
            if (closing)
                pop(underlineStack, [](Style& s, const Style& o) { s.underline = o.underline; });
            else {
                underlineStack.push_back(style);
                style.underline = true;
            }
        } else if (name == "color") {
            Color c;
            if (closing) {
                pop(colorStack, [](Style& s, const Style& o) {
                    s.hasColor = o.hasColor;
                    s.color = o.color;
                });
            } else if (ParseHexColor(value, c)) {
                colorStack.push_back(style);
                style.hasColor = true;
                style.color = c;
            } else {
                known = false;
            }
        } else if (name == "link") {
            if (closing) {
                pop(linkStack, [](Style& s, const Style& o) { s.link = o.link; });
            } else {
                linkStack.push_back(style);
                style.link = static_cast<int>(result.links.size());
                result.links.emplace_back(value);
            }
        } else {
            known = false;
        }
        if (!known) builder.Append(markup.substr(open, close - open + 1), style);
        i = close + 1;
    }
    return result;
}

std::string RichText::PlainText() const {
    std::string out;
    for (const auto& s : spans) out += s.text;
    return out;
}

}  // namespace Engine::UI
