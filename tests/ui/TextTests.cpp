#include "UiFixture.h"

#include <stdexcept>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

using Engine::Color;
using Engine::Rect;
using Engine::UI::FixedAdvanceMeasurer;
using Engine::UI::RichText;
using Engine::UI::TextAnchor;
using Engine::UI::TextLayoutParams;

namespace {

TEST(RichText, ParsesNestedTagsAndKeepsUnknownOnesAsText) {
    RichText r = RichText::Parse(
        "a<b>b<color=#FF000080>c</b>d</color><link=\"https://x.test/p?q=1\">e</link><size=3>f");
    ASSERT_EQ(r.links.size(), 1u);
    EXPECT_EQ(r.links[0], "https://x.test/p?q=1");
    EXPECT_EQ(r.PlainText(), "abcde<size=3>f");
    ASSERT_GE(r.spans.size(), 5u);
    EXPECT_FALSE(r.spans[0].bold);
    EXPECT_TRUE(r.spans[1].bold);
    EXPECT_FALSE(r.spans[1].hasColor);
    EXPECT_TRUE(r.spans[2].bold && r.spans[2].hasColor);
    EXPECT_EQ(r.spans[2].color, Color(1, 0, 0, 128 / 255.f));
    EXPECT_FALSE(r.spans[3].bold);  // </b> closed bold inside the colour
    EXPECT_TRUE(r.spans[3].hasColor);
    EXPECT_EQ(r.spans[4].link, 0);
}

TEST(RichText, MalformedMarkupNeverLosesText) {
    EXPECT_EQ(RichText::Parse("1 < 2 and </b> stray").PlainText(), "1 < 2 and  stray");
    EXPECT_EQ(RichText::Parse("<color=#XYZ>x</color>").PlainText(), "<color=#XYZ>x");
    EXPECT_EQ(RichText::Parse("open <b").PlainText(), "open <b");
    EXPECT_EQ(RichText::Parse("<b>x</b>", false).PlainText(), "<b>x</b>");
}

// Fixed advance: every code point is 0.5 x size wide, lines 1.25 x size high. Size 10: 5 per char.
struct WrapCase {
    const char* name;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, BreaksAtSpacesThenInsideLongWords) {
    FixedAdvanceMeasurer m(0.5f, 1.25f);
    TextLayoutParams p;
    p.fontSize = 10;
    auto result = Engine::UI::LayoutText(RichText::Parse(GetParam().text), p,
                                         {0, 0, GetParam().width, 1000}, m);
    std::vector<std::string> lines(result.lineCount);
    for (auto& run : result.runs) lines[run.line] += run.text;
    for (auto& l : lines)
        while (!l.empty() && l.back() == ' ') l.pop_back();
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_FLOAT_EQ(result.height, 12.5f * GetParam().lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrap,
    ::testing::Values(WrapCase{"Fits", "hello world", 100, {"hello world"}},
                      WrapCase{"AtSpace", "hello world", 40, {"hello", "world"}},
                      WrapCase{"LongWord", "abcdefghij", 25, {"abcde", "fghij"}},
                      WrapCase{"BlankLine", "a\n\nb", 100, {"a", "", "b"}},
                      WrapCase{"WordAcrossStyles", "<b>bo</b>ld words", 45, {"bold", "words"}},
                      WrapCase{"Utf8", "héllo wörld", 40, {"héllo", "wörld"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, AlignsLinesAndTheBlockInTheBox) {
    FixedAdvanceMeasurer m(0.5f, 1.25f);
    TextLayoutParams p;
    p.fontSize = 10;
    p.alignment = TextAnchor::MiddleCenter;
    auto r = Engine::UI::LayoutText(RichText::Parse("ab\nabcd"), p, {100, 100, 100, 100}, m);
    ASSERT_EQ(r.runs.size(), 2u);
    // Block of two lines (25 high) centred vertically: top at 162.5.
    EXPECT_EQ(r.runs[0].rect, Rect(145, 150, 10, 12.5f));
    EXPECT_EQ(r.runs[1].rect, Rect(140, 137.5f, 20, 12.5f));
    p.alignment = TextAnchor::LowerRight;
    r = Engine::UI::LayoutText(RichText::Parse("ab"), p, {100, 100, 100, 100}, m);
    EXPECT_EQ(r.runs[0].rect, Rect(190, 100, 10, 12.5f));
}

class TextLinks : public UiTest::UiFixture {};

TEST_F(TextLinks, FindIntersectingLinkUsesTheLaidOutRunsInScreenPixels) {
    Engine::UI::ScreenInfo::Set(540, 960);  // half scale: screen px = canvas / 2
    auto* rt = Box("Label", nullptr, 0, 1000, 400, 100);
    auto* text = rt->Object().AddComponent<Engine::UI::Text>();
    text->fontSize = 20;  // 10 per char, 25 per line
    text->SetText("Read the <link=\"https://example.test/privacy\">policy</link> now");
    Start();
    // "Read the " is 9 chars: the link spans x 90..150 on the first line (y 1075..1100).
    auto at = [](float x, float y) { return Engine::UI::Canvas::CanvasToScreen({x, y}); };
    int index = text->FindIntersectingLink(at(120, 1090));
    ASSERT_EQ(index, 0);
    EXPECT_EQ(text->LinkId(index), "https://example.test/privacy");
    EXPECT_EQ(text->FindIntersectingLink(at(60, 1090)), -1);   // before the link
    EXPECT_EQ(text->FindIntersectingLink(at(120, 1050)), -1);  // below the line
    EXPECT_THROW(text->LinkId(1), std::out_of_range);
    EXPECT_EQ(text->PreferredWidth(), 190);
}

}  // namespace

namespace {

// A larger text size grows every text, but a word too long for its box at that size (a button's
// label) stays whole: the size gives way as far as the word fits, never below the authored one.
TEST_F(TextLinks, ALargerTextSizeKeepsLongWordsWholeAndStaysInItsBox) {
    auto text = [&](const char* name, const char* words, float width, float height = 400) {
        auto* rt = Box(name, nullptr, 0, 0, width, height);
        auto* t = rt->Object().AddComponent<Engine::UI::Text>();
        t->text = words;
        t->fontSize = 40;
        return t;
    };
    Engine::UI::Text* label = text("Label", "Versions", 200);  // 160 wide at 40, 216 at 54
    Engine::UI::Text* body = text("Body", "a b c d e f g h i j k l m n o p", 200);
    // Seven lines at 40, more at 54: a box that holds the authored size only.
    const char* many = "aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr ss tt uu vv ww xx";
    Engine::UI::Text* fixed = text("Fixed", many, 200, 1);
    Start();
    fixed->GetRectTransform()->SetSizeDelta({200, fixed->PreferredHeight(200)});
    float authoredHeight = fixed->PreferredHeight(200);
    Engine::UI::Text::SetSizeFactor(1.35f);
    Frames(1);
    ASSERT_EQ(label->Layout().lineCount, 1);
    EXPECT_NEAR(label->Layout().runs[0].size, 40 * 1.35f * 200 / 216, 0.5f);
    EXPECT_FLOAT_EQ(body->Layout().runs[0].size, 54);
    EXPECT_GT(body->PreferredHeight(200), 0);
    EXPECT_GT(fixed->PreferredHeight(200), authoredHeight) << "a box sized to its text grows";
    EXPECT_LE(fixed->Layout().height, authoredHeight + 0.5f) << "a fixed box is not spilled";
    EXPECT_GE(fixed->Layout().runs[0].size, 40);
    Engine::UI::Text::SetSizeFactor(1.f);
    Frames(1);
    EXPECT_FLOAT_EQ(label->Layout().runs[0].size, 40);
}

}  // namespace
