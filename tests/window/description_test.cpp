// The window description: every table that names controls, and the names the calculation reads
// and writes, are checked against the control table, so that a misspelt name stops the program at
// start-up instead of leaving a control unbound or a figure unread. Rows are changed by name, so
// that a control added to the table changes no case here.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/window_description.h"

namespace {

using namespace feecalc::ui;

// An empty handler body; the cases below vary only the control name and event of each Handler row,
// so any function of this signature serves.
void noHandler(CalculatorWindow&, const EventArgs&) {}

// A copy of the calculator's control table with the row of that name changed, wherever it stands.
template <typename Change>
std::vector<ControlRow> tableWith(std::string_view name, Change change) {
    // Copies every row, so the one change made below is the only difference from kControlTable and
    // each expected problem comes from that change alone.
    std::vector<ControlRow> rows(kControlTable.begin(), kControlTable.end());
    const auto row = std::find_if(rows.begin(), rows.end(), [name](const ControlRow& r) { return r.name == name; });
    // A missing name records a failure but the test goes on with the unchanged copy, whose case
    // would then be checked against a problem the sound table cannot produce.
    if (row == rows.end())
        ADD_FAILURE() << "the control table has no " << name;
    else
        change(*row);
    // Each result is kept in a local declared before the cases array, so it lives as long as the
    // descriptions built from it.
    return rows;
}

// A copy of the calculator's screen-reader names with the row of that control changed.
template <typename Change>
std::vector<AccessibleRow> namesWith(std::string_view control, Change change) {
    // Copies every screen-reader row, so only the changed row differs from kAccessibleNames.
    std::vector<AccessibleRow> rows(kAccessibleNames.begin(), kAccessibleNames.end());
    const auto row =
        std::find_if(rows.begin(), rows.end(), [control](const AccessibleRow& r) { return r.control == control; });
    // As in tableWith, a missing control records a failure and returns the rows unchanged.
    if (row == rows.end())
        ADD_FAILURE() << "no screen-reader name is given to " << control;
    else
        change(*row);
    return rows;
}

TEST(WindowDescription, TheCalculatorWindowIsSound) {
    // A nullopt result means the description is sound; the calculator's own tables must pass every
    // check.
    EXPECT_EQ(descriptionProblem(kCalculatorWindow), std::nullopt);
}

TEST(WindowDescription, EveryNameOfEveryTableMustBeAControlOfTheRightKind) {
    const auto unnamed = tableWith("分隔条3", [](ControlRow& r) { r.name = ""; });
    // Renaming 标签17 to a name another row already has leaves the row count unchanged but gives one
    // name to two rows, and the message names that shared name.
    const auto twoNamedAlike = tableWith("标签17", [](ControlRow& r) { r.name = "选择框3"; });
    // 标签24 reaches the right edge already.
    const auto tooWide = tableWith("标签24", [](ControlRow& r) { r.width += 1; });
    const auto faceWithoutHeight = tableWith("标签41", [](ControlRow& r) { r.font = song(0); });
    // Renaming rather than removing keeps every row, but none now carries the name the calculation
    // writes to.
    const auto totalMissing = tableWith("编辑框14", [](ControlRow& r) { r.name = "编辑框99"; });
    // Only the kind changes, so the name checks pass and only the check on the kinds the
    // calculation reads can catch it.
    const auto fundRateALabel = tableWith("编辑框16", [](ControlRow& r) { r.kind = Kind::Label; });
    const auto fiveYearsALabel = tableWith("选择框8", [](ControlRow& r) { r.kind = Kind::Label; });
    // 选择框1 exists and 按钮2 does not; the expected message names only 按钮2, so a valid first row does
    // not end the scan.
    const Handler unknownControl[] = {{"选择框1", ControlEvent::Clicked, noHandler},
                                      {"按钮2", ControlEvent::Clicked, noHandler}};
    const Handler clickOnALabel[] = {{"标签1", ControlEvent::Clicked, noHandler}};
    const Handler clickOnABox[] = {{"编辑框9", ControlEvent::Clicked, noHandler}};
    // With kAccessibleNames given, a right press on 编辑框9 yields no problem, so RightPressed is an
    // event an edit box accepts where Clicked is not.
    const Handler rightPressOnABox[] = {{"编辑框9", ControlEvent::RightPressed, noHandler}};
    const AccessibleRow nameForNoControl[] = {{"编辑框99", {"标签11"}, {}}};
    // A caption list that names an edit box is refused, just as one naming an unknown control is,
    // and both give the "is no label" message.
    const AccessibleRow captionNoLabel[] = {{"编辑框9", {"标签11", "编辑框10"}, {}}};
    const AccessibleRow descriptionNoControl[] = {{"编辑框9", {"标签11"}, {"标签99"}}};
    // Swapping the first description of 编辑框9 for a transparent label is expected to pass, so
    // transparent labels count as labels here.
    const auto transparentLabel = namesWith("编辑框9", [](AccessibleRow& r) { r.description[0] = "透明标签2"; });
    const SeparatorName separatorForALabel[] = {{"标签1", "计算结果框上边"}};
    const SeparatorName separatorForNoControl[] = {{"分隔条4", "计算结果框上边"}};
    struct Case {
        const char* what;
        // Built from up to four lists: controls, handlers, screen-reader names and separator
        // names; a list left out or given as {} supplies no rows.
        WindowDescription description;
        // nullopt when the description must be found sound, otherwise the exact message expected.
        std::optional<std::string> problem;
    } const cases[] = {
        {"a control without a name", {unnamed, kHandlers, {}}, "a control has no name"},
        {"two controls of one name", {twoNamedAlike, {}, {}}, "two controls are named 选择框3"},
        {"a control past the right edge", {tooWide, {}, {}}, "control 标签24 does not fit the window"},
        {"a Song face of no height", {faceWithoutHeight, {}, {}}, "control 标签41 has a font without a height"},
        {"a handler of an unknown control", {kControlTable, unknownControl, {}}, "a handler names no control 按钮2"},
        {"a click on a label", {kControlTable, clickOnALabel, {}}, "标签1 has no clicked event"},
        {"a click on an edit box", {kControlTable, clickOnABox, {}}, "编辑框9 has no clicked event"},
        {"a right press on an edit box", {kControlTable, rightPressOnABox, kAccessibleNames}, std::nullopt},
        {"a name for an unknown control",
         {kControlTable, kHandlers, nameForNoControl},
         "a screen-reader name is given to no control 编辑框99"},
        {"a caption that is a box", {kControlTable, kHandlers, captionNoLabel}, "编辑框10 is no label"},
        {"a description of no control", {kControlTable, kHandlers, descriptionNoControl}, "标签99 is no label"},
        {"a transparent label as description", {kControlTable, kHandlers, transparentLabel}, std::nullopt},
        {"an edit box without a screen-reader name",
         {kControlTable, kHandlers, {kAccessibleNames.begin() + 1, kAccessibleNames.end()}},
         std::string(kAccessibleNames.front().control) + " has no screen-reader name"},
        {"a separator name for a label", {kControlTable, kHandlers, kAccessibleNames, separatorForALabel},
         "标签1 is no separator bar"},
        {"a separator name for no control", {kControlTable, kHandlers, kAccessibleNames, separatorForNoControl},
         "分隔条4 is no separator bar"},
        {"a box the calculation writes missing", {totalMissing, {}, {}}, "the calculation names no control 编辑框14"},
        {"a box the calculation reads as a label", {fundRateALabel, {}, {}},
         "the calculation's box 编辑框16 is no edit box"},
        {"an option the calculation reads as a label, checked before the handler clicked on it",
         {fiveYearsALabel, kHandlers, kAccessibleNames},
         "the calculation's option 选择框8 is no check box or radio button"},
        {"the controls are checked before the handlers",
         {twoNamedAlike, unknownControl, {}},
         "two controls are named 选择框3"},
    };
    // Two cases carry two faults each: duplicate names with an unknown handler must report the
    // duplicate, and a label-kind option with kHandlers must report the option, so control faults
    // are reported before handler faults. Dropping the first row of kAccessibleNames must name
    // that row's control.
    for (const Case& c : cases) {
        // All cases share one EXPECT_EQ, so the trace tells which case failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(descriptionProblem(c.description), c.problem);
    }
}

}  // namespace
