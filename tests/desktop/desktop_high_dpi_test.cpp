// The window on a high-DPI screen (QT_SCALE_FACTOR 1.5 or 2, set by the test's registration):
// every control is drawn at the screen's resolution, no text is cut off or runs under another
// control that stays clear of it at 1x, and the glyphs are rendered for the finer pixels rather
// than enlarged from 1x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include <QImage>
#include <QLineEdit>

#include "tests/window/window_fixture.h"
#include "window/control_table.h"

namespace {

using feecalc::ui::ControlRow;
using feecalc::ui::Kind;
using feecalc::ui::testing::WindowTest;

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// What a control draws over its background, measured on an image of it.
struct Ink {
    bool any = false;
    QRectF box;              // in the control's logical pixels
    double steepShare = 0;   // edges of the ink that go most of the way in one pixel: sharpness
    double twinShare = 0;    // neighbouring pixel columns and rows through the ink that are equal:
                             // pixels enlarged from a coarser picture
};

constexpr int kInkThreshold = 48;

Ink inkOf(const QImage& image) {
    const qreal dpr = image.devicePixelRatio();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    Ink ink;
    QRgb strongest = background;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (distance(pixel, background) <= kInkThreshold)
                continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            if (distance(pixel, background) > distance(strongest, background))
                strongest = pixel;
        }
    if (right < 0)
        return ink;
    ink.any = true;
    ink.box = QRectF(left / dpr, top / dpr, (right + 1 - left) / dpr, (bottom + 1 - top) / dpr);
    // Steps between neighbouring pixels, as shares of the full contrast of the ink.
    const double contrast = distance(strongest, background);
    auto level = [&](int x, int y) { return distance(image.pixel(x, y), background) / contrast; };
    int edges = 0, steep = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                if (nx > right || ny > bottom)
                    continue;
                const double step = std::abs(level(x, y) - level(nx, ny));
                edges += step >= 0.2;
                steep += step >= 0.6;
            }
    ink.steepShare = edges ? double(steep) / edges : 1;
    auto columnsEqual = [&](int a, int b) {
        for (int y = top; y <= bottom; ++y)
            if (image.pixel(a, y) != image.pixel(b, y))
                return false;
        return true;
    };
    auto rowsEqual = [&](int a, int b) {
        for (int x = left; x <= right; ++x)
            if (image.pixel(x, a) != image.pixel(x, b))
                return false;
        return true;
    };
    int twins = 0, pairs = 0;
    for (int x = left; x < right; ++x, ++pairs)
        twins += columnsEqual(x, x + 1);
    for (int y = top; y < bottom; ++y, ++pairs)
        twins += rowsEqual(y, y + 1);
    ink.twinShare = pairs ? double(twins) / pairs : 0;
    return ink;
}

// A control drawn onto an image of the given pixel ratio over the window's button face; for an
// edit box only the inside of its frame, where the text is.
QImage drawn(QWidget* control, qreal dpr, bool insideFrame) {
    const QRect area = insideFrame ? control->rect().adjusted(3, 3, -3, -3) : control->rect();
    QImage image(QSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr))), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(control->window()->palette().color(QPalette::Button));
    control->render(&image, QPoint(), QRegion(area));
    return image;
}

// Glyphs rendered for the finer pixels: their edges as sharp as at 1x (a smoothly enlarged
// picture spreads each edge over several fine pixels), and, for smoothed text, no more doubled
// columns and rows than at 1x (an enlarged picture repeats them). Unsmoothed text, such as the
// default GUI font, has straight strokes two fine pixels wide either way, and only its sharpness
// tells.
bool crisp(const Ink& scaled, const Ink& plain) {
    const bool unsmoothed = plain.steepShare > 0.9;
    return scaled.steepShare >= 0.6 * plain.steepShare && (unsmoothed || scaled.twinShare <= plain.twinShare + 0.15);
}

class HighDpiTest : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
            << "run with QT_SCALE_FACTOR set, as ctest does: nothing is scaled";
        dpr = window.devicePixelRatioF();
        ASSERT_EQ(dpr, qgetenv("QT_SCALE_FACTOR").toDouble()) << "the window ignores QT_SCALE_FACTOR";
        for (const ControlRow& row : feecalc::ui::kControlTable)
            if (row.kind == Kind::EditBox)
                window.writeText(row.name, "52990");
    }
    qreal dpr = 1;
};

TEST_F(HighDpiTest, TheWholeWindowIsDrawnAtTheScreensResolution) {
    EXPECT_EQ(window.size(), QSize(544, 512));
    const QImage whole = window.grab().toImage();
    EXPECT_EQ(whole.size(), QSize(int(std::ceil(544 * dpr)), int(std::ceil(512 * dpr))));
    EXPECT_EQ(whole.devicePixelRatio(), dpr);
    // The grey bar on the right edge of the results frame, at its scaled place.
    const QRgb bar = whole.pixel(int((528 + 4) * dpr), int((32 + 156) * dpr));
    EXPECT_LE(distance(bar, qRgb(128, 128, 128)), 8) << std::hex << bar;
}

TEST_F(HighDpiTest, NoTextIsCutOffOrRunsUnderAnotherControlThatItClearsAt1x) {
    std::map<std::string_view, QRectF> inkInWindow, inkInWindow1x;
    for (const ControlRow& row : feecalc::ui::kControlTable) {
        if (row.kind == Kind::SeparatorBar)
            continue;
        SCOPED_TRACE(std::string(row.name));
        QWidget* widget = control(row.name);
        const bool insideFrame = row.kind == Kind::EditBox;
        const Ink plain = inkOf(drawn(widget, 1, insideFrame));
        const Ink scaled = inkOf(drawn(widget, dpr, insideFrame));
        ASSERT_EQ(scaled.any, plain.any);
        if (!plain.any)
            continue;
        const QRectF area = QRectF(insideFrame ? widget->rect().adjusted(3, 3, -3, -3) : widget->rect())
                                .translated(-(insideFrame ? 3 : 0), -(insideFrame ? 3 : 0));
        // Step 1: an edge that the ink clears at 1x it clears scaled too.
        if (plain.box.left() >= 1) {
            EXPECT_GT(scaled.box.left(), 0) << "cut off on the left";
        }
        if (plain.box.top() >= 1) {
            EXPECT_GT(scaled.box.top(), 0) << "cut off at the top";
        }
        if (area.right() - plain.box.right() >= 1) {
            EXPECT_GT(area.right() - scaled.box.right(), 0) << "cut off on the right";
        }
        if (area.bottom() - plain.box.bottom() >= 1) {
            EXPECT_GT(area.bottom() - scaled.box.bottom(), 0) << "cut off at the bottom";
        }
        // Step 2: the ink scales with the window, within the rounding and hinting of a glyph (a face
        // may draw its own bitmaps at 1x and its outlines scaled).
        EXPECT_NEAR(scaled.box.left(), plain.box.left(), 3);
        EXPECT_NEAR(scaled.box.right(), plain.box.right(), 3);
        EXPECT_NEAR(scaled.box.top(), plain.box.top(), 3);
        EXPECT_NEAR(scaled.box.bottom(), plain.box.bottom(), 3);
        // Step 3: glyphs rendered for the finer pixels.
        if (row.kind != Kind::CheckBox && row.kind != Kind::RadioButton) {
            EXPECT_TRUE(crisp(scaled, plain)) << "sharp edges " << scaled.steepShare << " against "
                                              << plain.steepShare << " at 1x, doubled lines " << scaled.twinShare
                                              << " against " << plain.twinShare;
        }
        const QPointF offset = widget->geometry().topLeft() + QPointF(insideFrame ? 3 : 0, insideFrame ? 3 : 0);
        inkInWindow[row.name] = scaled.box.translated(offset);
        inkInWindow1x[row.name] = plain.box.translated(offset);
    }
    // Step 4: ink of a control stays off every control stacked above it that it clears at 1x.
    // The table runs from the top of the stacking order down.
    const auto& table = feecalc::ui::kControlTable;
    for (auto lower = table.begin(); lower != table.end(); ++lower)
        for (auto upper = table.begin(); upper != lower; ++upper) {
            if (!inkInWindow.count(lower->name))
                continue;
            const QRectF above(upper->left, upper->top, upper->width, upper->height);
            if (!above.intersects(inkInWindow1x[lower->name])) {
                EXPECT_FALSE(above.intersects(inkInWindow[lower->name])) << lower->name << " runs under " << upper->name;
            }
        }
}

TEST_F(HighDpiTest, TheCrispnessCheckTellsAnEnlarged1xPictureFromARealOne) {
    // A caption drawn at 1x and enlarged, smoothly or by repeating pixels, is what blurred or
    // blocky text looks like; the check must refuse both.
    for (const char* name : {"标签11", "标签24", "按钮1"}) {
        SCOPED_TRACE(name);
        const QImage plainImage = drawn(control(name), 1, false);
        const Ink plain = inkOf(plainImage);
        const QSize size = drawn(control(name), dpr, false).size();
        for (Qt::TransformationMode mode : {Qt::SmoothTransformation, Qt::FastTransformation}) {
            QImage enlarged = plainImage.scaled(size, Qt::IgnoreAspectRatio, mode);
            enlarged.setDevicePixelRatio(dpr);
            EXPECT_FALSE(crisp(inkOf(enlarged), plain)) << (mode == Qt::SmoothTransformation ? "smooth" : "blocky");
        }
        EXPECT_TRUE(crisp(inkOf(drawn(control(name), dpr, false)), plain));
    }
}

}  // namespace
