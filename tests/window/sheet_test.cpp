// The window as the calculation's FeeSheet, and the silent setChecked and setVisible.
#include <gtest/gtest.h>

#include <string>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>

#include "calc/fee_boxes.h"
#include "calc/memory_sheet.h"
#include "tests/test_support.h"
#include "qt/window/main_window.h"

namespace {

using feecalc::ui::MainWindow;
namespace names = feecalc::names;

// Each test builds a fresh MainWindow and shows it in the constructor, because a child widget's
// isVisible stays false until its top-level window has been shown.
class SheetTest : public ::testing::Test {
protected:
    SheetTest() { window.show(); }
    // qobject_cast yields nullptr when the named control is of another kind, which the first test
    // asserts against before using the result.
    QLineEdit* box(std::string_view name) { return qobject_cast<QLineEdit*>(window.control(name)); }
    QAbstractButton* option(std::string_view name) { return qobject_cast<QAbstractButton*>(window.control(name)); }

    MainWindow window;
};

TEST_F(SheetTest, OpensWithEmptyBoxesUncheckedOptionsAndEveryControlUsable) {
    for (std::string_view name : feecalc::testing::kAllBoxes) {
        SCOPED_TRACE(std::string(name));
        ASSERT_NE(box(name), nullptr);
        EXPECT_EQ(window.readText(name), "");
    }
    for (std::string_view name : feecalc::testing::kAllOptions) {
        SCOPED_TRACE(std::string(name));
        ASSERT_NE(option(name), nullptr);
        EXPECT_FALSE(window.isChecked(name));
        EXPECT_FALSE(option(name)->isChecked());
    }
    // This loop walks kControlTable rather than the box and option lists, so every control the
    // table describes is checked, not only boxes and options.
    for (const feecalc::ui::ControlRow& row : feecalc::ui::kControlTable) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(window.control(row.name)->isVisible());
        EXPECT_TRUE(window.control(row.name)->isEnabled());
    }
}

TEST_F(SheetTest, WriteTextShowsExactlyTheTextAndReadTextReturnsIt) {
    struct Case {
        const char* what;
        std::string text;
    } const cases[] = {
        {"a calculated amount", "1234567.89"},
        {"letters and spaces, as a clerk may type", " 12 ab  "},
        {"full-width digits", "１２３"},
        {"Chinese", "二手房"},
        {"an exponent and a minus sign", "-4.5e+13"},
        {"a fixed text for an infinity", "1.#INF"},
        {"control characters", "1\t2\r\n3"},
        {"longer than a QLineEdit holds by default", std::string(40000, '7')},
        {"empty again", ""},
    };
    // The business tax box is hidden before the loop, so it also proves that writeText and
    // readText keep working on a hidden box.
    window.setControlVisible(names::kBusinessTax, false);
    for (std::string_view name : feecalc::testing::kAllBoxes) {
        // One spy per box collects across all cases, so a single textEdited from any write makes
        // the final count fail.
        QSignalSpy edits(box(name), &QLineEdit::textEdited);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            window.writeText(name, c.text);
            EXPECT_EQ(window.readText(name), c.text);
            // Reading the widget's own text catches a readText that answers from elsewhere; with
            // the 40000-character case it also needs the box's length limit above QLineEdit's
            // default of 32767.
            EXPECT_EQ(box(name)->text().toStdString(), c.text);
        }
        EXPECT_EQ(edits.count(), 0) << "writeText must look like no typing";
    }
}

TEST_F(SheetTest, AHiddenBusinessTaxBoxKeepsAnsweringAndShowsItsLastText) {
    QWidget* businessTax = window.control(names::kBusinessTax);
    window.writeText(names::kBusinessTax, "150");
    window.setControlVisible(names::kBusinessTax, false);
    EXPECT_FALSE(businessTax->isVisible());
    EXPECT_EQ(window.readText(names::kBusinessTax), "150");
    window.writeText(names::kBusinessTax, "0");
    EXPECT_EQ(window.readText(names::kBusinessTax), "0");
    // Hiding an already hidden box again must change nothing; showing it afterwards must display
    // "0", the last text written while it was hidden.
    window.setControlVisible(names::kBusinessTax, false);
    window.setControlVisible(names::kBusinessTax, true);
    EXPECT_TRUE(businessTax->isVisible());
    EXPECT_EQ(box(names::kBusinessTax)->text(), QStringLiteral("0"));
    EXPECT_TRUE(window.control("标签3")->isVisible());
}

// Setting true twice checks that a repeat is harmless, and the clicked spy shows no click handler
// is triggered by setChecked.
TEST_F(SheetTest, SetCheckedChangesTheOptionWithoutAClick) {
    for (std::string_view name : feecalc::testing::kAllOptions) {
        SCOPED_TRACE(std::string(name));
        QSignalSpy clicks(option(name), &QAbstractButton::clicked);
        window.setChecked(name, true);
        EXPECT_TRUE(window.isChecked(name));
        window.setChecked(name, true);
        EXPECT_TRUE(window.isChecked(name));
        window.setChecked(name, false);
        EXPECT_FALSE(window.isChecked(name));
        EXPECT_EQ(clicks.count(), 0);
    }
    // The loan pair can go back to neither option checked.
    window.setChecked(names::kLoan40, true);
    // Loan40 is expected still checked after Loan60 is set and cleared, so setChecked on one of
    // the pair leaves the other as it was.
    window.setChecked(names::kLoan60, true);
    window.setChecked(names::kLoan60, false);
    EXPECT_TRUE(window.isChecked(names::kLoan40));
    window.setChecked(names::kLoan40, false);
    EXPECT_FALSE(window.isChecked(names::kLoan40) || window.isChecked(names::kLoan60));
}

// The MemorySheet gets the same inputs and options, and calculateFees runs on it directly; the
// window must reach identical text in every box through its button alone.
TEST_F(SheetTest, TheCalculateButtonFillsTheBoxesAsTheCalculationDoesInMemory) {
    struct Input {
        std::string_view box;
        const char* text;
    } const inputs[] = {
        {names::kDealPrice, "1000000"}, {names::kAssessedPrice, "980000"}, {names::kPricePaid, "600000"},
        {names::kFloorArea, "89.5"},    {names::kFundRate, "80"},
    };
    const std::string_view options[] = {names::kIncomeTaxDifference, names::kDeedTaxLow, names::kUnderFiveYears,
                                        names::kLoan60};
    feecalc::MemorySheet expected;
    for (const Input& input : inputs) {
        window.writeText(input.box, input.text);
        expected.writeText(input.box, input.text);
    }
    for (std::string_view name : options) {
        window.setChecked(name, true);
        expected.setChecked(name, true);
    }
    // Both sheets start with "stale" in the business tax box, so whatever calculateFees does with
    // a prior value there, the window must do the same.
    window.writeText(names::kBusinessTax, "stale");
    expected.writeText(names::kBusinessTax, "stale");
    feecalc::calculateFees(expected);

    // The button is clicked as a QAbstractButton, so the result comes through the window's own
    // clicked handling rather than a direct call.
    option("按钮1")->click();

    // Without this, both sheets ending with empty boxes would let the comparison loop pass.
    ASSERT_NE(window.readText(names::kTotal), "");
    for (std::string_view name : feecalc::testing::kAllBoxes) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(window.readText(name), expected.readText(name));
    }
}

}  // namespace
