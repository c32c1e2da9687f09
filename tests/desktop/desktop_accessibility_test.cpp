// What a screen reader learns about the window's boxes, options and button through Qt's
// accessibility interface: the caption beside each control, and which boxes hold results.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QAccessible>
#include <QAccessibleInterface>

#include "tests/window/window_fixture.h"
#include "qt/widgets/loan_radio_button.h"
#include "qt/widgets/separator_bar.h"
#include "window/control_table.h"
#include "window/window_title.h"

namespace {

using feecalc::ui::Kind;
using feecalc::ui::testing::WindowTest;

// One control's expected accessible view: its name in the window, its role, and the Name and
// Description texts a screen reader gets. An empty description means the control must report none.
struct Expected {
    const char* control;
    QAccessible::Role role;
    const char* name;
    const char* description;
};

// In the words of the captions on screen.
const Expected kSpoken[] = {
    {"编辑框9", QAccessible::EditableText, "成交价格", "元"},
    {"编辑框10", QAccessible::EditableText, "评估价格", "元"},
    {"编辑框11", QAccessible::EditableText, "房屋原价", "元"},
    {"编辑框17", QAccessible::EditableText, "房屋面积", "㎡"},
    {"编辑框16", QAccessible::EditableText, "维修基金税率", "元/㎡"},
    {"编辑框1", QAccessible::EditableText, "契税", "计算结果"},
    {"编辑框2", QAccessible::EditableText, "维修基金", "计算结果"},
    {"编辑框3", QAccessible::EditableText, "营业税", "计算结果"},
    {"编辑框4", QAccessible::EditableText, "个人所得税", "计算结果"},
    {"编辑框5", QAccessible::EditableText, "评估费", "计算结果"},
    {"编辑框6", QAccessible::EditableText, "中介服务费", "计算结果"},
    {"编辑框7", QAccessible::EditableText, "买卖公正费", "计算结果"},
    {"编辑框8", QAccessible::EditableText, "交易服务费", "计算结果"},
    {"编辑框12", QAccessible::EditableText, "抵押公正费", "计算结果"},
    {"编辑框13", QAccessible::EditableText, "按揭服务费", "计算结果"},
    {"编辑框15", QAccessible::EditableText, "最大贷款金额", "计算结果"},
    {"编辑框14", QAccessible::EditableText, "费用 约合", "计算结果"},
    {"选择框1", QAccessible::CheckBox, "全额 2%", "个税征收比例"},
    {"选择框2", QAccessible::CheckBox, "差额 20%", "个税征收比例"},
    {"选择框3", QAccessible::CheckBox, "1.5%", "契税征收比例"},
    {"选择框4", QAccessible::CheckBox, "3%", "契税征收比例"},
    {"选择框8", QAccessible::CheckBox, "是", "是否满五年"},
    {"选择框7", QAccessible::CheckBox, "否", "是否满五年"},
    {"单选框1", QAccessible::RadioButton, "贷40%", ""},
    {"单选框2", QAccessible::RadioButton, "贷60%", ""},
    {"按钮1", QAccessible::Button, "计算", ""},
};

using AccessibilityTest = WindowTest;

TEST_F(AccessibilityTest, EveryBoxOptionAndTheButtonIsNamedByItsCaption) {
    window.setControlVisible("编辑框3", false);  // a hidden box keeps its name for when it comes back
    for (const Expected& e : kSpoken) {
        SCOPED_TRACE(e.control);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control(e.control));
        // ASSERT_NE returns from the whole test, not just from this row, so one control without an
        // interface stops the checks of every row after it.
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->role(), e.role);
        EXPECT_EQ(spoken->text(QAccessible::Name).toStdString(), e.name);
        EXPECT_EQ(spoken->text(QAccessible::Description).toStdString(), e.description);
    }
}

// Guards kSpoken against the control table. Each edit box, check box, radio button and push button
// in kControlTable must be listed there exactly once and must have a non-empty accessible name.
TEST_F(AccessibilityTest, NoControlThatTakesTheFocusIsLeftOutOrNamedByItsPlaceholder) {
    std::set<std::string> listed;
    for (const Expected& e : kSpoken)
        listed.insert(e.control);
    for (const feecalc::ui::ControlRow& row : feecalc::ui::kControlTable) {
        // Labels, transparent labels and separator bars are skipped here. The bars are checked by
        // the frame test below.
        if (row.kind != Kind::EditBox && row.kind != Kind::CheckBox && row.kind != Kind::RadioButton &&
            row.kind != Kind::PushButton)
            continue;
        SCOPED_TRACE(std::string(row.name));
        // listed is a set, so the count is 1 when the row is in kSpoken and 0 when a control was
        // added to the table but not to this test.
        EXPECT_EQ(listed.count(std::string(row.name)), 1u) << "not in the table of this test";
        const QString name = QAccessible::queryAccessibleInterface(control(row.name))->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty());
        // The push button is exempt because its table text is its real caption, so its name equals
        // row.text. For the other kinds row.text is only a placeholder and must not be what is
        // spoken.
        if (row.kind != Kind::PushButton) {
            EXPECT_NE(name.toStdString(), row.text) << "the placeholder caption is spoken";
        }
    }
}

// The frame's accessible name and the window title are compared with two different constants. The
// title itself keeps its CR LF, which the spoken name leaves out.
TEST_F(AccessibilityTest, TheWindowIsAFrameNamedWithoutItsLineEndAndTheBarsAreNamedSeparatorsThatTakeTheFocus) {
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name).toStdString(), feecalc::ui::kWindowTitleWords);
    EXPECT_EQ(window.windowTitle().toStdString(), feecalc::ui::kWindowTitle) << "the title itself keeps CR LF";

    // Each of the four bars is named for the side of the results frame it draws. Each must also
    // report focusable, as the bars are keyboard stops too.
    const struct {
        const char* control;
        const char* name;
    } bars[] = {{"分隔条3", "计算结果框上边"}, {"分隔条2", "计算结果框下边"}, {"分隔条1", "计算结果框左边"}, {"分隔条5", "计算结果框右边"}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.control);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control(bar.control));
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->role(), QAccessible::Separator);
        EXPECT_EQ(spoken->text(QAccessible::Name).toStdString(), bar.name);
        EXPECT_TRUE(spoken->state().focusable);
    }
}

// Qt keeps the first accessible object it makes for a widget, and from Qt 6.8 on it makes the
// window's while its title is set: the calculator's own objects must be there from the moment a
// widget exists, not only once a window has been given its names. Widgets made outside any
// window show it on every Qt.
TEST(AccessibleFactory, TheCalculatorsOwnKindsOfWidgetSpeakTheirRolesFromTheirFirstMoment) {
    // A bare parent that is never shown and is not a MainWindow. It owns both children and deletes
    // them when it goes out of scope.
    QWidget parent;
    auto* loan = new feecalc::ui::LoanRadioButton(QStringLiteral("贷40%"), &parent);
    auto* bar = new feecalc::ui::SeparatorBar(Qt::gray, &parent);
    const struct {
        const char* what;
        QObject* widget;
        QAccessible::Role role;
    } cases[] = {
        {"a loan option outside the window", loan, QAccessible::RadioButton},
        {"a separator bar outside the window", bar, QAccessible::Separator},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This is the first query for each widget, so it sees whichever interface existed from the
        // moment the widget was made.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->role(), c.role);
    }
}

// Both loan options start checkable and unchecked. The test then moves the choice from 单选框1 to
// 单选框2 through the accessibility action alone.
TEST_F(AccessibilityTest, ALoanOptionSaysWhetherItIsChosenAndAScreenReaderCanChooseIt) {
    QAccessibleInterface* loan40 = QAccessible::queryAccessibleInterface(control("单选框1"));
    QAccessibleInterface* loan60 = QAccessible::queryAccessibleInterface(control("单选框2"));
    EXPECT_TRUE(loan40->state().checkable);
    EXPECT_FALSE(loan40->state().checked);
    EXPECT_FALSE(loan60->state().checked);

    // Pressing through the reader is a click: the handler clears the partner.
    click("单选框1");
    // A precondition: if the click had not checked 单选框1, the later check that the action cleared
    // it would prove nothing.
    ASSERT_TRUE(loan40->state().checked);
    ASSERT_NE(loan60->actionInterface(), nullptr);
    // The press action goes through the button's click, so the window's handler unchecks the
    // partner. The accessible state and window.isChecked must then agree.
    loan60->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(loan60->state().checked);
    EXPECT_FALSE(loan40->state().checked);
    EXPECT_TRUE(window.isChecked("单选框2"));
    EXPECT_FALSE(window.isChecked("单选框1"));
}

}  // namespace
