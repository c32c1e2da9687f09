// The Song and Hei faces the window draws with come from font packages the Debian package
// depends on, so that an installed calculator looks as it does here. The package is the one
// scripts/build-package made for this machine, in the folder FEECALC_PACKAGE_DIR names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>

#include "qt/widgets/fonts.h"

namespace {

// Returns what a command prints on its standard output, "" when it fails.
QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The program's package in the folder, not its -dbgsym package; "" when there is none.
QString programPackage(const char* folder) {
    if (!folder || !std::filesystem::is_directory(folder))
        return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("feecalc_") && name.ends_with(".deb"))
            return QString::fromStdString(entry.path().string());
    }
    return {};
}

TEST(PackagedFonts, TheSongAndHeiFacesComeFromPackagesTheCalculatorDependsOn) {
    const QString deb = programPackage(std::getenv("FEECALC_PACKAGE_DIR"));
    ASSERT_FALSE(deb.isEmpty()) << "no feecalc_*.deb in FEECALC_PACKAGE_DIR";
    const QString depends = output(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    ASSERT_FALSE(depends.isEmpty()) << deb.toStdString() << " depends on nothing";
    QStringList declared;
    for (const QString& package : depends.split(QLatin1Char(','), Qt::SkipEmptyParts))
        declared.append(package.section(QLatin1Char('('), 0, 0).trimmed());

    struct Case {
        const char* what;
        feecalc::ui::FontChoice font;
    } const cases[] = {{"Song", feecalc::ui::song(14)}, {"Hei", feecalc::ui::heiBold(14)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Step 1: the face Qt really draws with, the first family of the list it has.
        const QFont font = feecalc::ui::controlFont(c.font);
        const QString family = QFontInfo(font).family();
        ASSERT_TRUE(font.families().contains(family))
            << "drawn with " << family.toStdString() << ", none of the faces asked for";
        // Step 2: its file, and the package that holds the file.
        const QString file = output(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), family});
        ASSERT_FALSE(file.isEmpty()) << "fontconfig finds no file for " << family.toStdString();
        const QString owner = output(QStringLiteral("dpkg"), {QStringLiteral("-S"), file}).section(QLatin1Char(':'), 0, 0);
        ASSERT_FALSE(owner.isEmpty()) << "no Debian package holds " << file.toStdString();
        EXPECT_TRUE(declared.contains(owner)) << family.toStdString() << " comes from " << owner.toStdString()
                                              << ", which the package does not depend on: " << depends.toStdString();
    }
}

}  // namespace
