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

// Where a build is played: the Qt program at its own scale, or the Windows program under Wine at
// a DPI, which scales its places; the screen large enough for the window.
struct Setting {
    Build build;
    int dpi = 96;
    int screenWidth = 1024, screenHeight = 768;
};

// Names a setting in the tests' names and messages: "Windows program at 144 DPI".
void PrintTo(const Setting& setting, std::ostream* out) {
    *out << (setting.build == Build::Qt ? "Qt program" : "Windows program") << " at " << setting.dpi << " DPI";
}

// Plays the scenario on a fresh start of the build, closes it with the close box, and returns
// the texts read.
std::vector<std::string> playOn(const Setting& setting, const Scenario& scenario) {
    const OpenboxScreen screen("feecalc-scenario", setting.screenWidth, setting.screenHeight);
    mapTypedCharacters(screen.x(), kScenarios);
    ShownProgram shown = setting.build == Build::Qt
                             ? startQtProgram(screen, programUnderTest(FEECALC_PROGRAM))
                             : startWindowsProgram(screen, windowsProgram(), setting.dpi);
    if (!shown.process)
        return {};
    const double scale = setting.dpi / 96.0;
    const Geometry client = screen.x().geometry(shown.client);
    EXPECT_EQ(client.width, std::lround(feecalc::ui::kClientWidth * scale)) << "the window's width at " << setting.dpi << " DPI";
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

INSTANTIATE_TEST_SUITE_P(Dpi, WindowsProgramAtHighDpi,
                         testing::Values(Setting{Build::Windows, 144, 1280, 1024}, Setting{Build::Windows, 192, 1600, 1200}),
                         [](const testing::TestParamInfo<Setting>& info) { return std::to_string(info.param.dpi); });

}  // namespace
