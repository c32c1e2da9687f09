// The clerk's sessions of scenarios.h, played by real X input under openbox on the Qt program and,
// where one is given (FEECALC_WINDOWS_PROGRAM), on the Windows program under Wine, each from a
// freshly started program that the close box then ends with 0. Every text read must be the one
// the library gives for the same steps (scenario_model.h), so the two programs show the same texts;
// the worked examples must also give their written figures.
#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/openbox_screen.h"
#include "tests/desktop/scenario_model.h"
#include "tests/desktop/scenario_player.h"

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

// Plays the scenario on a fresh start of the build, closes it with the close box, and returns
// the texts read.
std::vector<std::string> playOn(Build build, const Scenario& scenario) {
    const OpenboxScreen screen("feecalc-scenario");
    mapTypedCharacters(screen.x(), kScenarios);
    ShownProgram shown = build == Build::Qt ? startQtProgram(screen, programUnderTest(FEECALC_PROGRAM))
                                            : startWindowsProgram(screen, windowsProgram());
    if (!shown.process)
        return {};
    std::vector<std::string> reads;
    {
        const Desk desk(screen.screen(), screen.x(), shown.client);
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
    const auto shown = playOn(Build::Qt, scenario);
    EXPECT_EQ(shown, expected);
}

TEST_P(Scenarios, WindowsProgramShowsTheSameTextsAsTheQtOne) {
    if (windowsProgram().empty())
        GTEST_SKIP() << "no Windows program given: set FEECALC_WINDOWS_PROGRAM to feecalc.exe (x86_64)";
    const Scenario& scenario = GetParam();
    const auto expected = feecalc::scenarios::expectedReads(scenario);
    const auto qt = playOn(Build::Qt, scenario);
    const auto windows = playOn(Build::Windows, scenario);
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

// The library, through the steps, against the worked examples' written figures: each Read step
// reads the box the reference names, and gets its text.
TEST(ScenarioTable, WorkedExamplesGiveTheirWrittenFigures) {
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

}  // namespace
