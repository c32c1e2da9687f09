// The mouse on the window: dragging it by its background and labels, and the separator bars'
// tracking with its ghost.
#include <gtest/gtest.h>

#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>

#include "tests/window/window_fixture.h"
#include "qt/widgets/separator_bar.h"

namespace {

using namespace feecalc::ui;
using feecalc::ui::testing::WindowTest;

using MouseTest = WindowTest;

TEST_F(MouseTest, ALeftDragOnTheBackgroundOrALabelMovesTheWindowAndNothingElseDoes) {
    struct Case {
        const char* what;
        const char* control;  // nullptr: a point of the background
        QPoint point;         // in the window
        bool moves;
    } const cases[] = {
        {"标签11 成交价格", "标签11", {}, true},
        {"标签24, the notice", "标签24", {}, true},
        {"标签40, where 标签41 does not cover it", "标签40", {}, true},
        {"the background below the options", nullptr, {200, 450}, true},
        {"the background at the top right", nullptr, {500, 10}, true},
        {"透明标签2 房屋信息", "透明标签2", {}, false},
        {"透明标签1 计算结果", "透明标签1", {}, false},
        {"an edit box", "编辑框9", {}, false},
        {"a check box", "选择框1", {}, false},
        {"the button", "按钮1", {}, false},
        {"a separator bar", "分隔条2", {}, false},
    };
    // Down and across, so that the window never goes above the screen's top, where Qt 5's
    // offscreen platform would push it back.
    const QPoint shift(37, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint start = c.control ? at(c.control) : c.point;
        if (!c.control) {
            ASSERT_EQ(window.childAt(start), nullptr) << "not the background";
        }
        const QPoint before = window.pos();
        // The mouse keeps its place on the screen while the window moves under it.
        const QPoint target = window.mapToGlobal(start + shift);
        press(start);
        moveMouse(start + shift);
        release(window.mapFromGlobal(target));
        EXPECT_EQ(window.pos(), c.moves ? before + shift : before);
        // Once released, the window no longer follows the mouse.
        const QPoint settled = window.pos();
        moveMouse(window.mapFromGlobal(target) + QPoint(5, 5));
        EXPECT_EQ(window.pos(), settled);
    }
}

// A click that slips less than the desktop's drag distance is a click; once the mouse has gone that
// far, the window moves by the whole way from the press, the first pixels included.
TEST_F(MouseTest, TheWindowMovesOnlyOnceTheMouseHasGoneTheDragDistance) {
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    ASSERT_GT(distance, 2);
    struct Case {
        const char* what;
        QPoint slip;
        bool moves;
    } const cases[] = {
        {"2 px across", {2, 0}, false},
        {"a pixel short of the distance, diagonally", {(distance - 1) / 2, (distance - 1) - (distance - 1) / 2}, false},
        {"the distance down", {0, distance}, true},
        {"past the distance, up and left", {-distance, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint start = at("标签11");
        const QPoint before = window.pos();
        const QPoint target = window.mapToGlobal(start + c.slip);
        press(start);
        moveMouse(start + c.slip);
        release(window.mapFromGlobal(target));
        EXPECT_EQ(window.pos(), c.moves ? before + c.slip : before);
    }
}

// Esc while the window follows the mouse puts it back where the press found it and ends the drag,
// rather than closing the window as Esc does otherwise.
TEST_F(MouseTest, EscDuringADragPutsTheWindowBackAndLeavesItOpen) {
    struct Case {
        const char* what;
        const char* control;  // nullptr: a point of the background
        QPoint point;
    } const cases[] = {
        {"by 标签11", "标签11", {}},
        {"by the background", nullptr, {200, 450}},
    };
    const QPoint shift(40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint start = c.control ? at(c.control) : c.point;
        const QPoint before = window.pos();
        const QPoint target = window.mapToGlobal(start + shift);
        press(start);
        moveMouse(start + shift);
        ASSERT_EQ(window.pos(), before + shift) << "the drag has begun";
        key(Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible()) << "Esc during a drag closed the window";
        EXPECT_EQ(window.pos(), before);
        moveMouse(window.mapFromGlobal(target) + QPoint(5, 5));
        release(window.mapFromGlobal(target) + QPoint(5, 5));
        EXPECT_EQ(window.pos(), before) << "the window followed the mouse after Esc";
    }
}

TEST_F(MouseTest, ARightPressOnALabelDoesNotMoveTheWindow) {
    const QPoint before = window.pos();
    press(at("标签11"), Qt::RightButton);
    moveMouse(at("标签11") + QPoint(30, 30));
    release(at("标签11") + QPoint(30, 30), Qt::RightButton);
    EXPECT_EQ(window.pos(), before);
}

class SeparatorTest : public WindowTest {
public:
    SeparatorBar* bar(std::string_view name) { return static_cast<SeparatorBar*>(control(name)); }
    // Where the ghost is drawn: the one child of the window on screen that is none of its
    // controls, which all carry their names; an empty rectangle when there is none.
    QRect ghostRect() {
        for (const QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child->objectName().isEmpty())
                return child->geometry();
        return {};
    }
    // A bar tracks while it holds the mouse grab.
    static bool tracking(const SeparatorBar* bar) { return QWidget::mouseGrabber() == bar; }
    QImage picture() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect barPlaces[4];
    static constexpr const char* kBars[4] = {"分隔条1", "分隔条2", "分隔条3", "分隔条5"};
    void rememberBars() {
        for (int i = 0; i < 4; ++i)
            barPlaces[i] = control(kBars[i])->geometry();
    }
    void expectBarsUnmoved() {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(control(kBars[i])->geometry(), barPlaces[i]) << kBars[i];
    }
};

TEST_F(SeparatorTest, TheGhostFollowsTheMouseUpAndDownWithinTheClientArea) {
    rememberBars();
    SeparatorBar* left = bar("分隔条1");  // 8 x 304 at (232, 40)
    const QPoint grip = at("分隔条1");
    press(grip);
    ASSERT_TRUE(tracking(left));
    EXPECT_EQ(ghostRect(), QRect(232, 40, 8, 304)) << "drawn over the bar";

    struct Step {
        const char* what;
        QPoint offset;  // from the press
        int ghostTop;
    } const steps[] = {
        {"sideways only", {120, 0}, 40},
        {"down 50 and sideways", {-90, 50}, 90},
        {"up 30", {0, -30}, 10},
        {"far up: held at the top of the client area", {0, -300}, 0},
        {"far down: held at the client height less the bar's", {0, 400}, 512 - 304},
        {"back to 77", {3, 37}, 77},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        moveMouse(grip + s.offset);
        EXPECT_EQ(ghostRect(), QRect(232, s.ghostTop, 8, 304));
    }
    release(grip + QPoint(3, 37));
    EXPECT_FALSE(tracking(left));
    EXPECT_EQ(ghostRect(), QRect()) << "the ghost is gone";
    expectBarsUnmoved();
}

TEST_F(SeparatorTest, TheGhostInvertsEveryOtherPixelAndLeavesNoTrace) {
    const QImage before = picture();
    const QPoint grip = at("分隔条3");  // 296 x 8 at (232, 32)
    press(grip);
    moveMouse(grip + QPoint(0, 400));  // over the button face, the notice and the button
    const QRect ghost = ghostRect();
    ASSERT_EQ(ghost, QRect(232, 432, 296, 8));
    const QImage during = picture();
    int inverted = 0, kept = 0;
    for (int y = ghost.top(); y <= ghost.bottom(); ++y)
        for (int x = ghost.left(); x <= ghost.right(); ++x) {
            const QRgb was = before.pixel(x, y), now = during.pixel(x, y);
            inverted += now == qRgb(255 - qRed(was), 255 - qGreen(was), 255 - qBlue(was));
            kept += now == was;
        }
    EXPECT_EQ(inverted, ghost.width() * ghost.height() / 2);
    EXPECT_EQ(kept, ghost.width() * ghost.height() / 2);
    release(grip + QPoint(0, 400));
    EXPECT_EQ(picture(), before);
}

TEST_F(SeparatorTest, EscARightPressOrLosingTheGrabOrTheWindowEndsTrackingAndLeavesAllAsItWas) {
    struct Case {
        const char* what;
        std::function<void(SeparatorTest&, QPoint)> end;
    } const cases[] = {
        {"Esc", [](SeparatorTest& t, QPoint) { t.key(Qt::Key_Escape); }},
        {"a right press", [](SeparatorTest& t, QPoint p) { t.press(p, Qt::RightButton); t.release(p, Qt::RightButton); }},
        {"release at the height it started",
         [](SeparatorTest& t, QPoint p) {
             t.moveMouse(p - QPoint(0, 60));
             t.release(p + QPoint(0, 100));
         }},
        {"another widget takes the mouse grab",
         [](SeparatorTest& t, QPoint p) {
             t.control("编辑框9")->grabMouse();
             t.moveMouse(p + QPoint(0, 30));
             t.control("编辑框9")->releaseMouse();
         }},
        {"another window activated",
         [](SeparatorTest&, QPoint) {
             QWidget other;
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         }},
    };
    rememberBars();
    const QImage before = picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeparatorBar* bottom = bar("分隔条2");
        const QPoint grip = at("分隔条2");
        press(grip);
        moveMouse(grip - QPoint(0, 100));
        ASSERT_EQ(ghostRect(), QRect(232, 236, 296, 8));
        c.end(*this, grip - QPoint(0, 100));
        EXPECT_FALSE(tracking(bottom));
        EXPECT_EQ(ghostRect(), QRect());
        if (!window.isActiveWindow()) {
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        // The left button may still be down; a release and a move must not bring the ghost back.
        release(grip);
        moveMouse(grip + QPoint(0, 20));
        EXPECT_EQ(ghostRect(), QRect());
        EXPECT_TRUE(window.isVisible()) << "Esc while tracking does not close the window";
        expectBarsUnmoved();
        EXPECT_EQ(picture(), before);
    }
}

}  // namespace
