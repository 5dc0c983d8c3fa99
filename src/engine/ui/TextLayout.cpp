#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace Engine::UI {

namespace {

enum class PieceKind { Word, Space, Newline };

struct Piece {
    PieceKind kind;
    std::string text;
    int span;
    float width = 0;
};

struct LinePiece {
    std::string text;
    int span;
    float x;
    float width;
};

// Splits spans into words, runs of spaces and newlines, keeping the span each came from.
std::vector<Piece> Tokenise(const RichText& text) {
    std::vector<Piece> pieces;
    for (int s = 0; s < static_cast<int>(text.spans.size()); ++s) {
        const std::string& t = text.spans[s].text;
        size_t i = 0;
        while (i < t.size()) {
            char c = t[i];
            if (c == '\n') {
                pieces.push_back({PieceKind::Newline, "", s});
                ++i;
                continue;
            }
            if (c == '\r') {
                ++i;
                continue;
            }
            bool space = c == ' ' || c == '\t';
            size_t j = i;
            while (j < t.size() && t[j] != '\n' && t[j] != '\r' &&
                   ((t[j] == ' ' || t[j] == '\t') == space))
                ++j;
            pieces.push_back({space ? PieceKind::Space : PieceKind::Word, t.substr(i, j - i), s});
            i = j;
        }
    }
    return pieces;
}

}  // namespace

int TextLayoutResult::LinkAt(Vec2 p) const {
    for (int i = 0; i < static_cast<int>(runs.size()); ++i)
        if (runs[i].link >= 0 && runs[i].rect.Contains(p)) return i;
    return -1;
}

TextLayoutResult LayoutText(const RichText& text, const TextLayoutParams& params, Rect box,
                            TextMeasurer& measurer) {
    TextLayoutResult result;
    const float size = params.fontSize;
    const float lineHeight = measurer.LineHeight(size);
    // A box with no width yet (before its first layout) does not wrap letter by letter.
    const float maxWidth = params.wrap && box.width > 0 ? box.width : 1e30f;
    auto boldOf = [&](int span) { return params.bold || text.spans[span].bold; };
    auto measure = [&](std::string_view s, int span) {
        return measurer.Width(s, size, boldOf(span));
    };

    std::vector<Piece> pieces = Tokenise(text);
    for (Piece& p : pieces)
        if (p.kind != PieceKind::Newline) p.width = measure(p.text, p.span);

    std::vector<std::vector<LinePiece>> lines(1);
    std::vector<float> lineWidths(1, 0.f);
    float x = 0;
    auto newLine = [&] {
        // Trailing spaces neither count for alignment nor push the width.
        auto& line = lines.back();
        float w = 0;
        for (auto& lp : line)
            w = std::max(
                w, lp.text.find_first_not_of(" \t") == std::string::npos ? w : lp.x + lp.width);
        lineWidths.back() = w;
        lines.emplace_back();
        lineWidths.push_back(0);
        x = 0;
    };

    for (size_t i = 0; i < pieces.size();) {
        Piece& p = pieces[i];
        if (p.kind == PieceKind::Newline) {
            newLine();
            ++i;
            continue;
        }
        if (p.kind == PieceKind::Space) {
            // Spaces after a wrap are dropped; after an explicit break they stay.
            bool wrappedStart = lines.back().empty() && lines.size() > 1 && x == 0 && i > 0 &&
                                pieces[i - 1].kind != PieceKind::Newline;
            if (!wrappedStart) {
                lines.back().push_back({p.text, p.span, x, p.width});
                x += p.width;
            }
            ++i;
            continue;
        }
        // A word may continue across spans: gather its pieces.
        size_t end = i;
        float wordWidth = 0;
        while (end < pieces.size() && pieces[end].kind == PieceKind::Word) {
            wordWidth += pieces[end].width;
            ++end;
        }
        bool lineHasWord = false;
        for (auto& lp : lines.back())
            if (lp.text.find_first_not_of(" \t") != std::string::npos) lineHasWord = true;
        if (x + wordWidth > maxWidth && lineHasWord) newLine();
        if (wordWidth > maxWidth) {
            // Too long for any line: break between code points.
            for (size_t k = i; k < end; ++k) {
                const Piece& wp = pieces[k];
                size_t c = 0;
                while (c < wp.text.size()) {
                    size_t len = Utf8CharLength(wp.text, c);
                    std::string ch = wp.text.substr(c, len);
                    float w = measure(ch, wp.span);
                    if (x + w > maxWidth && x > 0) newLine();
                    auto& line = lines.back();
                    if (!line.empty() && line.back().span == wp.span &&
                        line.back().x + line.back().width == x) {
                        line.back().text += ch;
                        line.back().width += w;
                    } else {
                        line.push_back({ch, wp.span, x, w});
                    }
                    x += w;
                    c += len;
                }
            }
        } else {
            for (size_t k = i; k < end; ++k) {
                lines.back().push_back({pieces[k].text, pieces[k].span, x, pieces[k].width});
                x += pieces[k].width;
            }
        }
        i = end;
    }
    newLine();
    lines.pop_back();
    lineWidths.pop_back();

    // An empty text has no lines; a text of only breaks keeps its empty lines.
    if (pieces.empty()) return result;
    result.lineCount = static_cast<int>(lines.size());
    result.height = result.lineCount * lineHeight;
    for (float w : lineWidths) result.width = std::max(result.width, w);

    const float hFrac = HorizontalFraction(params.alignment);
    const float vFrac = VerticalFraction(params.alignment);
    const float top = box.YMax() - (box.height - result.height) * vFrac;
    int lastSpan = -1;
    for (int li = 0; li < result.lineCount; ++li) {
        const float left = box.x + (box.width - lineWidths[li]) * hFrac;
        const float y = top - (li + 1) * lineHeight;
        // Merge neighbouring pieces of one span into one run.
        for (const LinePiece& lp : lines[li]) {
            const RichSpan& span = text.spans[lp.span];
            if (!result.runs.empty() && result.runs.back().line == li &&
                result.runs.back().link == span.link && lastSpan == lp.span) {
                TextRun& r = result.runs.back();
                r.text += lp.text;
                r.rect.width = left + lp.x + lp.width - r.rect.x;
                continue;
            }
            TextRun run;
            run.text = lp.text;
            run.rect = {left + lp.x, y, lp.width, lineHeight};
            run.size = size;
            run.bold = params.bold || span.bold;
            run.italic = span.italic;
            run.underline = span.underline;
            run.color = span.hasColor ? Color{span.color.r, span.color.g, span.color.b,
                                              span.color.a * params.color.a}
                                      : params.color;
            run.link = span.link;
            run.line = li;
            result.runs.push_back(std::move(run));
            lastSpan = lp.span;
        }
    }
    return result;
}

}  // namespace Engine::UI
