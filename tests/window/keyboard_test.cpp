// The window's own keys: the keyboard order, the arrows on the loan options, Esc, Enter and F1,
// and the focus on activation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>

#include "calc/fee_boxes.h"
#include "tests/test_support.h"
#include "tests/window/window_fixture.h"

namespace {

using namespace feecalc::ui;
using feecalc::ui::testing::WindowTest;

// The stops with every control shown, from 编辑框1 on.
const std::vector<std::string> kStops = {
    "编辑框1",  "编辑框2",  "编辑框3",  "编辑框4",  "编辑框6",  "编辑框7", "编辑框8", "编辑框9",
    "编辑框10", "编辑框11", "选择框1",  "选择框2",  "选择框3",  "选择框4", "编辑框12", "编辑框5",
    "编辑框13", "编辑框14", "按钮1",    "选择框7",  "选择框8",  "编辑框15", "编辑框16", "编辑框17",
    "分隔条1",  "分隔条2",  "分隔条3",  "分隔条5",  "单选框1",  "单选框2",
};

using KeyboardTest = WindowTest;

TEST_F(KeyboardTest, TheFirstActivationFocusesTheDeedTaxBoxAndTabVisitsEveryStopInOrder) {
    ASSERT_EQ(focused(), "编辑框1");
    std::vector<std::string> visited{focused()};
    // The first stop plus 29 presses gives 30 entries, the length of kStops.
    for (int press = 0; press < 29; ++press) {
        key(Qt::Key_Tab);
        visited.push_back(focused());
    }
    EXPECT_EQ(visited, kStops);
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "编辑框1") << "the thirtieth press comes back";

    std::vector<std::string> backwards;
    for (int press = 0; press < 30; ++press) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        backwards.push_back(focused());
    }
    // Reversed order without its last element, 编辑框1: the first Shift+Tab from 编辑框1 lands on 单选框2
    // and the thirtieth returns to 编辑框1.
    std::vector<std::string> expected(kStops.rbegin(), kStops.rend() - 1);
    expected.push_back("编辑框1");
    EXPECT_EQ(backwards, expected) << "Shift+Tab from 编辑框1 goes to 单选框2 and runs the order backwards";
}

TEST_F(KeyboardTest, TabFollowsTheStopsAsTheyAreNow) {
    using Setup = std::function<void(MainWindow&)>;
    const Setup nothing = [](MainWindow&) {};
    const Setup hideBusinessTax = [](MainWindow& w) { w.setControlVisible("编辑框3", false); };
    struct Case {
        const char* what;
        Setup setup;
        const char* from;  // nullptr: no control has the focus
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> expected;  // the focus after each press
    } const cases[] = {
        {"编辑框3 hidden: Tab passes over it", hideBusinessTax, "编辑框2", Qt::Key_Tab, {}, {"编辑框4"}},
        {"编辑框3 hidden: Shift+Tab passes over it", hideBusinessTax, "编辑框4", Qt::Key_Backtab, Qt::ShiftModifier,
         {"编辑框2"}},
        {"Shift with Tab itself, as some keyboards send it", nothing, "编辑框1", Qt::Key_Tab, Qt::ShiftModifier,
         {"单选框2"}},
        {"from 编辑框17 to the bars, 单选框1 four presses later", nothing, "编辑框17", Qt::Key_Tab, {},
         {"分隔条1", "分隔条2", "分隔条3", "分隔条5", "单选框1"}},
        {"the focused 编辑框3 hidden: Tab goes on from its place", [](MainWindow& w) {
             // Focus is given before hiding, so the next Tab goes on from the hidden box's place:
             // 编辑框4, then 编辑框6.
             w.control("编辑框3")->setFocus();
             w.setControlVisible("编辑框3", false);
         }, nullptr, Qt::Key_Tab, {}, {"编辑框4", "编辑框6"}},
        {"the focused 编辑框3 hidden: Shift+Tab goes back from its place", [](MainWindow& w) {
             w.control("编辑框3")->setFocus();
             w.setControlVisible("编辑框3", false);
         }, nullptr, Qt::Key_Backtab, Qt::ShiftModifier, {"编辑框2"}},
        {"a focused label is no stop: Tab goes on from its place", nothing, "标签3", Qt::Key_Tab, {}, {"编辑框1"}},
        {"a focused label: Shift+Tab wraps round from its place", nothing, "标签3", Qt::Key_Backtab,
         Qt::ShiftModifier, {"单选框2"}},
        {"a label between the check boxes", nothing, "标签16", Qt::Key_Tab, {}, {"选择框3"}},
        {"a disabled check box is skipped",
         [](MainWindow& w) { w.control("选择框2")->setEnabled(false); }, "选择框1", Qt::Key_Tab, {}, {"选择框3"}},
        {"no control has the focus: Tab does nothing", [](MainWindow& w) { w.setFocus(); }, nullptr, Qt::Key_Tab,
         {}, {""}},
        {"no control has the focus: Shift+Tab does nothing", [](MainWindow& w) { w.setFocus(); }, nullptr,
         Qt::Key_Backtab, Qt::ShiftModifier, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own window, so a hidden or disabled control from one case cannot
        // change the next.
        MainWindow fresh;
        fresh.show();
        fresh.activateWindow();
        // Key clicks go to the window handle, which must be active to receive them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
        c.setup(fresh);
        // A null from keeps whatever focus the setup left, including the window itself.
        if (c.from)
            fresh.control(c.from)->setFocus();
        std::vector<std::string> after;
        for (std::size_t press = 0; press < c.expected.size(); ++press) {
            QTest::keyClick(fresh.windowHandle(), c.key, c.modifiers);
            const QWidget* now = QApplication::focusWidget();
            // The focus is named "" when the window itself holds it, "?" when it is no control of
            // the table, or else by its row's name.
            std::string name = now == &fresh ? "" : "?";
            for (const ControlRow& row : kControlTable)
                if (fresh.control(row.name) == now)
                    name = row.name;
            after.push_back(name);
        }
        EXPECT_EQ(after, c.expected);
    }
}

TEST_F(KeyboardTest, ABarTakesTheFocusWithoutDrawingAFocusMark) {
    QWidget* bar = control("分隔条1");
    // Grabbed before the bar has focus, as the reference picture.
    const QImage unfocused = bar->grab().toImage();
    focus("编辑框17");
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), "分隔条1");
    // Identical pixels mean that taking the focus changed nothing drawn on the bar.
    EXPECT_EQ(bar->grab().toImage(), unfocused);
}

TEST_F(KeyboardTest, ArrowsOnARadioButtonMoveTheLoanChoiceAndTheFocus) {
    struct Case {
        const char* from;
        Qt::Key key;
        bool checked40, checked60;  // before the key
        const char* reached;
    } const cases[] = {
        {"单选框1", Qt::Key_Down, false, false, "单选框2"}, {"单选框1", Qt::Key_Right, true, false, "单选框2"},
        {"单选框1", Qt::Key_Up, false, true, "单选框2"},    {"单选框1", Qt::Key_Left, true, true, "单选框2"},
        {"单选框2", Qt::Key_Up, false, true, "单选框1"},    {"单选框2", Qt::Key_Left, false, false, "单选框1"},
        {"单选框2", Qt::Key_Down, true, false, "单选框1"},  {"单选框2", Qt::Key_Right, false, true, "单选框1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " key " << std::hex << c.key << " from " << c.checked40
                                          << c.checked60);
        // Setting both buttons covers all four starting states, both checked and neither among
        // them; the outcome must not depend on them.
        window.setChecked("单选框1", c.checked40);
        window.setChecked("单选框2", c.checked60);
        focus(c.from);
        QSignalSpy clicks40(button("单选框1"), &QAbstractButton::clicked);
        QSignalSpy clicks60(button("单选框2"), &QAbstractButton::clicked);
        key(c.key);
        // Reaching 单选框1 means it alone ends checked; reaching 单选框2 means the reverse.
        const bool to40 = std::string_view(c.reached) == "单选框1";
        EXPECT_EQ(window.isChecked("单选框1"), to40);
        EXPECT_EQ(window.isChecked("单选框2"), !to40);
        // The reached button emits clicked exactly once and the other not at all, so a move by
        // arrow reaches the handlers as a mouse click would.
        EXPECT_EQ(clicks40.count(), to40 ? 1 : 0);
        EXPECT_EQ(clicks60.count(), to40 ? 0 : 1);
        EXPECT_EQ(focused(), c.reached);
    }

    // Down then Up comes back the same way.
    focus("单选框1");
    // Down from 单选框1 reaches 单选框2 and Up brings the focus and the check back to 单选框1.
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), "单选框1");
    EXPECT_TRUE(window.isChecked("单选框1"));
    EXPECT_FALSE(window.isChecked("单选框2"));
}

TEST_F(KeyboardTest, ArrowsElsewhereOrWithModifiersLeaveTheOptionsAlone) {
    struct Case {
        const char* what;
        const char* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<void(MainWindow&)> setup;
    } const cases[] = {
        {"on a check box", "选择框1", Qt::Key_Down, {}, [](MainWindow&) {}},
        {"on the button", "按钮1", Qt::Key_Right, {}, [](MainWindow&) {}},
        {"in an edit box", "编辑框15", Qt::Key_Up, {}, [](MainWindow&) {}},
        {"with Ctrl on a radio button", "单选框1", Qt::Key_Down, Qt::ControlModifier, [](MainWindow&) {}},
        {"with the other radio button hidden", "单选框1", Qt::Key_Down, {},
         [](MainWindow& w) { w.setControlVisible("单选框2", false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup(window);
        focus(c.from);
        key(c.key, c.modifiers);
        // No arrow here may check any option at all.
        for (std::string_view name : feecalc::testing::kAllOptions)
            EXPECT_FALSE(window.isChecked(name)) << name;
        // The cases share the fixture's window, so 单选框2 is shown again after every case.
        window.setControlVisible("单选框2", true);
    }
}

// Counts the close requests a window receives.
class CloseCounter : public QObject {
public:
    // Number of Close events seen by the filtered window.
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for each Close event and 0 for anything else.
        count += event->type() == QEvent::Close;
        // Returning false passes every event on, so the window still closes.
        return false;
    }
};

TEST_F(KeyboardTest, EscClosesTheWindowFromAnyControlButNotWithShiftCtrlOrAlt) {
    struct Case {
        const char* focus;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } const cases[] = {
        {"编辑框1", {}, true},  {"编辑框9", {}, true},  {"编辑框14", {}, true}, {"选择框3", {}, true},
        {"单选框2", {}, true},  {"按钮1", {}, true},    {"分隔条2", {}, true},
        {"编辑框9", Qt::ShiftModifier, false},          {"编辑框9", Qt::ControlModifier, false},
        {"编辑框9", Qt::AltModifier, false},           {"编辑框9", Qt::MetaModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.focus << " modifiers " << static_cast<int>(c.modifiers));
        // A fresh window per case, since a case that closes the window leaves it unusable for the
        // next.
        MainWindow fresh;
        CloseCounter closes;
        fresh.installEventFilter(&closes);
        fresh.show();
        fresh.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
        fresh.control(c.focus)->setFocus();
        QTest::keyClick(fresh.windowHandle(), Qt::Key_Escape, c.modifiers);
        EXPECT_EQ(closes.count, c.closes ? 1 : 0);
        // Meta does not block closing; Shift, Ctrl and Alt each keep the window open.
        EXPECT_EQ(fresh.isVisible(), !c.closes);
    }
}

TEST_F(KeyboardTest, EnterAndF1ChangeNothingInAnyBox) {
    // Every box holds the same text first, so a change to any box by any key shows up.
    for (std::string_view name : feecalc::testing::kAllBoxes)
        window.writeText(name, "12");
    for (std::string_view name : feecalc::testing::kAllBoxes) {
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_F1}) {
            SCOPED_TRACE(::testing::Message() << name << " key " << std::hex << k);
            focus(name);
            key(k);
            // Neither key moves the focus away from the box.
            EXPECT_EQ(focused(), name);
            for (std::string_view other : feecalc::testing::kAllBoxes)
                EXPECT_EQ(window.readText(other), "12") << other;
            EXPECT_TRUE(window.isVisible());
        }
    }
    // Keypad Enter arrives with the keypad modifier, a different event from Return, so it is sent
    // on its own.
    QTest::keyClick(handle(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window.readText("编辑框14"), "12");
}

TEST_F(KeyboardTest, ALaterActivationGivesTheFocusBackToTheControlThatHadIt) {
    ASSERT_EQ(focused(), "编辑框1");
    struct Case {
        const char* focus;
    } const cases[] = {{"编辑框9"}, {"选择框7"}, {"分隔条3"}, {"单选框2"}};
    // A second window takes the activation away, as another program would.
    QWidget other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        focus(c.focus);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        // While the other window is active, no control of this window has the focus.
        EXPECT_EQ(focused(), "");
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Each reactivation must return the focus to the control focused last, not to the first
        // stop.
        EXPECT_EQ(focused(), c.focus);
    }
}

}  // namespace
