// The window against its control table: every control built as its row says, and drawn so: in a
// face that has its characters, in its colour, its caption within its label.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstdlib>
#include <limits>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "qt/qt_compat.h"
#include "qt/widgets/fonts.h"
#include "qt/widgets/separator_bar.h"
#include "qt/window/main_window.h"
#include "window/window_title.h"

namespace {

using feecalc::ui::Colour;
using feecalc::ui::ControlRow;
using feecalc::ui::Face;
using feecalc::ui::FontChoice;
using feecalc::ui::Kind;
using feecalc::ui::kControlTable;
using feecalc::ui::MainWindow;

// The colours as the layout gives them, kept here rather than taken from the code under test.
QColor colourOf(Colour colour) {
    switch (colour) {
    case Colour::Red: return {255, 0, 0};
    case Colour::Magenta: return {255, 0, 255};
    case Colour::LightBlue: return {128, 128, 255};
    case Colour::Violet: return {144, 0, 255};
    case Colour::DarkRed: return {128, 0, 0};
    case Colour::Black: return {0, 0, 0};
    case Colour::Grey: return {128, 128, 128};
    case Colour::None: break;
    }
    ADD_FAILURE() << "no colour " << static_cast<int>(colour);
    return {};
}

QString textOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    return {};
}

// The ink of a label drawn in colour over its background: the pixel farthest from the background
// (the commonest colour of the image). Antialiasing mixes colour and background, so the ink lies
// on the line from the background towards colour: returns the angle in degrees between the two
// directions, and how far along the line the ink gets (1 at colour itself).
struct Ink {
    double degreesOff;
    double reach;
};
Ink inkOf(const QImage& image, const QColor& colour) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    const QColor background(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first);
    auto towards = [&background](const QColor& c) {
        return std::array<double, 3>{double(c.red() - background.red()), double(c.green() - background.green()),
                                     double(c.blue() - background.blue())};
    };
    auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    std::array<double, 3> ink{0, 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const auto d = towards(image.pixelColor(x, y)); dot(d, d) > dot(ink, ink))
                ink = d;
    const auto wanted = towards(colour);
    const double lengths = std::sqrt(dot(ink, ink) * dot(wanted, wanted));
    if (lengths == 0)
        return {180, 0};
    const double cosine = std::clamp(dot(ink, wanted) / lengths, -1.0, 1.0);
    return {std::acos(cosine) * 180 / M_PI, std::sqrt(dot(ink, ink) / dot(wanted, wanted))};
}

void expectKind(QWidget* widget, Kind kind) {
    switch (kind) {
    case Kind::EditBox: {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max());
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_TRUE(edit->hasFrame());
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
        return;
    }
    case Kind::Label:
    case Kind::TransparentLabel: {
        auto* label = qobject_cast<QLabel*>(widget);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->autoFillBackground(), kind == Kind::Label);
        EXPECT_EQ(label->backgroundRole(), QPalette::Button);
        EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        EXPECT_FALSE(label->wordWrap());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
        return;
    }
    case Kind::CheckBox: {
        auto* check = qobject_cast<QCheckBox*>(widget);
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isTristate());
        EXPECT_TRUE(check->autoFillBackground());
        return;
    }
    case Kind::RadioButton: {
        auto* radio = qobject_cast<QRadioButton*>(widget);
        ASSERT_NE(radio, nullptr);
        EXPECT_FALSE(radio->autoExclusive()) << "the loan pair must be able to show neither option";
        EXPECT_TRUE(radio->autoFillBackground());
        return;
    }
    case Kind::PushButton: {
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
        return;
    }
    case Kind::SeparatorBar:
        ASSERT_NE(dynamic_cast<feecalc::ui::SeparatorBar*>(widget), nullptr);
        EXPECT_EQ(widget->cursor().shape(), Qt::SizeVerCursor);
        EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus);
        return;
    }
    FAIL() << "no kind " << static_cast<int>(kind);
}

// The face, pixel height and weight a font of the table stands for. The default GUI font is the
// Song list at 12 px, normal weight.
struct AskedFont {
    bool hei;
    int pixelSize;
    int weight;
};

AskedFont askedFont(const FontChoice& font) {
    if (font.face == Face::Gui)
        return {false, 12, QFont::Normal};
    return {font.face == Face::Hei, font.height, font.weight == 700 ? QFont::Bold : QFont::Normal};
}

void expectFont(QWidget* widget, const FontChoice& font) {
    const bool isDefault = font.face == Face::Gui;
    if (isDefault) {
        // Set once for the whole application, inherited, never set on the control itself.
        EXPECT_EQ(widget->font(), QApplication::font());
        EXPECT_FALSE(widget->testAttribute(Qt::WA_SetFont));
    }
    const AskedFont expected = askedFont(font);
    const QFont& asked = widget->font();
    // The face's list, less the families not installed, in its order: 宋体 or 黑体 first wherever
    // the system has it.
    const QStringList wanted = feecalc::ui::familiesOf(expected.hei ? Face::Hei : Face::Song);
    const QStringList known = feecalc::ui::installedFontFamilies();
    QStringList installed;
    for (const QString& family : wanted)
        if (known.contains(family, Qt::CaseInsensitive))
            installed.append(family);
    EXPECT_EQ(asked.families(), installed.isEmpty() ? wanted : installed);
    EXPECT_EQ(asked.pixelSize(), expected.pixelSize);
    EXPECT_EQ(asked.weight(), expected.weight);
    // Only the default GUI font takes the face's own 12-pixel bitmaps, which Qt draws only without
    // antialiasing; the captions in the named faces keep their smoothing.
    EXPECT_EQ(bool(asked.styleStrategy() & QFont::NoAntialias), isDefault);
    // What fontconfig really gives must have the asked style, not a Hei face for 宋体. Under a
    // Chinese locale Qt names WenQuanYi Zen Hei by its Chinese name.
    const QStringList sameStyle = expected.hei
                                      ? QStringList{"Noto Sans CJK SC", "WenQuanYi Zen Hei", "文泉驿正黑"}
                                      : QStringList{"AR PL UMing CN", "Noto Serif CJK SC"};
    EXPECT_TRUE(sameStyle.contains(QFontInfo(asked).family())) << QFontInfo(asked).family().toStdString();
}

void expectColour(QWidget* widget, Colour colour) {
    if (colour == Colour::None)
        return;
    if (dynamic_cast<feecalc::ui::SeparatorBar*>(widget)) {
        const QImage image = widget->grab().toImage();
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), colourOf(colour));
        return;
    }
    EXPECT_EQ(widget->foregroundRole(), QPalette::WindowText);
    EXPECT_EQ(widget->palette().color(QPalette::WindowText), colourOf(colour));
    // The text must be drawn in its colour: its ink heads from the background straight towards it
    // (violet drawn magenta would be 25 degrees off, dark red drawn red 21) and gets well along.
    const Ink ink = inkOf(widget->grab().toImage(), colourOf(colour));
    EXPECT_LT(ink.degreesOff, 6.0);
    EXPECT_GT(ink.reach, 0.5);
}

class LayoutTest : public ::testing::Test {
protected:
    MainWindow window;
};

TEST_F(LayoutTest, EveryControlHasItsKindPlaceTextFontAndColour) {
    for (const ControlRow& row : kControlTable) {
        SCOPED_TRACE(row.name);
        QWidget* widget = window.control(row.name);
        ASSERT_NE(widget, nullptr);
        const QString name = QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
        EXPECT_EQ(widget->parentWidget(), &window);
        EXPECT_EQ(widget->objectName(), name);
        expectKind(widget, row.kind);
        EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height));
        EXPECT_EQ(textOf(widget), QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size())));
        expectFont(widget, row.font);
        expectColour(widget, row.colour);
    }
    EXPECT_FALSE(textOf(window.control("标签24")).isEmpty());
    EXPECT_EQ(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 70);
}

TEST_F(LayoutTest, ControlsAreStackedInLayoutOrderWithTheFirstOnTop) {
    const QObjectList stack = window.children();  // bottom first
    for (std::size_t i = 0; i + 1 < kControlTable.size(); ++i) {
        SCOPED_TRACE(kControlTable[i].name);
        EXPECT_GT(stack.indexOf(window.control(kControlTable[i].name)),
                  stack.indexOf(window.control(kControlTable[i + 1].name)));
    }
    struct Overlap {
        const char* what;
        QPoint point;
        const char* onTop;
    } const overlaps[] = {
        {"标签41 over the foot of 标签40", {450, 66}, "标签41"},
        {"标签41 over the foot of 标签40, last row", {486, 71}, "标签41"},
        {"分隔条2 over the foot of 分隔条1", {235, 340}, "分隔条2"},
    };
    for (const Overlap& overlap : overlaps) {
        SCOPED_TRACE(overlap.what);
        EXPECT_EQ(window.childAt(overlap.point), window.control(overlap.onTop));
    }
}

TEST_F(LayoutTest, TheCoveredLabelKeepsItsCaptionWhole) {
    // 标签41 covers rows 24 to 31 of 标签40: its caption must be drawn above them and in full.
    QWidget* covered = window.control("标签40");
    const QImage image = covered->grab().toImage();
    const QColor face = image.pixelColor(0, 0);
    int lowestInk = -1, rightmostInk = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != face) {
                lowestInk = std::max(lowestInk, y);
                rightmostInk = std::max(rightmostInk, x);
            }
    EXPECT_GE(lowestInk, 0) << "no caption drawn";
    EXPECT_LT(lowestInk, 24);
    const QFontMetrics metrics(covered->font());
    EXPECT_LE(metrics.horizontalAdvance(textOf(covered)), covered->width()) << "贷40% is cut on the right";
    EXPECT_LT(rightmostInk, covered->width() - 1);
}

// The width 宋体 gives a text at a pixel height: a full-width character is as wide as the height,
// an ASCII character half as wide.
int songWidth(const QString& text, int pixelSize) {
    int width = 0;
    for (const char32_t c : text.toUcs4())
        width += c < 0x80 ? pixelSize / 2 : pixelSize;
    return width;
}

TEST_F(LayoutTest, EveryCaptionThatFitsItsLabelInSongIsDrawnWhole) {
    // The labels were sized for 宋体: in the default GUI font "1.5%" is exactly as wide as its
    // label, and a face with wider Latin letters cuts its "%". Captions that 宋体 itself makes too
    // wide ("评估费", "元/㎡" at 14 px) are cut in 宋体 as well.
    QStringList tooWideInSong;
    for (const ControlRow& row : kControlTable) {
        if (row.kind != Kind::Label && row.kind != Kind::TransparentLabel)
            continue;
        SCOPED_TRACE(row.name);
        QWidget* label = window.control(row.name);
        const QString text = textOf(label);
        if (songWidth(text, askedFont(row.font).pixelSize) > label->width()) {
            tooWideInSong << QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
            continue;
        }
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(text), label->width()) << text.toStdString();
        EXPECT_LE(metrics.tightBoundingRect(text).height(), label->height()) << text.toStdString();
    }
    EXPECT_EQ(tooWideInSong, QStringList({"标签37", "标签8"}));
}

// A caption draws from its own face alone, so a character that face lacked would show as a box.
TEST_F(LayoutTest, EveryCaptionCharacterIsInTheFaceThatDrawsIt) {
    for (const ControlRow& row : kControlTable) {
        QWidget* widget = window.control(row.name);
        const QFontMetrics metrics(widget->font());
        for (const char32_t c : textOf(widget).toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(c)) << row.name << " U+" << std::hex << static_cast<unsigned>(c) << " in "
                                               << QFontInfo(widget->font()).family().toStdString();
    }
}

TEST_F(LayoutTest, TheWindowIsAFixedDialogWithItsTitleIconAndFace) {
    EXPECT_EQ(window.windowTitle().toStdString(), feecalc::ui::kWindowTitle);
    EXPECT_EQ(window.size(), QSize(544, 512));
    EXPECT_EQ(window.minimumSize(), QSize(544, 512));
    EXPECT_EQ(window.maximumSize(), QSize(544, 512));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.autoFillBackground());
    EXPECT_EQ(window.backgroundRole(), QPalette::Button);
    EXPECT_FALSE(window.windowIcon().isNull());
}

TEST(WindowPlace, CentresTheDialogOuterSizeOnTheScreenAndKeepsTheFrameInsideTheWorkArea) {
    struct Case {
        const char* what;
        QRect screen;
        QRect workArea;
        QPoint place;
    } const cases[] = {
        {"1024 x 768", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {236, 115}},
        {"odd remainders truncate", {0, 0, 800, 600}, {0, 0, 800, 600}, {124, 31}},
        {"a panel at the foot that the centred window clears", {0, 0, 1024, 768}, {0, 0, 1024, 728}, {236, 115}},
        {"a panel at the top that the centred window clears", {0, 0, 1366, 768}, {0, 46, 1366, 722}, {407, 115}},
        {"a netbook's panel at the foot: lifted above it", {0, 0, 1024, 600}, {0, 0, 1024, 570}, {236, 10}},
        {"a panel on the left: pushed right of it", {0, 0, 600, 600}, {64, 0, 536, 600}, {64, 31}},
        {"screen smaller than the window: the title bar stays", {0, 0, 640, 480}, {0, 0, 640, 450}, {44, 0}},
        {"smaller, below a panel at the top", {0, 0, 640, 480}, {0, 24, 640, 456}, {44, 24}},
        {"second screen to the right", {1024, 0, 800, 600}, {1024, 0, 800, 600}, {1148, 31}},
        {"screen exactly the outer size", {0, 0, 551, 537}, {0, 0, 551, 537}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(feecalc::ui::windowPlace(c.screen, c.workArea), c.place);
    }
}

}  // namespace
