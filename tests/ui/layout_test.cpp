// The window against the layout, written out here a second time in the layout's own words, so
// that a slip in the control table or in the code that builds from it shows up.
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

#include "ui/main_window.h"
#include "ui/separator_bar.h"

namespace {

using feecalc::ui::MainWindow;

// One control as the layout gives it: font "default", "14", "20 bold", "14 bold hei";
// colour by name, "" for the kind's default.
struct Expected {
    const char* name;
    const char* kind;
    int left, top, width, height;
    const char* text;
    const char* font;
    const char* colour;
};

// Top of the stacking order first.
const Expected kLayout[] = {
    {"单选框2", "radio", 432, 64, 16, 24, "单选框", "default", ""},
    {"标签41", "label", 448, 64, 40, 24, "贷60%", "14", "magenta"},
    {"标签40", "label", 448, 40, 40, 32, "贷40%", "14", "magenta"},
    {"单选框1", "radio", 432, 48, 16, 16, "单选框", "default", ""},
    {"分隔条5", "bar", 528, 32, 8, 312, "", "default", "grey"},
    {"分隔条3", "bar", 232, 32, 296, 8, "", "default", "grey"},
    {"分隔条2", "bar", 232, 336, 296, 8, "", "default", "grey"},
    {"分隔条1", "bar", 232, 40, 8, 304, "", "default", "grey"},
    {"标签39", "label", 192, 88, 32, 24, "㎡", "default", "black"},
    {"编辑框17", "edit", 136, 88, 56, 24, "", "default", ""},
    {"标签38", "label", 136, 64, 56, 24, "房屋面积", "14", "red"},
    {"标签37", "label", 88, 200, 32, 24, "元/㎡", "14", "black"},
    {"编辑框16", "edit", 32, 200, 56, 24, "", "default", ""},
    {"标签36", "label", 16, 176, 88, 24, "维修基金税率", "14", "red"},
    {"标签35", "label", 72, 256, 24, 16, " 2%", "14", "black"},
    {"标签34", "label", 72, 272, 48, 16, "20%", "14", "black"},
    {"编辑框15", "edit", 464, 232, 56, 32, "", "default", ""},
    {"标签33", "label", 376, 232, 88, 24, "最大贷款金额", "14", "light blue"},
    {"选择框8", "check", 24, 376, 16, 24, "选择框", "default", ""},
    {"选择框7", "check", 24, 400, 16, 16, "选择框", "default", ""},
    {"标签32", "label", 48, 400, 16, 16, "否", "default", "black"},
    {"标签31", "label", 48, 376, 16, 24, "是", "default", "black"},
    {"标签28", "label", 8, 352, 88, 24, "是否满五年", "14", "red"},
    {"标签30", "label", 88, 88, 32, 24, "元", "default", "black"},
    {"标签29", "label", 192, 144, 32, 24, "元", "default", "black"},
    {"标签27", "label", 88, 144, 32, 24, "元", "default", "black"},
    {"按钮1", "button", 384, 376, 144, 80, "计算", "56", ""},
    {"标签26", "label", 376, 312, 40, 24, "约合", "20 bold", "violet"},
    {"编辑框14", "edit", 416, 296, 112, 32, "", "default", ""},
    {"标签25", "label", 376, 288, 40, 24, "费用", "20 bold", "violet"},
    {"标签24", "label", 56, 480, 488, 32, nullptr, "14 bold hei", "dark red"},
    {"编辑框13", "edit", 464, 192, 56, 32, "", "default", ""},
    {"标签23", "label", 392, 192, 72, 24, "按揭服务费", "14", "light blue"},
    {"编辑框5", "edit", 464, 152, 56, 32, "", "default", ""},
    {"标签8", "label", 416, 152, 40, 24, "评估费", "14", "light blue"},
    {"编辑框12", "edit", 464, 112, 56, 32, "", "default", ""},
    {"标签22", "label", 392, 112, 72, 24, "抵押公正费", "14", "light blue"},
    {"标签19", "label", 16, 32, 104, 24, "红色选项为必填", "14 bold", "red"},
    {"选择框4", "check", 24, 328, 16, 16, "选择框", "default", ""},
    {"选择框3", "check", 24, 312, 16, 16, "选择框", "default", ""},
    {"标签17", "label", 48, 328, 16, 16, "3%", "default", "black"},
    {"标签16", "label", 40, 312, 24, 16, "1.5%", "default", "black"},
    {"标签15", "label", 16, 288, 88, 24, "契税征收比例", "14", "red"},
    {"选择框2", "check", 24, 272, 16, 16, "选择框", "default", ""},
    {"选择框1", "check", 24, 256, 16, 16, "选择框", "default", ""},
    {"标签13", "label", 40, 272, 32, 16, "差额", "14", "black"},
    {"标签14", "label", 16, 232, 88, 24, "个税征收比例", "14", "red"},
    {"标签12", "label", 40, 256, 32, 16, "全额", "14", "black"},
    {"透明标签2", "transparent", 8, 0, 128, 32, "房屋信息", "29 bold", "black"},
    {"透明标签1", "transparent", 304, 0, 128, 32, "计算结果", "29 bold", "black"},
    {"编辑框11", "edit", 136, 144, 56, 24, "", "default", ""},
    {"标签10", "label", 136, 120, 64, 24, "房屋原价", "14", "red"},
    {"编辑框10", "edit", 32, 144, 56, 24, "", "default", ""},
    {"标签9", "label", 32, 120, 64, 24, "评估价格", "14", "red"},
    {"编辑框9", "edit", 32, 88, 56, 24, "", "default", ""},
    {"标签11", "label", 32, 64, 96, 24, "成交价格", "14", "red"},
    {"标签7", "label", 248, 304, 64, 24, "中介服务费", "default", "violet"},
    {"标签6", "label", 248, 264, 64, 24, "买卖公正费", "default", "violet"},
    {"编辑框8", "edit", 312, 232, 56, 32, "", "default", ""},
    {"编辑框7", "edit", 312, 264, 56, 32, "", "default", ""},
    {"编辑框6", "edit", 312, 304, 56, 32, "", "default", ""},
    {"标签5", "label", 248, 224, 64, 24, "交易服务费", "default", "violet"},
    {"编辑框4", "edit", 312, 104, 56, 32, "", "default", ""},
    {"编辑框3", "edit", 312, 145, 56, 32, "", "default", ""},
    {"编辑框2", "edit", 312, 184, 56, 32, "", "default", ""},
    {"编辑框1", "edit", 312, 64, 56, 32, "", "default", ""},
    {"标签4", "label", 256, 184, 48, 24, "维修基金", "default", "violet"},
    {"标签3", "label", 272, 144, 40, 24, "营业税", "default", "violet"},
    {"标签2", "label", 240, 104, 72, 24, "个人所得税", "14", "violet"},
    {"标签1", "label", 280, 64, 32, 24, "契税", "14", "violet"},
};

QColor colourNamed(const std::string& name) {
    if (name == "red") return {255, 0, 0};
    if (name == "magenta") return {255, 0, 255};
    if (name == "light blue") return {128, 128, 255};
    if (name == "violet") return {144, 0, 255};
    if (name == "dark red") return {128, 0, 0};
    if (name == "black") return {0, 0, 0};
    if (name == "grey") return {128, 128, 128};
    ADD_FAILURE() << "no colour " << name;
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

void expectKind(QWidget* widget, const std::string& kind) {
    if (kind == "edit") {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max());
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_TRUE(edit->hasFrame());
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
    } else if (kind == "label" || kind == "transparent") {
        auto* label = qobject_cast<QLabel*>(widget);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->autoFillBackground(), kind == "label");
        EXPECT_EQ(label->backgroundRole(), QPalette::Button);
        EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        EXPECT_FALSE(label->wordWrap());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    } else if (kind == "check") {
        auto* check = qobject_cast<QCheckBox*>(widget);
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isTristate());
        EXPECT_TRUE(check->autoFillBackground());
    } else if (kind == "radio") {
        auto* radio = qobject_cast<QRadioButton*>(widget);
        ASSERT_NE(radio, nullptr);
        EXPECT_FALSE(radio->autoExclusive()) << "the loan pair must be able to show neither option";
        EXPECT_TRUE(radio->autoFillBackground());
    } else if (kind == "button") {
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    } else if (kind == "bar") {
        ASSERT_NE(dynamic_cast<feecalc::ui::SeparatorBar*>(widget), nullptr);
        EXPECT_EQ(widget->cursor().shape(), Qt::SizeVerCursor);
        EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus);
    } else {
        FAIL() << "no kind " << kind;
    }
}

// The face, pixel height and weight a font column of the layout stands for. "default" is the
// default GUI font: the Song list at 12 px, normal weight.
struct AskedFont {
    bool hei;
    int pixelSize;
    int weight;
};

AskedFont askedFont(const std::string& font) {
    if (font == "default")
        return {false, 12, QFont::Normal};
    return {font.ends_with(" hei"), std::stoi(font), font.find("bold") != std::string::npos ? QFont::Bold : QFont::Normal};
}

void expectFont(QWidget* widget, const std::string& font) {
    if (font == "default") {
        // Set once for the whole application, inherited, never set on the control itself.
        EXPECT_EQ(widget->font(), QApplication::font());
        EXPECT_FALSE(widget->testAttribute(Qt::WA_SetFont));
    }
    const AskedFont expected = askedFont(font);
    const QFont& asked = widget->font();
    EXPECT_EQ(asked.families().value(0), expected.hei ? QStringLiteral("黑体") : QStringLiteral("宋体"));
    EXPECT_EQ(asked.pixelSize(), expected.pixelSize);
    EXPECT_EQ(asked.weight(), expected.weight);
    // Only the default GUI font takes the face's own 12-pixel bitmaps, which Qt draws only without
    // antialiasing; the captions in the named faces keep their smoothing.
    EXPECT_EQ(bool(asked.styleStrategy() & QFont::NoAntialias), font == "default");
    // What fontconfig really gives must have the asked style, not a Hei face for 宋体. Under a
    // Chinese locale Qt names WenQuanYi Zen Hei by its Chinese name.
    const QStringList sameStyle = expected.hei
                                      ? QStringList{"Noto Sans CJK SC", "WenQuanYi Zen Hei", "文泉驿正黑"}
                                      : QStringList{"AR PL UMing CN", "Noto Serif CJK SC"};
    EXPECT_TRUE(sameStyle.contains(QFontInfo(asked).family())) << QFontInfo(asked).family().toStdString();
}

void expectColour(QWidget* widget, const Expected& row) {
    const std::string colour = row.colour;
    if (colour.empty())
        return;
    if (auto* bar = dynamic_cast<feecalc::ui::SeparatorBar*>(widget)) {
        EXPECT_EQ(bar->fill(), colourNamed(colour));
        const QImage image = widget->grab().toImage();
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), colourNamed(colour));
        return;
    }
    EXPECT_EQ(widget->foregroundRole(), QPalette::WindowText);
    EXPECT_EQ(widget->palette().color(QPalette::WindowText), colourNamed(colour));
    // The text must be drawn in its colour: its ink heads from the background straight towards it
    // (violet drawn magenta would be 25 degrees off, dark red drawn red 21) and gets well along.
    const Ink ink = inkOf(widget->grab().toImage(), colourNamed(colour));
    EXPECT_LT(ink.degreesOff, 6.0);
    EXPECT_GT(ink.reach, 0.5);
}

class LayoutTest : public ::testing::Test {
protected:
    MainWindow window;
};

TEST_F(LayoutTest, EveryControlHasItsKindPlaceTextFontAndColour) {
    ASSERT_EQ(std::size(kLayout), 70u);
    for (const Expected& row : kLayout) {
        SCOPED_TRACE(row.name);
        QWidget* widget = window.control(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), &window);
        EXPECT_EQ(widget->objectName(), QString::fromUtf8(row.name));
        expectKind(widget, row.kind);
        EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height));
        if (row.text) {
            EXPECT_EQ(textOf(widget), QString::fromUtf8(row.text));
        }
        expectFont(widget, row.font);
        expectColour(widget, row);
    }
    EXPECT_FALSE(textOf(window.control("标签24")).isEmpty());
    EXPECT_EQ(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 70);
}

TEST_F(LayoutTest, ControlsAreStackedInLayoutOrderWithTheFirstOnTop) {
    const QObjectList stack = window.children();  // bottom first
    for (std::size_t i = 0; i + 1 < std::size(kLayout); ++i) {
        SCOPED_TRACE(kLayout[i].name);
        EXPECT_GT(stack.indexOf(window.control(kLayout[i].name)), stack.indexOf(window.control(kLayout[i + 1].name)));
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
    for (const Expected& row : kLayout) {
        const std::string kind = row.kind;
        if (kind != "label" && kind != "transparent")
            continue;
        SCOPED_TRACE(row.name);
        QWidget* label = window.control(row.name);
        const QString text = textOf(label);
        if (songWidth(text, askedFont(row.font).pixelSize) > label->width()) {
            tooWideInSong << QString::fromUtf8(row.name);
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
    for (const Expected& row : kLayout) {
        QWidget* widget = window.control(row.name);
        const QFontMetrics metrics(widget->font());
        for (const char32_t c : textOf(widget).toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(c)) << row.name << " U+" << std::hex << static_cast<unsigned>(c) << " in "
                                               << QFontInfo(widget->font()).family().toStdString();
    }
}

TEST_F(LayoutTest, TheWindowIsAFixedDialogWithItsTitleIconAndFace) {
    EXPECT_EQ(window.windowTitle().toStdString(), "二手房过户税费计算器（岫澜专用）\r\n");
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

TEST(WindowPlace, CentresTheDialogOuterSizeTruncatingTowardZero) {
    struct Case {
        const char* what;
        QRect screen;
        QPoint place;
    } const cases[] = {
        {"1024 x 768", {0, 0, 1024, 768}, {236, 115}},
        {"odd remainders truncate", {0, 0, 800, 600}, {124, 31}},
        {"screen smaller than the window", {0, 0, 640, 480}, {44, -28}},
        {"second screen to the right", {1024, 0, 800, 600}, {1148, 31}},
        {"screen exactly the outer size", {0, 0, 551, 537}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(feecalc::ui::windowPlace(c.screen), c.place);
    }
}

}  // namespace
