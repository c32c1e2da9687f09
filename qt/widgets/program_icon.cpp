#include "qt/widgets/program_icon.h"

#include <algorithm>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace feecalc::ui {

std::vector<int> bestImages(const QByteArray& iconFile) {
    auto byteAt = [&iconFile](qsizetype at) { return static_cast<unsigned>(static_cast<unsigned char>(iconFile.constData()[at])); };
    auto wordAt = [&byteAt](qsizetype at) { return byteAt(at) | byteAt(at + 1) << 8; };
    if (iconFile.size() < 6)
        return {};
    // The directory: a 6-byte header whose last word is the count, then 16 bytes per image, the
    // width in the first byte and the bits per pixel in the word at offset 6.
    struct Best {
        unsigned size, bits;
        int index;
    };
    std::vector<Best> best;
    const int count = static_cast<int>(wordAt(4));
    for (int index = 0; index < count && 6 + 16 * (index + 1) <= iconFile.size(); ++index) {
        const qsizetype entry = 6 + 16 * index;
        const unsigned size = byteAt(entry) == 0 ? 256 : byteAt(entry);
        const unsigned bits = wordAt(entry + 6);
        auto found = std::find_if(best.begin(), best.end(), [size](const Best& b) { return b.size == size; });
        if (found == best.end())
            best.push_back({size, bits, index});
        else if (bits > found->bits)
            *found = {size, bits, index};
    }
    std::vector<int> indexes;
    for (const Best& b : best)
        indexes.push_back(b.index);
    return indexes;
}

QIcon programIcon() {
    QFile file(QStringLiteral(":/feecalc/feecalc.ico"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QBuffer buffer;
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadOnly);
    // Told the format, the reader loads the icon plug-in alone instead of asking every plug-in.
    QImageReader reader(&buffer, "ico");
    reader.setAutoDetectImageFormat(false);
    QIcon icon;
    for (int index : bestImages(buffer.data()))
        if (reader.jumpToImage(index))
            icon.addPixmap(QPixmap::fromImage(reader.read()));
    return icon;
}

}  // namespace feecalc::ui
