// The window description: every table that names controls is checked against the control table,
// so that a misspelt name stops the program at start-up instead of leaving a control unbound.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/window/window_description.h"

namespace {

using namespace feecalc::ui;

void noHandler(MainWindow&, const EventArgs&) {}

TEST(WindowDescription, TheCalculatorWindowIsSound) {
    EXPECT_EQ(descriptionProblem(kCalculatorWindow), std::nullopt);
}

TEST(WindowDescription, EveryNameOfEveryTableMustBeAControlOfTheRightKind) {
    std::vector<ControlRow> unnamed(kControlTable.begin(), kControlTable.end());
    unnamed[5].name = "";
    std::vector<ControlRow> twoNamedAlike(kControlTable.begin(), kControlTable.end());
    twoNamedAlike[40].name = twoNamedAlike[39].name;
    std::vector<ControlRow> tooWide(kControlTable.begin(), kControlTable.end());
    tooWide[30].width += 1;  // 标签24 reaches the right edge already
    std::vector<ControlRow> faceWithoutHeight(kControlTable.begin(), kControlTable.end());
    faceWithoutHeight[1].font = song(0);
    const Handler unknownControl[] = {{"选择框1", ControlEvent::Clicked, noHandler},
                                      {"按钮2", ControlEvent::Clicked, noHandler}};
    const Handler clickOnALabel[] = {{"标签1", ControlEvent::Clicked, noHandler}};
    const Handler clickOnABox[] = {{"编辑框9", ControlEvent::Clicked, noHandler}};
    const Handler rightPressOnABox[] = {{"编辑框9", ControlEvent::RightPressed, noHandler}};
    const AccessibleRow nameForNoControl[] = {{"编辑框18", {"标签11"}, {}}};
    const AccessibleRow captionNoLabel[] = {{"编辑框9", {"标签11", "编辑框10"}, {}}};
    const AccessibleRow descriptionNoControl[] = {{"编辑框9", {"标签11"}, {"标签42"}}};
    const AccessibleRow transparentLabel[] = {{"编辑框1", {"标签1"}, {"透明标签1"}}};
    const SeparatorName separatorForALabel[] = {{"标签1", "计算结果框上边"}};
    const SeparatorName separatorForNoControl[] = {{"分隔条4", "计算结果框上边"}};
    struct Case {
        const char* what;
        WindowDescription description;
        std::optional<std::string> problem;
    } const cases[] = {
        {"a control without a name", {unnamed, kHandlers, {}}, "a control has no name"},
        {"two controls of one name", {twoNamedAlike, {}, {}}, "two controls are named 选择框3"},
        {"a control past the right edge", {tooWide, {}, {}}, "control 标签24 does not fit the window"},
        {"a Song face of no height", {faceWithoutHeight, {}, {}}, "control 标签41 has a font without a height"},
        {"a handler of an unknown control", {kControlTable, unknownControl, {}}, "a handler names no control 按钮2"},
        {"a click on a label", {kControlTable, clickOnALabel, {}}, "标签1 has no clicked event"},
        {"a click on an edit box", {kControlTable, clickOnABox, {}}, "编辑框9 has no clicked event"},
        {"a right press on an edit box", {kControlTable, rightPressOnABox, {}}, std::nullopt},
        {"a name for an unknown control",
         {kControlTable, kHandlers, nameForNoControl},
         "a screen-reader name is given to no control 编辑框18"},
        {"a caption that is a box", {kControlTable, kHandlers, captionNoLabel}, "编辑框10 is no label"},
        {"a description of no control", {kControlTable, kHandlers, descriptionNoControl}, "标签42 is no label"},
        {"a transparent label as description", {kControlTable, kHandlers, transparentLabel}, std::nullopt},
        {"a separator name for a label", {kControlTable, kHandlers, kAccessibleNames, separatorForALabel},
         "标签1 is no separator bar"},
        {"a separator name for no control", {kControlTable, kHandlers, kAccessibleNames, separatorForNoControl},
         "分隔条4 is no separator bar"},
        {"the controls are checked before the handlers",
         {twoNamedAlike, unknownControl, {}},
         "two controls are named 选择框3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(descriptionProblem(c.description), c.problem);
    }
}

}  // namespace
