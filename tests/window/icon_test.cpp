// The program's icon: from the multi-image icon file, for each size its image of the most colours.
#include <gtest/gtest.h>

#include <vector>

#include <QFile>
#include <QImageReader>

#include "qt/widgets/program_icon.h"
#include "qt/window/main_window.h"

namespace {

using feecalc::ui::bestImages;

// An icon file's directory alone: a header and one 16-byte entry per (width, bits per pixel).
QByteArray directory(const std::vector<std::pair<int, int>>& images, int count = -1) {
    QByteArray bytes;
    // Writes a 16-bit value low byte first, as the icon format stores it: 32 becomes 0x20 then
    // 0x00.
    auto word = [&bytes](int value) {
        bytes.append(static_cast<char>(value & 0xFF));
        bytes.append(static_cast<char>(value >> 8));
    };
    // The header is a reserved zero, the type 1, then the image count.
    word(0);
    word(1);
    // A count given explicitly overrides the real number of entries, so a header can claim more
    // images than follow.
    word(count < 0 ? static_cast<int>(images.size()) : count);
    for (const auto& [width, bits] : images) {
        // Width and height bytes both hold the width; only the low byte is kept, and the format
        // reads 0 as 256.
        bytes.append(static_cast<char>(width & 0xFF));
        bytes.append(static_cast<char>(width & 0xFF));
        // Colour count, reserved byte and planes are zero, then bits per pixel; the 8 zero bytes
        // stand for image size and offset.
        bytes.append(QByteArray(4, '\0'));
        word(bits);
        bytes.append(QByteArray(8, '\0'));
    }
    return bytes;
}

// Expected values are entry indices, one per size in order of first appearance; a header claiming
// 5 entries over 2 yields just those 2, and 3 bytes, too few for a count, yield none.
TEST(ProgramIcon, EachSizeTakesItsImageOfTheMostBitsPerPixel) {
    struct Case {
        const char* what;
        QByteArray file;
        std::vector<int> expected;
    } const cases[] = {
        {"the program's own order", directory({{16, 32}, {32, 32}, {48, 32}, {16, 8}, {32, 8}, {48, 8}, {48, 4}, {32, 1}}),
         {0, 1, 2}},
        {"deeper images listed last", directory({{16, 8}, {16, 32}, {32, 4}, {32, 1}, {32, 8}}), {1, 4}},
        {"a tie keeps the first", directory({{16, 8}, {16, 8}}), {0}},
        {"width 0 is 256", directory({{0, 32}, {16, 32}, {0, 8}}), {0, 1}},
        {"a directory cut short", directory({{16, 8}, {32, 32}}, 5), {0, 1}},
        {"too short for a count", QByteArray("\0\0\1", 3), {}},
        {"no images", directory({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bestImages(c.file), c.expected);
    }
}

TEST(ProgramIcon, TheWindowShowsTheTrueColourImagesOfTheIconFile) {
    feecalc::ui::MainWindow window;
    const QIcon icon = window.windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    // The file lists its 32-bit images first: 16, 32 and 48 pixels.
    QFile file(QStringLiteral(":/feecalc/feecalc.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QImageReader reader(&file, "ico");
    for (int index : {0, 1, 2}) {
        ASSERT_TRUE(reader.jumpToImage(index));
        // Both sides are converted to ARGB32 so a difference of pixel format alone cannot fail the
        // comparison.
        const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32);
        SCOPED_TRACE(expected.width());
        // Asking the icon for the image's exact size must give back that very image.
        EXPECT_EQ(icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32), expected);
    }
}

}  // namespace
