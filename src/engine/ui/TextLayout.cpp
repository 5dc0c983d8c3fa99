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

// Measures a piece in the style of the span it came from.
struct SpanMeasure {
    const RichText& text;
    const TextLayoutParams& params;
    TextMeasurer& measurer;

    bool Bold(int span) const { return params.bold || text.spans[span].bold; }
    float operator()(std::string_view s, int span) const {
        return measurer.Width(s, params.fontSize, Bold(span));
    }
};

void MeasurePieces(std::vector<Piece>& pieces, const SpanMeasure& measure) {
    for (Piece& p : pieces)
        if (p.kind != PieceKind::Newline) p.width = measure(p.text, p.span);
}

bool HasWord(const std::string& s) {
    return s.find_first_not_of(" \t") != std::string::npos;
}

struct BrokenLines {
    std::vector<std::vector<LinePiece>> lines;
    std::vector<float> widths;  // without trailing spaces
};

// Greedy filling: pieces go on the current line until the next word does not fit.
class LineBreaker {
public:
    LineBreaker(float maxWidth_, const SpanMeasure& measure_)
        : maxWidth(maxWidth_), measure(measure_) {}

    BrokenLines Break(const std::vector<Piece>& pieces) {
        for (size_t i = 0; i < pieces.size();) {
            const Piece& p = pieces[i];
            if (p.kind == PieceKind::Newline) {
                NewLine();
                ++i;
            } else if (p.kind == PieceKind::Space) {
                PlaceSpace(pieces, i);
                ++i;
            } else {
                i = PlaceWord(pieces, i);
            }
        }
        NewLine();
        out.lines.pop_back();
        out.widths.pop_back();
        return std::move(out);
    }

private:
    void NewLine() {
        // Trailing spaces neither count for alignment nor push the width.
        float w = 0;
        for (auto& lp : out.lines.back()) w = std::max(w, HasWord(lp.text) ? lp.x + lp.width : w);
        out.widths.back() = w;
        out.lines.emplace_back();
        out.widths.push_back(0);
        x = 0;
    }

    void PlaceSpace(const std::vector<Piece>& pieces, size_t i) {
        // Spaces after a wrap are dropped; after an explicit break they stay.
        bool wrappedStart = out.lines.back().empty() && out.lines.size() > 1 && x == 0 && i > 0 &&
                            pieces[i - 1].kind != PieceKind::Newline;
        if (wrappedStart) return;
        const Piece& p = pieces[i];
        out.lines.back().push_back({p.text, p.span, x, p.width});
        x += p.width;
    }

    // Places the word starting at `i`; returns the index after it.
    size_t PlaceWord(const std::vector<Piece>& pieces, size_t i) {
        // A word may continue across spans: gather its pieces.
        size_t end = i;
        float wordWidth = 0;
        while (end < pieces.size() && pieces[end].kind == PieceKind::Word) {
            wordWidth += pieces[end].width;
            ++end;
        }
        bool lineHasWord = false;
        for (auto& lp : out.lines.back())
            if (HasWord(lp.text)) lineHasWord = true;
        if (x + wordWidth > maxWidth && lineHasWord) NewLine();
        if (wordWidth > maxWidth) {
            // Too long for any line: break between code points.
            for (size_t k = i; k < end; ++k) PlaceByCodePoints(pieces[k]);
        } else {
            for (size_t k = i; k < end; ++k) {
                out.lines.back().push_back({pieces[k].text, pieces[k].span, x, pieces[k].width});
                x += pieces[k].width;
            }
        }
        return end;
    }

    void PlaceByCodePoints(const Piece& wp) {
        size_t c = 0;
        while (c < wp.text.size()) {
            size_t len = Utf8CharLength(wp.text, c);
            std::string ch = wp.text.substr(c, len);
            float w = measure(ch, wp.span);
            if (x + w > maxWidth && x > 0) NewLine();
            auto& line = out.lines.back();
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

    const float maxWidth;
    const SpanMeasure& measure;
    BrokenLines out{std::vector<std::vector<LinePiece>>(1), std::vector<float>(1, 0.f)};
    float x = 0;
};

TextRun MakeRun(const LinePiece& lp, const RichSpan& span, const TextLayoutParams& params,
                Rect rect, int line) {
    TextRun run;
    run.text = lp.text;
    run.rect = rect;
    run.size = params.fontSize;
    run.bold = params.bold || span.bold;
    run.italic = span.italic;
    run.underline = span.underline;
    run.color = span.hasColor
                    ? Color{span.color.r, span.color.g, span.color.b, span.color.a * params.color.a}
                    : params.color;
    run.link = span.link;
    run.line = line;
    return run;
}

// Pieces are measured one by one, but a run is drawn as one line, whose width may differ from
// the sum of its pieces by the rounding of glyph positions. Each run of a line is measured
// whole and the runs placed end to end, so the next run starts exactly where the drawn glyphs
// of the one before end (no doubled or lost space between bold and plain). Returns the line's
// new width.
float FitRuns(std::vector<TextRun>& runs, size_t first, float width, float hFrac,
              const SpanMeasure& measure) {
    if (first >= runs.size()) return width;
    float x = runs[first].rect.x;
    float oldEnd = runs.back().rect.XMax();
    for (size_t k = first; k < runs.size(); ++k) {
        TextRun& r = runs[k];
        r.rect.x = x;
        r.rect.width = measure.measurer.Width(r.text, r.size, r.bold);
        x += r.rect.width;
    }
    float fitted = std::max(0.f, width + (x - oldEnd));
    float shift = (width - fitted) * hFrac;
    for (size_t k = first; k < runs.size(); ++k) runs[k].rect.x += shift;
    return fitted;
}

// Aligns each line and the whole block in the box and turns line pieces into runs.
void PlaceLines(const BrokenLines& broken, const RichText& text, const TextLayoutParams& params,
                Rect box, float lineHeight, const SpanMeasure& measure, TextLayoutResult& result) {
    result.lineCount = static_cast<int>(broken.lines.size());
    result.height = result.lineCount * lineHeight;

    const float hFrac = HorizontalFraction(params.alignment);
    const float vFrac = VerticalFraction(params.alignment);
    const float top = box.YMax() - (box.height - result.height) * vFrac;
    int lastSpan = -1;
    for (int li = 0; li < result.lineCount; ++li) {
        const float left = box.x + (box.width - broken.widths[li]) * hFrac;
        const float y = top - (li + 1) * lineHeight;
        const size_t first = result.runs.size();
        // Merge neighbouring pieces of one span into one run.
        for (const LinePiece& lp : broken.lines[li]) {
            const RichSpan& span = text.spans[lp.span];
            if (!result.runs.empty() && result.runs.back().line == li &&
                result.runs.back().link == span.link && lastSpan == lp.span) {
                TextRun& r = result.runs.back();
                r.text += lp.text;
                r.rect.width = left + lp.x + lp.width - r.rect.x;
                continue;
            }
            result.runs.push_back(
                MakeRun(lp, span, params, {left + lp.x, y, lp.width, lineHeight}, li));
            lastSpan = lp.span;
        }
        result.width =
            std::max(result.width, FitRuns(result.runs, first, broken.widths[li], hFrac, measure));
    }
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
    const float lineHeight = measurer.LineHeight(params.fontSize);
    // A box with no width yet (before its first layout) does not wrap letter by letter.
    const float maxWidth = params.wrap && box.width > 0 ? box.width : 1e30f;
    const SpanMeasure measure{text, params, measurer};

    std::vector<Piece> pieces = Tokenise(text);
    MeasurePieces(pieces, measure);
    BrokenLines broken = LineBreaker(maxWidth, measure).Break(pieces);

    // An empty text has no lines; a text of only breaks keeps its empty lines.
    if (pieces.empty()) return result;
    PlaceLines(broken, text, params, box, lineHeight, measure, result);
    return result;
}

}  // namespace Engine::UI
