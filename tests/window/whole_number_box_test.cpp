// The deed-tax box 编辑框1: what typing lets in, and the form its text takes when the box loses
// the focus.
#include <gtest/gtest.h>

#include <string>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>

#include "calc/fee_boxes.h"
#include "tests/test_support.h"
#include "tests/window/window_fixture.h"

namespace {

using feecalc::ui::testing::WindowTest;

// Each test gets its own WindowTest and so its own MainWindow, so the box pointer is looked up
// once in the constructor and stays valid for the whole test.
class WholeNumberTest : public WindowTest {
public:
    WholeNumberTest() { deedTax = box("编辑框1"); }
    // Pastes text over the whole of 编辑框1 with Ctrl+V.
    void paste(const QString& text) {
        // The box is focused first so that the Ctrl+V sent through the window handle reaches it,
        // and selectAll makes the paste replace the old text instead of inserting at the caret.
        focus("编辑框1");
        deedTax->selectAll();
        // The clipboard is filled before the key is sent, because Ctrl+V reads it when the key
        // arrives.
        QGuiApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    QLineEdit* deedTax = nullptr;
};

// Each case starts from an empty, focused box and sends its keys through the window; the box then
// holds only the kept characters, or the result of the ordinary edit.
TEST_F(WholeNumberTest, TypingLetsInOnlyASignAndDigitsAndEditsAsUsual) {
    struct Case {
        const char* what;
        std::function<void(WholeNumberTest&)> keys;
        const char* expected;
    } const cases[] = {
        {"1, 2, a, full stop, 5", [](WholeNumberTest& t) { t.type("12a.5"); }, "125"},
        {"a minus sign anywhere, and digits", [](WholeNumberTest& t) { t.type("-3-0"); }, "-3-0"},
        {"plus, space, letters, comma, e", [](WholeNumberTest& t) { t.type("+ xE,e"); }, ""},
        {"Backspace", [](WholeNumberTest& t) { t.type("123"); t.key(Qt::Key_Backspace); }, "12"},
        {"Delete after Home",
         [](WholeNumberTest& t) {
             // Home puts the caret before the 9, so Delete removes the 9 and leaves "87".
             t.type("987");
             t.key(Qt::Key_Home);
             t.key(Qt::Key_Delete);
         },
         "87"},
        {"Ctrl+A then a digit replaces all",
         [](WholeNumberTest& t) {
             t.type("55");
             t.key(Qt::Key_A, Qt::ControlModifier);
             t.type("6");
         },
         "6"},
        {"a key whose text mixes digits and letters keeps the digits",
         [](WholeNumberTest& t) {
             // A single key event whose text is "4x2" keeps 4 and 2, so the filter works on each
             // character of a key's text and does not take or drop the whole key.
             QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("4x2"));
             QCoreApplication::sendEvent(t.deedTax, &press);
         },
         "42"},
        {"an input method's commit keeps full-width digits as ASCII and drops the rest",
         [](WholeNumberTest& t) {
             QInputMethodEvent commit;
             // 7 is kept, the CJK character is dropped, the minus is kept, the full-width ８
             // becomes 8 and 1 is kept, giving "7-81".
             commit.setCommitString(QStringLiteral("7五-８1"));
             QCoreApplication::sendEvent(t.deedTax, &commit);
         },
         "7-81"},
        {"a full-width commit of a negative number, full stop and all",
         [](WholeNumberTest& t) {
             QInputMethodEvent commit;
             // The full-width minus becomes '-', the full-width digits become 123 and 5, and the
             // full-width full stop is dropped, giving "-1235".
             commit.setCommitString(QStringLiteral("－１２３．５"));
             QCoreApplication::sendEvent(t.deedTax, &commit);
         },
         "-1235"},
        {"a key that types a full-width digit",
         [](WholeNumberTest& t) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("９"));
             QCoreApplication::sendEvent(t.deedTax, &press);
         },
         "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // writeText is not filtered (see the next test), so it empties the box whatever the
        // previous case left in it.
        window.writeText("编辑框1", "");
        focus("编辑框1");
        c.keys(*this);
        EXPECT_EQ(deedTax->text().toStdString(), c.expected);
    }
}

// Pasted and written text both stay exactly as given while the box keeps the focus; only typed
// keys are filtered.
TEST_F(WholeNumberTest, PasteAndWriteTextAreNotFiltered) {
    paste(QStringLiteral("4.5e+13 abc"));
    EXPECT_EQ(window.readText("编辑框1"), "4.5e+13 abc");
    window.writeText("编辑框1", "1.#INF");
    EXPECT_EQ(window.readText("编辑框1"), "1.#INF");
}

// Tab moves the focus to 编辑框2, and the box rewrites its text then. Text that overflows is clamped
// to the int range, as in "99999999999" → "2147483647". Only the leading number is kept, as in
// "4.5e+13" → "4". A zero result is shown as "", and full-width digits such as "１２" give "".
TEST_F(WholeNumberTest, LosingTheFocusRewritesTheTextAsAWholeNumber) {
    struct Case {
        const char* pasted;
        const char* after;
    } const cases[] = {
        {"1.9", "1"},
        {"  42", "42"},
        {"007", "7"},
        {"0", ""},
        {"-0", ""},
        {"99999999999", "2147483647"},
        {"-99999999999", "-2147483648"},
        {"abc", ""},
        {"", ""},
        {"4.5e+13", "4"},
        {"+5", "5"},
        {"\t\n-12x", "-12"},
        {"2147483647", "2147483647"},
        {"2147483648", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"-2147483649", "-2147483648"},
        {"99999999999999999999999999", "2147483647"},
        {"--5", ""},
        {"- 5", ""},
        {"1.#INF", "1"},
        {"１２", ""},
        {"12 34", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.pasted << '"');
        paste(QString::fromUtf8(c.pasted));
        // The paste must arrive unchanged, so that `after` shows only what the loss of focus does.
        ASSERT_EQ(window.readText("编辑框1"), c.pasted);
        key(Qt::Key_Tab);
        // The rewrite is checked only once the focus has really left the box.
        EXPECT_EQ(focused(), "编辑框2");
        EXPECT_EQ(window.readText("编辑框1"), c.after);
    }
}

// textChanged is counted to show that text which is already whole raises no change signal at all.
TEST_F(WholeNumberTest, TheCaretGoesWhereTheSelectionBeganAndASettledTextIsLeftAlone) {
    struct Case {
        const char* text;
        int selectFrom, selectLength;  // a length of 0 is a bare caret
        const char* after;
        int caret;
        bool rewritten;
    } const cases[] = {
        {"1234.5", 2, 2, "1234", 2, true},
        {"1234.5", 5, -3, "1234", 2, true},  // selected leftwards: it began at the left end
        {"  42abc", 5, 2, "42", 2, true},    // past the new end: at the end
        {"007", 1, 0, "7", 1, true},
        {"0", 1, 0, "", 0, true},
        {"4500", 1, 2, "4500", 3, false},   // the caret stays at the selection's end
        {"-17", 3, 0, "-17", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The box is written while 编辑框2 has the focus, so it then gains the focus already holding
        // the case's text.
        focus("编辑框2");
        window.writeText("编辑框1", c.text);
        focus("编辑框1");
        deedTax->setSelection(c.selectFrom, c.selectLength);
        // The spy is made after the write and the selection, so it counts only the rewrite. "4500"
        // is already whole, so nothing is sent and the caret stays at 1+2 = 3.
        QSignalSpy changes(deedTax, &QLineEdit::textChanged);
        focus("编辑框9");
        EXPECT_EQ(window.readText("编辑框1"), c.after);
        EXPECT_EQ(deedTax->cursorPosition(), c.caret);
        EXPECT_EQ(changes.count(), c.rewritten ? 1 : 0);
    }
}

// Every other box keeps letters, dots and spaces after typing and after losing the focus.
TEST_F(WholeNumberTest, TheOtherBoxesTakeAnyText) {
    for (std::string_view name : feecalc::testing::kAllBoxes) {
        if (name == "编辑框1")
            continue;
        SCOPED_TRACE(std::string(name));
        focus(name);
        type("a1.5e+x 0");
        key(Qt::Key_Tab);
        EXPECT_EQ(window.readText(name), "a1.5e+x 0");
    }
}

}  // namespace
