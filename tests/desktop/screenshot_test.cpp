// The picture of the window that the README shows, docs/screenshot.png, is the program as it first
// shows itself: started as every test here starts it, on a bare virtual X server, in the same
// fonts, its window read pixel by pixel. With FEECALC_WRITE_SCREENSHOT naming a file, the test
// writes the window there instead of comparing (scripts/screenshot), so that the picture and the
// comparison come from one and the same start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "tests/desktop/x11_desk.h"

namespace {

using namespace std::chrono_literals;
using namespace feecalc::x11;

// The window's pixels as they are now.
QImage picture(Connection& x, xcb_window_t window) {
    const Geometry size = x.geometry(window);
    const std::vector<std::uint32_t> pixels = x.pixels(window, size.width, size.height);
    if (pixels.size() != static_cast<std::size_t>(size.width * size.height))
        return {};
    QImage picture(size.width, size.height, QImage::Format_RGB32);
    for (int row = 0; row < size.height; ++row)
        for (int column = 0; column < size.width; ++column)
            picture.setPixel(column, row, 0xff000000u | pixels[static_cast<std::size_t>(row * size.width + column)]);
    return picture;
}

// Whether the keyboard focus is in the window: with no window manager, Qt gives it to the window
// it shows, a moment after its first paint.
bool hasKeyboard(Connection& x, xcb_window_t window) {
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr);
    const bool held = focus && focus->focus == window;
    std::free(focus);
    return held;
}

// Where the picture and the window differ: how many pixels, within which rectangle.
struct Difference {
    int pixels = 0;
    QRect where;
};
Difference difference(const QImage& a, const QImage& b) {
    Difference found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++found.pixels;
                found.where |= QRect(x, y, 1, 1);
            }
    return found;
}

// The window as a clerk first sees it: painted, holding the keyboard, 编辑框1 focused with its
// caret shown, which the program's start puts there. The caret blinks, so the comparison takes
// the window's pixels again until they match or 5 s have passed: a picture of the settled window
// matches at once or half a blink later.
TEST(Screenshot, TheReadmesPictureIsTheProgramsFirstPaint) {
    const char* target = std::getenv("FEECALC_WRITE_SCREENSHOT");
    QImage shown;
    if (!target || !*target) {
        shown = QImage(QStringLiteral(FEECALC_SCREENSHOT)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shown.isNull()) << "cannot read " << FEECALC_SCREENSHOT;
    }
    VirtualScreen screen(1024, 768);
    Scratch scratch("feecalc-screenshot");
    Connection x(screen.display());
    Child program(FEECALC_PROGRAM, scratch.environment(screen.display()));
    const auto window = paintedWindow(x);
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(x, *window); }, Clock::now() + 10s)) << "no keyboard focus";
    ASSERT_TRUE(x.syncWithProgram(*window, Clock::now() + 10s)) << "the program did not answer";
    QImage painted = picture(x, *window);
    ASSERT_FALSE(painted.isNull()) << "the window's pixels could not be read";
    if (target && *target) {
        ASSERT_TRUE(painted.save(QString::fromLocal8Bit(target), "PNG")) << "cannot write " << target;
        std::printf("the first paint is written to %s\n", target);
    } else {
        ASSERT_EQ(shown.size(), painted.size()) << FEECALC_SCREENSHOT << " is not the window's size";
        Difference differs = difference(shown, painted);
        for (const auto deadline = Clock::now() + 5s; differs.pixels > 0 && Clock::now() < deadline;) {
            painted = picture(x, *window);
            differs = difference(shown, painted);
        }
        if (differs.pixels > 0) {
            const std::string kept = ::testing::TempDir() + "feecalc-first-paint.png";
            painted.save(QString::fromStdString(kept), "PNG");
            ADD_FAILURE() << differs.pixels << " pixels differ from " << FEECALC_SCREENSHOT << ", within ("
                          << differs.where.left() << ", " << differs.where.top() << ") to (" << differs.where.right()
                          << ", " << differs.where.bottom() << "); the window is kept in " << kept
                          << ", and scripts/screenshot writes the picture anew";
        }
    }
    EXPECT_TRUE(x.closeWindow(*window, Clock::now() + 10s)) << "the window did not close";
    expectEndedWithZero(program.wait(10s));
}

}  // namespace
