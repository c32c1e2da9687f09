// The clerk's sessions of scenarios.h, played by real X input under openbox on the Qt program and,
// where one is given (FEECALC_WINDOWS_PROGRAM), on the Windows program under Wine, each from a
// freshly started program that the close box then ends with 0. Every text read must be the one
// the library gives for the same steps (scenario_model.h), so the two programs show the same texts;
// the worked examples must also give their written figures.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/openbox_screen.h"
#include "tests/desktop/scenario_model.h"
#include "tests/desktop/scenario_player.h"
#include "window/control_table.h"
#include "window/window_place.h"

namespace {

using namespace std::chrono_literals;
using namespace feecalc::x11;
using feecalc::scenarios::Action;
using feecalc::scenarios::kScenarios;
using feecalc::scenarios::Scenario;

std::vector<std::string_view> boxesRead(const Scenario& scenario) {
    std::vector<std::string_view> boxes;
    for (const auto& step : scenario.steps)
        if (step.action == Action::Read)
            boxes.push_back(step.control);
    return boxes;
}

enum class Build { Qt, Windows };

// Where a build is played: the Qt program at a scale (QT_SCALE_FACTOR), or the Windows program
// under Wine at a DPI, which scales its places; on a screen of that size.
struct Setting {
    Build build;
    int dpi = 96;
    int screenWidth = 1024, screenHeight = 768;
    double qtScale = 1;
};

// Names a setting in the tests' names and messages: "Windows program at 144 DPI".
void PrintTo(const Setting& setting, std::ostream* out) {
    if (setting.build == Build::Qt)
        *out << "Qt program at scale " << setting.qtScale;
    else
        *out << "Windows program at " << setting.dpi << " DPI";
    *out << " on " << setting.screenWidth << " x " << setting.screenHeight;
}

// The scale the window is drawn at, measured: its width over the table's. The Qt program draws
// itself smaller than the desktop's scale where it would not fit the screen at that scale; then
// the whole frame must be on the screen, and the height scaled alike.
double drawnScale(const OpenboxScreen& screen, const ShownProgram& shown, const Setting& setting) {
    const Geometry client = screen.x().geometry(shown.client);
    const double asked = setting.build == Build::Qt ? setting.qtScale : setting.dpi / 96.0;
    const bool fits = (feecalc::ui::kClientHeight + feecalc::ui::kFrameRoomHeight) * asked <= setting.screenHeight;
    if (fits) {
        EXPECT_EQ(client.width, std::lround(feecalc::ui::kClientWidth * asked)) << "the window's width at " << asked;
        return asked;
    }
    const double scale = double(client.width) / feecalc::ui::kClientWidth;
    EXPECT_LT(scale, asked) << "a window too large for the screen was drawn at the desktop's scale";
    EXPECT_GE(scale, 1.0) << "drawn smaller than one screen pixel for each of its own";
    EXPECT_NEAR(client.height, feecalc::ui::kClientHeight * scale, 1.0) << "height and width scaled unlike";
    const Geometry frame = screen.x().geometry(shown.frame);
    EXPECT_TRUE(frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= setting.screenWidth &&
                frame.y + frame.height <= setting.screenHeight)
        << "the frame " << frame.width << " x " << frame.height << " at (" << frame.x << ", " << frame.y
        << ") is not all on the screen";
    return scale;
}

// Plays the scenario on a fresh start of the build, closes it with the close box, and returns
// the texts read.
std::vector<std::string> playOn(const Setting& setting, const Scenario& scenario) {
    const OpenboxScreen screen("feecalc-scenario", setting.screenWidth, setting.screenHeight);
    mapTypedCharacters(screen.x(), kScenarios);
    std::vector<std::string> qtEnvironment;
    if (setting.qtScale != 1)
        qtEnvironment.push_back("QT_SCALE_FACTOR=" + std::to_string(setting.qtScale));
    ShownProgram shown = setting.build == Build::Qt
                             ? startQtProgram(screen, programUnderTest(FEECALC_PROGRAM), qtEnvironment)
                             : startWindowsProgram(screen, windowsProgram(), setting.dpi);
    if (!shown.process)
        return {};
    const double scale = drawnScale(screen, shown, setting);
    std::vector<std::string> reads;
    {
        const Desk desk(screen.screen(), screen.x(), shown.client, scale);
        feecalc::scenarios::ScenarioPlayer player(desk, screen.scratch().root());
        reads = player.play(scenario);
    }
    screen.x().requestClose(shown.client);
    const Exit exit = shown.process->wait(60s);
    EXPECT_FALSE(exit.timedOut) << "the program did not heed the close box";
    EXPECT_TRUE(exit.exited && exit.code == 0) << "exit code " << exit.code << ", signal " << exit.signal;
    return reads;
}

class Scenarios : public testing::TestWithParam<Scenario> {};

TEST_P(Scenarios, QtProgramShowsTheLibrarysTexts) {
    const Scenario& scenario = GetParam();
    const auto expected = feecalc::scenarios::expectedReads(scenario);
    const auto shown = playOn({Build::Qt}, scenario);
    EXPECT_EQ(shown, expected);
}

TEST_P(Scenarios, WindowsProgramShowsTheSameTextsAsTheQtOne) {
    if (windowsProgram().empty())
        GTEST_SKIP() << "no Windows program given: set FEECALC_WINDOWS_PROGRAM to feecalc.exe (x86_64)";
    const Scenario& scenario = GetParam();
    const auto expected = feecalc::scenarios::expectedReads(scenario);
    const auto qt = playOn({Build::Qt}, scenario);
    const auto windows = playOn({Build::Windows}, scenario);
    EXPECT_EQ(qt, expected);
    EXPECT_EQ(windows, expected);
    EXPECT_EQ(windows, qt);
    // The texts side by side, for the log.
    std::ostringstream table;
    table << scenario.name << ":\n";
    const auto boxes = boxesRead(scenario);
    const auto at = [](const std::vector<std::string>& texts, std::size_t i) {
        return i < texts.size() ? '"' + texts[i] + '"' : std::string("(not read)");
    };
    for (std::size_t i = 0; i < boxes.size(); ++i)
        table << "  " << boxes[i] << "  expected " << at(expected, i) << "  qt " << at(qt, i) << "  windows "
              << at(windows, i) << '\n';
    std::cout << table.str();
}

INSTANTIATE_TEST_SUITE_P(Table, Scenarios, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The library, through the steps, against the written figures of the rows that carry them: each
// Read step reads the box the reference names, and gets its text.
TEST(ScenarioTable, RowsWithWrittenFiguresGiveThem) {
    for (const Scenario& scenario : kScenarios) {
        if (scenario.reference.empty())
            continue;
        SCOPED_TRACE(std::string(scenario.name));
        const auto boxes = boxesRead(scenario);
        const auto expected = feecalc::scenarios::expectedReads(scenario);
        ASSERT_EQ(boxes.size(), scenario.reference.size());
        ASSERT_EQ(expected.size(), scenario.reference.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i], scenario.reference[i].box);
            EXPECT_EQ(expected[i], scenario.reference[i].text) << boxes[i];
        }
    }
}

// At 144 and 192 DPI (the Wine prefix's LogPixels) the Windows program scales every place and
// size by 1.5 and 2: the rows with written figures (the worked examples among them), played at the
// scaled places on a screen the scaled window fits, show the library's texts.
class WindowsProgramAtHighDpi : public testing::TestWithParam<Setting> {};

TEST_P(WindowsProgramAtHighDpi, RowsWithWrittenFiguresShowTheLibrarysTexts) {
    if (windowsProgram().empty())
        GTEST_SKIP() << "no Windows program given: set FEECALC_WINDOWS_PROGRAM to feecalc.exe (x86_64)";
    for (const Scenario& scenario : kScenarios) {
        if (scenario.reference.empty())
            continue;
        SCOPED_TRACE(std::string(scenario.name));
        EXPECT_EQ(playOn(GetParam(), scenario), feecalc::scenarios::expectedReads(scenario));
    }
}

// On a 1366 x 768 screen at 1.5 and 2, where the window at the desktop's scale is taller than the
// screen, the Qt program draws itself at the largest scale at which its frame fits: the whole frame
// on the screen, and the rows with written figures, played at the places the window drew its
// controls, show the library's texts.
class QtProgramOnASmallScreen : public testing::TestWithParam<Setting> {};

TEST_P(QtProgramOnASmallScreen, FitsTheScreenAndRowsWithWrittenFiguresShowTheLibrarysTexts) {
    for (const Scenario& scenario : kScenarios) {
        if (scenario.reference.empty())
            continue;
        SCOPED_TRACE(std::string(scenario.name));
        EXPECT_EQ(playOn(GetParam(), scenario), feecalc::scenarios::expectedReads(scenario));
    }
}

INSTANTIATE_TEST_SUITE_P(Scale, QtProgramOnASmallScreen,
                         testing::Values(Setting{Build::Qt, 96, 1366, 768, 1.5}, Setting{Build::Qt, 96, 1366, 768, 2}),
                         [](const testing::TestParamInfo<Setting>& info) {
                             return info.param.qtScale == 2 ? std::string("scale2") : std::string("scale1_5");
                         });

// On a screen smaller than the window at scale 1, the frame's top-left goes to the screen's, so
// that the title bar, with the close box, stays in reach; the 计算 button is on the screen too.
TEST(QtProgramOnATinyScreen, KeepsItsTitleBarAnd计算OnTheScreen) {
    const OpenboxScreen screen("feecalc-scenario", 640, 480);
    ShownProgram shown = startQtProgram(screen, programUnderTest(FEECALC_PROGRAM));
    ASSERT_TRUE(shown.process);
    const Geometry frame = screen.x().geometry(shown.frame);
    const Geometry client = screen.x().geometry(shown.client);
    EXPECT_EQ(frame.x, (640 - feecalc::ui::kOuterWidth) / 2);
    EXPECT_EQ(frame.y, 0) << "the title bar is not at the top of the screen";
    EXPECT_EQ(client.width, feecalc::ui::kClientWidth) << "drawn smaller than at scale 1";
    const feecalc::x11::Point button = feecalc::x11::controlCentre("按钮1");
    EXPECT_LT(client.y + button.y, 480) << "计算 is below the screen's edge";
    screen.x().requestClose(shown.client);
    const Exit exit = shown.process->wait(60s);
    EXPECT_TRUE(exit.exited && exit.code == 0) << "exit code " << exit.code << ", signal " << exit.signal;
}

INSTANTIATE_TEST_SUITE_P(Dpi, WindowsProgramAtHighDpi,
                         testing::Values(Setting{Build::Windows, 144, 1280, 1024}, Setting{Build::Windows, 192, 1600, 1200}),
                         [](const testing::TestParamInfo<Setting>& info) { return std::to_string(info.param.dpi); });

}  // namespace
