// A fresh calculator window for each test, shown and active under the offscreen platform, and
// input that goes the way a user's does: mouse and keys enter through the window and Qt routes
// them (mouse grab, focus widget, event filters), as they would from a display.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "qt/window/main_window.h"

namespace feecalc::ui::testing {

class WindowTest : public ::testing::Test {
public:
    WindowTest() {
        window.show();
        window.activateWindow();
        waitedForActive = QTest::qWaitForWindowActive(&window);
    }
    void SetUp() override { ASSERT_TRUE(waitedForActive) << "the window never became active"; }

    QWidget* control(std::string_view name) const {
        QWidget* widget = window.control(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QAbstractButton* button(std::string_view name) const { return qobject_cast<QAbstractButton*>(control(name)); }
    QLineEdit* box(std::string_view name) const { return qobject_cast<QLineEdit*>(control(name)); }

    // The name of the control with the focus, "" for none, "?" for a widget that is no control.
    std::string focused() const {
        const QWidget* widget = QApplication::focusWidget();
        if (!widget)
            return "";
        for (const ControlRow& row : kControlTable)
            if (window.control(row.name) == widget)
                return std::string(row.name);
        return "?";
    }

    // A point of a control, in the window's coordinates; the control's centre by default.
    QPoint at(std::string_view name, QPoint inside = {-1, -1}) const {
        const QWidget* widget = window.control(name);
        const QPoint local = inside.x() < 0 ? widget->rect().center() : inside;
        return widget->mapTo(&window, local);
    }

    QWindow* handle() const { return window.windowHandle(); }

    void press(QPoint where, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(handle(), b, keys, where);
    }
    void release(QPoint where, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseRelease(handle(), b, keys, where);
    }
    void moveMouse(QPoint where) { QTest::mouseMove(handle(), where); }
    void click(std::string_view name, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(handle(), b, {}, at(name));
    }
    void rightPress(std::string_view name, Qt::KeyboardModifiers keys = {}) {
        press(at(name), Qt::RightButton, keys);
        release(at(name), Qt::RightButton, keys);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers keys = {}) { QTest::keyClick(handle(), k, keys); }
    void type(std::string_view text) {
        for (char c : text)
            QTest::keyClick(handle(), c);
    }
    void focus(std::string_view name) {
        control(name)->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(focused(), name);
    }

    MainWindow window;
    bool waitedForActive = false;
};

}  // namespace feecalc::ui::testing
