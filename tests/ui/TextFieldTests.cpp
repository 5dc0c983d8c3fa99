// The one-line text entry: editing by code point (table), an input method's composition, and the
// field in a scene: taps and the keyboard focus start and end the editing, typed text arrives in
// the input step, long text scrolls so the caret stays in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInput.h"

namespace {

using Engine::UI::EditKey;
using Engine::UI::TextEdit;

// One editing step: typed text ("t"), a composition ("c", cursor in `n`), or a key ("k").
struct Step {
    char kind;
    std::string text;
    EditKey key = EditKey::Clear;
    int n = -1;
};
Step T(std::string s) { return {'t', std::move(s)}; }
Step C(std::string s, int cursor = -1) { return {'c', std::move(s), EditKey::Clear, cursor}; }
Step K(EditKey k) { return {'k', "", k}; }

struct EditCase {
    const char* name;
    std::vector<Step> steps;
    std::string text, shown;
    int caretCodePoints;  // where the caret is in the text
};

TEST(TextEdit, EditsByCodePoint) {
    using K_ = EditKey;
    const std::vector<EditCase> cases = {
        {"typing", {T("ab"), T("c")}, "abc", "abc", 3},
        {"backspace takes a whole code point", {T("añ€😀"), K(K_::Backspace), K(K_::Backspace)},
         "añ", "añ", 2},
        {"left, right and delete step over multi-byte letters",
         {T("жук"), K(K_::Left), K(K_::Left), K(K_::Delete), K(K_::Right)}, "жк", "жк", 2},
        {"insert in the middle", {T("ac"), K(K_::Left), T("ü")}, "aüc", "aüc", 2},
        {"home and end", {T("xyz"), K(K_::Home), T("-"), K(K_::End), T("!")}, "-xyz!", "-xyz!", 5},
        {"moves stop at the ends", {T("a"), K(K_::Right), K(K_::Delete), K(K_::Home),
                                    K(K_::Left), K(K_::Backspace)}, "a", "a", 0},
        {"select all, then typing replaces", {T("old"), K(K_::SelectAll), T("new")}, "new", "new", 3},
        {"select all, then backspace clears", {T("old"), K(K_::SelectAll), K(K_::Backspace)}, "", "", 0},
        {"select all, then left leaves the caret at the start",
         {T("old"), K(K_::SelectAll), K(K_::Left), T(">")}, ">old", ">old", 1},
        {"clear", {T("some"), K(K_::Clear)}, "", "", 0},
        {"one line: breaks and tabs become spaces, controls go",
         {T("a\r\nb\tc\x01\x7f" "d")}, "a b cd", "a b cd", 6},
        {"invalid bytes dropped", {T("a\xff\xc3(b\xed\xa0\x80" "c\xf0\x9f\x98")}, "a(bc", "a(bc", 4},
        {"composition shown at the caret, not yet in the text",
         {T("ab"), K(K_::Left), C("にほ")}, "ab", "aにほb", 1},
        {"keys belong to the input method while composing",
         {T("ab"), C("に"), K(K_::Backspace), K(K_::Left)}, "ab", "abに", 2},
        {"committing ends the composition", {T("a"), C("にほ"), T("日本"), T("!")}, "a日本!",
         "a日本!", 4},
        {"an emptied composition shows nothing", {T("a"), C("x"), C("")}, "a", "a", 1},
        {"composition over a selection replaces it once composed",
         {T("old"), K(K_::SelectAll), C("ñ"), T("ñ")}, "ñ", "ñ", 1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextEdit e;
        for (const Step& s : c.steps) {
            if (s.kind == 't') e.Insert(s.text);
            if (s.kind == 'c') e.Compose(s.text, s.n);
            if (s.kind == 'k') e.Apply(s.key);
        }
        EXPECT_EQ(e.Text(), c.text);
        EXPECT_EQ(e.Shown(), c.shown);
        EXPECT_EQ(Engine::UI::Utf8Length(e.Text().substr(0, e.Caret())), c.caretCodePoints);
    }
}

TEST(TextEdit, CompositionCursorAndLengthCap) {
    TextEdit e;
    e.Insert("a");
    e.Compose("にほん", 1);  // the input method's cursor after its first letter
    EXPECT_EQ(e.Shown().substr(0, e.ShownCaret()), "aに");
    e.Insert(std::string(500, 'x'));
    EXPECT_EQ(Engine::UI::Utf8Length(e.Text()), TextEdit::kMaxCodePoints);
    EXPECT_FALSE(e.Insert("y"));  // full
}

class TextFieldTest : public UiTest::UiFixture {
protected:
    // A field 400 wide at (100, 1000) with a text part inset by 20, placeholder, caret,
    // underline and selection; a button elsewhere.
    void Build() {
        auto* f = Panel("Field", nullptr, 100, 1000, 400, 100);
        field = f->Object().AddComponent<Engine::UI::TextField>();
        auto* textRt = Box("Text", &f->Object(), 20, 0, 360, 100);
        field->textComponent = textRt->Object().AddComponent<Engine::UI::Text>();
        field->textComponent->fontSize = 40;
        field->textComponent->wrap = false;
        auto* ph = Box("Placeholder", &f->Object(), 20, 0, 360, 100);
        field->placeholder = ph->Object().AddComponent<Engine::UI::Text>();
        field->placeholder->text = "Search";
        field->caret = Panel("Caret", &textRt->Object(), 0, 0, 4, 40)->Object().GetComponent<Engine::UI::Image>();
        field->compositionUnderline =
            Panel("Underline", &textRt->Object(), 0, 0, 4, 3)->Object().GetComponent<Engine::UI::Image>();
        field->selection = Panel("Selection", &textRt->Object(), 0, 0, 4, 40)->Object().GetComponent<Engine::UI::Image>();
        for (auto* g : {field->caret, field->compositionUnderline, field->selection})
            g->raycastTarget = false;
        other = Panel("Other", nullptr, 100, 600, 400, 100)->Object().AddComponent<Engine::UI::Button>();
        field->onValueChanged.AddListener([this](const std::string& s) { values.push_back(s); });
        Start();
        Frames(1);
    }
    Engine::UI::TextInput& Input() { return Engine::UI::TextInput::Current(); }
    bool Shown(Engine::UI::Graphic* g) { return g->Object().ActiveSelf(); }
    float CaretX() { return field->caret->GetRectTransform()->WorldRect().x; }
    const std::string& Drawn() { return field->textComponent->GetText(); }

    Engine::UI::TextField* field = nullptr;
    Engine::UI::Button* other = nullptr;
    std::vector<std::string> values;
};

TEST_F(TextFieldTest, ATapStartsEditingTypedTextArrivesAndATapElsewhereEndsIt) {
    Build();
    Input().QueueText("lost");  // nothing takes the keyboard yet
    Frames(1);
    EXPECT_TRUE(field->GetText().empty());
    EXPECT_TRUE(Shown(field->placeholder));
    EXPECT_FALSE(Shown(field->caret));

    Tap(300, 1050);
    EXPECT_TRUE(field->IsEditing());
    EXPECT_TRUE(Shown(field->caret));
    Input().QueueText("dr");
    Input().QueueText("ä");
    Frames(1);
    EXPECT_EQ(field->GetText(), "drä");
    EXPECT_EQ(values, (std::vector<std::string>{"dr", "drä"}));
    EXPECT_FALSE(Shown(field->placeholder));
    // Fixed advance: 0.5 x 40 per code point from the text part's left edge.
    EXPECT_FLOAT_EQ(CaretX(), 120 + 3 * 20);

    Input().QueueComposition("ごん", 2);
    Frames(1);
    EXPECT_EQ(Drawn(), "dräごん");
    EXPECT_TRUE(Shown(field->compositionUnderline));
    EXPECT_FLOAT_EQ(field->compositionUnderline->GetRectTransform()->WorldRect().x, 120 + 60);
    EXPECT_FLOAT_EQ(field->compositionUnderline->GetRectTransform()->WorldRect().width, 40);
    EXPECT_FLOAT_EQ(CaretX(), 120 + 5 * 20);
    EXPECT_EQ(values.size(), 2u);  // composing changes nothing yet

    Tap(300, 650);
    EXPECT_FALSE(field->IsEditing());
    EXPECT_FALSE(Shown(field->caret));
    EXPECT_EQ(Drawn(), "drä");  // the unfinished composition went with the editing
}

TEST_F(TextFieldTest, LongTextScrollsToKeepTheCaretInView) {
    Build();
    Tap(300, 1050);
    Input().QueueText(std::string(30, 'a') + "XYZ");  // 33 x 20 = 660 > 360
    Frames(1);
    EXPECT_EQ(Drawn().substr(Drawn().size() - 3), "XYZ");
    EXPECT_LE(CaretX() + 4, 120 + 360 + 0.01f);
    EXPECT_LE(float(Drawn().size()) * 20, 360);
    Input().QueueKey(EditKey::Home);
    Frames(1);
    EXPECT_EQ(Drawn().substr(0, 3), "aaa");
    EXPECT_EQ(Drawn().find('X'), std::string::npos);
    EXPECT_FLOAT_EQ(CaretX(), 120);
    // Text that fits again shows whole.
    Input().QueueKey(EditKey::Clear);
    Input().QueueText("ok");
    Frames(1);
    EXPECT_EQ(Drawn(), "ok");
}

TEST_F(TextFieldTest, EscapeClearsThenGoesBackAndEnterStopsEditing) {
    Build();
    Tap(300, 1050);
    Input().QueueText("x");
    Frames(1);
    Input().QueueEscape();
    Frames(1);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(field->IsEditing());
    EXPECT_FALSE(runtime->GetInput().GetKeyDown(Engine::Key::Escape));
    Input().QueueEscape();
    Frames(1);
    EXPECT_FALSE(field->IsEditing());
    Frames(1);  // the back key goes down in the next frame
    EXPECT_TRUE(runtime->GetInput().GetKeyDown(Engine::Key::Escape));
    Tap(300, 1050);
    Input().QueueSubmit();
    Frames(1);
    EXPECT_FALSE(field->IsEditing());
}

TEST_F(TextFieldTest, TheKeyboardFocusMovingOntoTheFieldStartsEditing) {
    Build();
    auto& nav = Engine::UI::FocusNavigator::Current();
    nav.QueueMove(1);  // the field, first in reading order
    Frames(1);
    ASSERT_EQ(nav.Focused(), &field->Object());
    EXPECT_TRUE(field->IsEditing());
    nav.QueueMove(1);
    Frames(1);
    EXPECT_FALSE(field->IsEditing());
    // Enter on the focused field starts editing again.
    nav.QueueMove(-1);
    Frames(1);
    Input().QueueSubmit();
    Frames(1);
    EXPECT_FALSE(field->IsEditing());
    nav.QueueActivate();
    Frames(1);
    EXPECT_TRUE(field->IsEditing());
    // A field that goes away stops taking the keyboard.
    field->Object().SetActive(false);
    EXPECT_FALSE(Input().Editing());
}

}  // namespace
