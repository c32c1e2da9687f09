// The Calculate action against an in-memory sheet that records every read and write.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "calc/fee_boxes.h"
#include "calc/fees.h"
#include "calc/memory_sheet.h"
#include "tests/test_support.h"

namespace feecalc {
namespace {

using namespace names;

// A sheet held in a map that logs the calculation's reads ("R 编辑框10") and writes
// ("W 编辑框1 4500") in the order they happen.
class RecordingSheet : public FeeSheet {
public:
    std::string readText(std::string_view box) const override {
        log_.push_back("R " + std::string(box));
        return texts_.readText(box);
    }
    void writeText(std::string_view box, std::string_view text) override {
        log_.push_back("W " + std::string(box) + " " + std::string(text));
        texts_.writeText(box, text);
    }
    bool isChecked(std::string_view option) const override {
        asked_.emplace(option);
        return texts_.isChecked(option);
    }

    // Sets up the sheet as the clerk left it; not logged.
    void type(std::string_view box, std::string_view text) { texts_.writeText(box, text); }
    void check(std::string_view option, bool checked = true) { texts_.setChecked(option, checked); }
    std::string text(std::string_view box) const { return texts_.readText(box); }

    const std::vector<std::string>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // The options whose state the calculation asked for.
    const std::set<std::string>& asked() const { return asked_; }

private:
    MemorySheet texts_;
    mutable std::vector<std::string> log_;
    mutable std::set<std::string> asked_;
};

using Texts = std::vector<std::pair<std::string_view, std::string>>;
using Options = std::vector<std::string_view>;

// The inputs of the worked examples.
const Texts kExampleInputs = {
    {kDealPrice, "320000"}, {kAssessedPrice, "300000"}, {kPricePaid, "200000"},
    {kFundRate, "30"},      {kFloorArea, "90"},
};

struct Press {
    const char* name;
    Texts before;       // box texts before the press, inputs and earlier results alike
    Options checked;
    Texts after;        // box texts after the press; "" for a box that stays empty
};

void runPresses(const std::vector<Press>& presses) {
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        RecordingSheet sheet;
        for (const auto& [box, text] : p.before) sheet.type(box, text);
        for (auto option : p.checked) sheet.check(option);
        calculateFees(sheet);
        for (const auto& [box, text] : p.after) EXPECT_EQ(sheet.text(box), text) << "box " << box;
    }
}

// Every result box of worked examples A and B and of the same inputs with no option.
TEST(CalculateFees, WorkedExamples) {
    runPresses({
        {"example A", kExampleInputs, {kDeedTaxLow, kIncomeTaxDifference, kUnderFiveYears, kLoan40},
         {{kDeedTax, "4500"}, {kIncomeTax, "20000"}, {kBusinessTax, "16950"}, {kMaintenanceFund, "2700"},
          {kTransactionFee, "540"}, {kSaleNotarialFee, "900"}, {kAgencyFee, "3200"}, {kLoanAmount, "120000"},
          {kMortgageServiceFee, "2400"}, {kAssessmentFee, "1200"}, {kMortgageNotarialFee, "600"},
          {kTotal, "52990"}}},
        {"example B", kExampleInputs, {kDeedTaxHigh, kIncomeTaxFull, kFiveYears, kLoan60},
         {{kDeedTax, "9000"}, {kIncomeTax, "6000"}, {kBusinessTax, "0"}, {kMaintenanceFund, "2700"},
          {kTransactionFee, "540"}, {kSaleNotarialFee, "900"}, {kAgencyFee, "3200"}, {kLoanAmount, "180000"},
          {kMortgageServiceFee, "3600"}, {kAssessmentFee, "1800"}, {kMortgageNotarialFee, "900"},
          {kTotal, "28640"}}},
        {"no option checked", kExampleInputs, {},
         {{kMaintenanceFund, "2700"}, {kTransactionFee, "540"}, {kSaleNotarialFee, "900"}, {kAgencyFee, "3200"},
          {kTotal, "7340"}, {kDeedTax, ""}, {kBusinessTax, ""}, {kIncomeTax, ""}, {kAssessmentFee, ""},
          {kMortgageNotarialFee, ""}, {kMortgageServiceFee, ""}, {kLoanAmount, ""}}},
        {"every box empty, no option checked", {}, {},
         {{kMaintenanceFund, "0"}, {kAgencyFee, "0"}, {kSaleNotarialFee, "0"}, {kTransactionFee, "0"},
          {kTotal, "0"}, {kDeedTax, ""}, {kBusinessTax, ""}, {kIncomeTax, ""}, {kAssessmentFee, ""},
          {kMortgageNotarialFee, ""}, {kMortgageServiceFee, ""}, {kLoanAmount, ""}}},
    });
}

// Every read and write of worked example A, in order, as a caller of FeeSheet sees them: the steps
// run in their order, each reads before it writes, and steps 4 and 7 read their two inputs in the
// order their rules name them.
TEST(CalculateFees, WorkedExampleAReadsAndWritesInOrder) {
    struct Access {
        char kind;  // 'R' read, 'W' write
        std::string_view box;
        std::string_view text = {};  // what a write writes
    };
    const Access want[] = {
        {'R', kAssessedPrice}, {'W', kDeedTax, "4500"},                            // step 1
        {'R', kAssessedPrice}, {'R', kPricePaid}, {'W', kIncomeTax, "20000"},      // step 4
        {'R', kAssessedPrice}, {'W', kBusinessTax, "16950"},                       // step 5
        {'R', kFundRate}, {'R', kFloorArea}, {'W', kMaintenanceFund, "2700"},      // step 7
        {'R', kFloorArea}, {'W', kTransactionFee, "540"},                          // step 8
        {'R', kAssessedPrice}, {'W', kSaleNotarialFee, "900"},                     // step 9
        {'R', kDealPrice}, {'W', kAgencyFee, "3200"},                              // step 10
        {'R', kAssessedPrice}, {'W', kLoanAmount, "120000"},                       // step 11
        {'R', kLoanAmount}, {'W', kMortgageServiceFee, "2400"},
        {'R', kLoanAmount}, {'W', kAssessmentFee, "1200"},
        {'R', kLoanAmount}, {'W', kMortgageNotarialFee, "600"},
        {'R', kDeedTax}, {'R', kMaintenanceFund}, {'R', kBusinessTax}, {'R', kIncomeTax},  // step 13
        {'R', kAssessmentFee}, {'R', kAgencyFee}, {'R', kSaleNotarialFee}, {'R', kTransactionFee},
        {'R', kMortgageNotarialFee}, {'R', kMortgageServiceFee}, {'W', kTotal, "52990"},
    };
    std::vector<std::string> wantLog;
    for (const auto& a : want)
        wantLog.push_back(a.kind == 'R' ? "R " + std::string(a.box) : "W " + std::string(a.box) + " " + std::string(a.text));

    RecordingSheet sheet;
    for (const auto& [box, text] : kExampleInputs) sheet.type(box, text);
    for (auto option : {kDeedTaxLow, kIncomeTaxDifference, kUnderFiveYears, kLoan40}) sheet.check(option);
    calculateFees(sheet);
    EXPECT_EQ(sheet.log(), wantLog);
}

// Under every choice of options, the calculation uses each name as its row of kSheetNames says:
// it asks only options for their state, writes only fee and result boxes, never an input, and
// reads only boxes; and each row is used, so the table holds no name the calculation has dropped.
TEST(CalculateFees, UsesEveryNameAsItsRowOfTheTableSays) {
    std::map<std::string, Role, std::less<>> roles;
    for (const SheetName& row : kSheetNames) roles.emplace(row.name, row.role);
    const auto roleOf = [&roles](const std::string& name) {
        const auto row = roles.find(name);
        return row == roles.end() ? std::optional<Role>() : row->second;
    };
    std::set<std::string> used, misused;
    const auto options = namesWith<Role::Option>();
    for (unsigned choice = 0; choice < 1u << options.size(); ++choice) {
        RecordingSheet sheet;
        for (const auto& [box, text] : kExampleInputs) sheet.type(box, text);
        for (std::size_t i = 0; i < options.size(); ++i) sheet.check(options[i], (choice >> i) & 1u);
        calculateFees(sheet);
        for (const std::string& option : sheet.asked()) {
            used.insert(option);
            if (roleOf(option) != Role::Option) misused.insert("asked for the state of " + option);
        }
        for (const std::string& entry : sheet.log()) {
            const std::string box = entry.substr(2, entry.find(' ', 2) - 2);
            used.insert(box);
            const auto role = roleOf(box);
            if (!role || (entry[0] == 'W' && role != Role::Fee && role != Role::Result) || role == Role::Option)
                misused.insert((entry[0] == 'W' ? "wrote " : "read ") + box);
        }
    }
    for (const std::string& problem : misused) ADD_FAILURE() << problem << ", against its row of kSheetNames";
    for (const SheetName& row : kSheetNames) EXPECT_TRUE(used.contains(std::string(row.name))) << row.name << " unused";
}

// Single rates lie below 1.5 %, 3 %, 2 % and 5.65 %, so a fee whose exact value ends in a half
// comes out just below it and rounds down; double rates round their halves up.
TEST(CalculateFees, RatesAndTheirHalves) {
    runPresses({
        {"deed tax 1.5 % of 100", {{kAssessedPrice, "100"}}, {kDeedTaxLow}, {{kDeedTax, "1"}}},
        {"deed tax 1.5 % of 300", {{kAssessedPrice, "300"}}, {kDeedTaxLow}, {{kDeedTax, "4"}}},
        {"deed tax 1.5 % of 1100", {{kAssessedPrice, "1100"}}, {kDeedTaxLow}, {{kDeedTax, "16"}}},
        {"deed tax 3 % of 50", {{kAssessedPrice, "50"}}, {kDeedTaxHigh}, {{kDeedTax, "1"}}},
        {"income tax 2 % of 75", {{kAssessedPrice, "75"}}, {kIncomeTaxFull}, {{kIncomeTax, "1"}}},
        {"income tax 2 % of 25", {{kAssessedPrice, "25"}}, {kIncomeTaxFull}, {{kIncomeTax, "0"}}},
        {"business tax on 1000", {{kAssessedPrice, "1000"}}, {kUnderFiveYears}, {{kBusinessTax, "56"}}},
        {"business tax on 100", {{kAssessedPrice, "100"}}, {kUnderFiveYears}, {{kBusinessTax, "6"}}},
        {"deed tax 1.5 % of 1000000000", {{kAssessedPrice, "1000000000"}}, {kDeedTaxLow}, {{kDeedTax, "15000000"}}},
        {"deed tax 1.5 % of 2000000000", {{kAssessedPrice, "2000000000"}}, {kDeedTaxLow}, {{kDeedTax, "29999999"}}},
        {"agency fee of 250", {{kDealPrice, "250"}}, {}, {{kAgencyFee, "3"}, {kTotal, "3"}}},
        {"notarial fee of the sale for 500", {{kAssessedPrice, "500"}}, {}, {{kSaleNotarialFee, "2"}, {kTotal, "2"}}},
        {"transaction fee for 90.25", {{kFloorArea, "90.25"}}, {}, {{kTransactionFee, "542"}, {kTotal, "542"}}},
        {"maintenance fund of 30.5 by 90.25", {{kFundRate, "30.5"}, {kFloorArea, "90.25"}}, {},
         {{kMaintenanceFund, "2753"}, {kTransactionFee, "542"}, {kTotal, "3295"}}},
        // Double rates lie so close to their decimal values that these stay below the half a
        // single rate would carry them past.
        {"notarial fee of the sale at a double 0.3 %", {{kAssessedPrice, "39671833"}}, {},
         {{kSaleNotarialFee, "119015"}}},
        {"maintenance fund at a typed rate kept double", {{kFundRate, "0.7"}, {kFloorArea, "5"}}, {},
         {{kMaintenanceFund, "4"}, {kTransactionFee, "30"}}},
        {"full-width assessed price", {{kAssessedPrice, "３０００００"}}, {kDeedTaxLow}, {{kDeedTax, "4500"}}},
        {"assessed price with a unit", {{kAssessedPrice, "300000元"}}, {kDeedTaxLow}, {{kDeedTax, "4500"}}},
    });
}

TEST(CalculateFees, IncomeTaxOnTheDifference) {
    runPresses({
        {"a gain", {{kAssessedPrice, "300000"}, {kPricePaid, "200000"}}, {kIncomeTaxDifference},
         {{kIncomeTax, "20000"}}},
        {"a loss gives a negative tax that lowers the total", {{kAssessedPrice, "100000"}, {kPricePaid, "150000"}},
         {kIncomeTaxDifference}, {{kIncomeTax, "-10000"}, {kSaleNotarialFee, "300"}, {kTotal, "-9700"}}},
        {"-2.5 rounds away from zero", {{kAssessedPrice, "100"}, {kPricePaid, "112.5"}}, {kIncomeTaxDifference},
         {{kIncomeTax, "-3"}}},
        {"no price paid", {{kAssessedPrice, "1000"}}, {kIncomeTaxDifference}, {{kIncomeTax, "200"}}},
        // 20 % is a double rate: a single one would lift this past the half.
        {"20 % stays below the half", {{kAssessedPrice, "33570662"}}, {kIncomeTaxDifference},
         {{kIncomeTax, "6714132"}}},
    });
}

// The loan amount is written, read back as the box shows it, and the three mortgage fees are
// worked out from what was read; the 40 % and 60 % single rates lie above their decimal values.
TEST(CalculateFees, MortgageFeesUseTheLoanAmountAsShown) {
    runPresses({
        {"40 % of 100000000 gains a yuan", {{kAssessedPrice, "100000000"}}, {kLoan40},
         {{kLoanAmount, "40000001"}, {kMortgageServiceFee, "800000"}, {kAssessmentFee, "400000"},
          {kMortgageNotarialFee, "200000"}}},
        {"60 % of 30000000 gains a yuan", {{kAssessedPrice, "30000000"}}, {kLoan60},
         {{kLoanAmount, "18000001"}, {kMortgageServiceFee, "360000"}, {kAssessmentFee, "180000"},
          {kMortgageNotarialFee, "90000"}}},
        // 0.4 * 374 = 149.6 is shown as 150; 1 % of 150 is 1.5 and rounds up, 1 % of 149.6 would not.
        {"fees from the rounded loan", {{kAssessedPrice, "374"}}, {kLoan40},
         {{kLoanAmount, "150"}, {kMortgageServiceFee, "3"}, {kAssessmentFee, "2"}, {kMortgageNotarialFee, "1"}}},
        // A loan of 14 digits is shown with 13 and read back without its last digit.
        {"fees from a loan shown with 13 digits", {{kAssessedPrice, "100000000000000"}}, {kLoan40},
         {{kLoanAmount, "4.000000059605e+013"}, {kMortgageServiceFee, "800000011921"},
          {kAssessmentFee, "400000005961"}, {kMortgageNotarialFee, "200000002980"}}},
        // The mortgage fees' rates are doubles: single ones would leave these halves below.
        {"2 % of a loan of 25", {{kAssessedPrice, "62.5"}}, {kLoan40},
         {{kLoanAmount, "25"}, {kMortgageServiceFee, "1"}, {kAssessmentFee, "0"}, {kMortgageNotarialFee, "0"}}},
        {"0.5 % of a loan of 100", {{kAssessedPrice, "250"}}, {kLoan40},
         {{kLoanAmount, "100"}, {kMortgageServiceFee, "2"}, {kAssessmentFee, "1"}, {kMortgageNotarialFee, "1"}}},
        {"a typed loan amount is overwritten first", {{kAssessedPrice, "300000"}, {kLoanAmount, "999999"}},
         {kLoan40}, {{kLoanAmount, "120000"}, {kMortgageServiceFee, "2400"}}},
        {"a typed loan amount is never used without a loan", {{kAssessedPrice, "300000"}, {kLoanAmount, "999999"}},
         {}, {{kLoanAmount, "999999"}, {kMortgageServiceFee, ""}, {kTotal, "900"}}},
    });
}

// Values beyond the double range pass through as infinities and NaNs; an infinity's text reads
// back as that infinity, and a NaN's text as the default NaN, shown as "-1.#IND".
TEST(CalculateFees, OverflowShowsInfinitiesAndNaNs) {
    runPresses({
        {"area of 1e308", {{kFloorArea, "1e308"}}, {},
         {{kTransactionFee, "1.#INF"}, {kMaintenanceFund, "0"}, {kTotal, "1.#INF"}}},
        {"area and rate overflow the maintenance fund", {{kFloorArea, "1e308"}, {kFundRate, "30"}}, {},
         {{kMaintenanceFund, "1.#INF"}, {kTransactionFee, "1.#INF"}, {kTotal, "1.#INF"}}},
        {"negative area of 1e308", {{kFloorArea, "-1e308"}}, {}, {{kTransactionFee, "-1.#INF"}, {kTotal, "-1.#INF"}}},
        {"infinity less infinity", {{kAssessedPrice, "1e400"}, {kPricePaid, "1e400"}}, {kIncomeTaxDifference},
         {{kIncomeTax, "-1.#IND"}, {kSaleNotarialFee, "1.#INF"}, {kTotal, "-1.#IND"}}},
        {"infinity plus negative infinity in the total", {{kFloorArea, "1e308"}, {kDeedTax, "-1.#INF"}}, {},
         {{kTransactionFee, "1.#INF"}, {kTotal, "-1.#IND"}}},
        {"typed infinity text", {{kAssessedPrice, "1.#INF"}}, {kDeedTaxLow},
         {{kDeedTax, "1.#INF"}, {kSaleNotarialFee, "1.#INF"}, {kTotal, "1.#INF"}}},
        {"typed full-width NaN text", {{kAssessedPrice, "１．＃ＱＮＡＮ"}}, {kUnderFiveYears},
         {{kBusinessTax, "-1.#IND"}, {kTotal, "-1.#IND"}}},
        {"total overflows though no fee does", {{kDeedTax, "1.7e308"}, {kBusinessTax, "1.7e308"}}, {},
         {{kTotal, "1.#INF"}}},
    });
}

// The total adds the fee boxes as they stand, whoever wrote them: texts left by an earlier
// press, a hidden business-tax box, what the clerk typed. The loan amount is not a fee.
TEST(CalculateFees, TotalCountsEveryFeeBoxAsItStands) {
    runPresses({
        {"a typed fee", {{kAssessmentFee, "12.5"}}, {}, {{kAssessmentFee, "12.5"}, {kTotal, "12.5"}}},
        {"every unwritten fee box",
         {{kDeedTax, "1"}, {kBusinessTax, "20"}, {kIncomeTax, "300"}, {kAssessmentFee, "4000"},
          {kMortgageNotarialFee, "50000"}, {kMortgageServiceFee, "600000"}, {kLoanAmount, "7000000"}},
         {},
         {{kDeedTax, "1"}, {kBusinessTax, "20"}, {kIncomeTax, "300"}, {kAssessmentFee, "4000"},
          {kMortgageNotarialFee, "50000"}, {kMortgageServiceFee, "600000"}, {kTotal, "654321"}}},
        {"fee texts read like any box", {{kDeedTax, "１０"}, {kBusinessTax, " 2.5元"}, {kIncomeTax, "abc"}}, {},
         {{kTotal, "12.5"}}},
        {"business tax left at 0 by five full years", {{kBusinessTax, "16950"}, {kAssessedPrice, "300000"}},
         {kFiveYears}, {{kBusinessTax, "0"}, {kTotal, "900"}}},
        // Added one by one in doubles, 1 + 1e16 - 1e16 would give 0.
        {"running sum held with a 64-bit significand", {{kDeedTax, "1"}, {kBusinessTax, "1e16"}, {kIncomeTax, "-1e16"}},
         {}, {{kTotal, "1"}}},
        // The fee boxes are added in their order: the 1 in the first box is lost against 2^64
        // at 64 bits before the third and fourth cancel.
        {"fees added in the order of their boxes",
         {{kDeedTax, "1"}, {kBusinessTax, "18446744073709551616"}, {kIncomeTax, "-18446744073709551616"}}, {},
         {{kTotal, "0"}}},
        {"total not rounded to whole yuan", {{kDeedTax, "0.25"}, {kIncomeTax, "0.5"}}, {}, {{kTotal, "0.75"}}},
    });
}

// When both options of a pair are checked both steps run; the later write remains.
TEST(CalculateFees, BothOptionsOfAPairChecked) {
    runPresses({
        {"both deed taxes", kExampleInputs, {kDeedTaxLow, kDeedTaxHigh}, {{kDeedTax, "9000"}, {kTotal, "16340"}}},
        {"both income taxes", kExampleInputs, {kIncomeTaxFull, kIncomeTaxDifference},
         {{kIncomeTax, "20000"}, {kTotal, "27340"}}},
        {"under and over five years", kExampleInputs, {kUnderFiveYears, kFiveYears},
         {{kBusinessTax, "0"}, {kTotal, "7340"}}},
        {"both loans", kExampleInputs, {kLoan40, kLoan60},
         {{kLoanAmount, "180000"}, {kMortgageServiceFee, "3600"}, {kAssessmentFee, "1800"},
          {kMortgageNotarialFee, "900"}, {kTotal, "13640"}}},
        {"every option checked", kExampleInputs,
         {kDeedTaxLow, kDeedTaxHigh, kIncomeTaxFull, kIncomeTaxDifference, kUnderFiveYears, kFiveYears, kLoan40, kLoan60},
         {{kDeedTax, "9000"}, {kIncomeTax, "20000"}, {kBusinessTax, "0"}, {kMaintenanceFund, "2700"},
          {kTransactionFee, "540"}, {kSaleNotarialFee, "900"}, {kAgencyFee, "3200"}, {kLoanAmount, "180000"},
          {kMortgageServiceFee, "3600"}, {kAssessmentFee, "1800"}, {kMortgageNotarialFee, "900"},
          {kTotal, "42640"}}},
    });
}

// When neither option of a pair is checked, the pair's boxes keep the texts of the last press
// that wrote them, and those texts still count in the total.
TEST(CalculateFees, NeitherOptionOfAPairChecked) {
    struct Case {
        const char* name;
        Options cleared;                  // options unchecked between the two presses
        std::vector<std::string_view> kept;
        const char* total;
    };
    // Example A, then the assessed price drops to 100000 and one pair is cleared. The fees always
    // due become 2700 + 540 + 300 + 3200 = 6740.
    const Case cases[] = {
        {"deed tax", {kDeedTaxLow}, {kDeedTax}, "-1710"},
        {"income tax", {kIncomeTaxDifference}, {kIncomeTax}, "35290"},
        {"business tax, hidden box still counts", {kUnderFiveYears}, {kBusinessTax}, "6590"},
        {"loan", {kLoan40}, {kLoanAmount, kMortgageServiceFee, kAssessmentFee, kMortgageNotarialFee}, "-1910"},
        {"every pair", {kDeedTaxLow, kIncomeTaxDifference, kUnderFiveYears, kLoan40},
         {kDeedTax, kIncomeTax, kBusinessTax, kLoanAmount, kMortgageServiceFee, kAssessmentFee, kMortgageNotarialFee},
         "52390"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSheet sheet;
        for (const auto& [box, text] : kExampleInputs) sheet.type(box, text);
        for (auto option : {kDeedTaxLow, kIncomeTaxDifference, kUnderFiveYears, kLoan40}) sheet.check(option);
        calculateFees(sheet);
        std::map<std::string_view, std::string> first;
        for (auto box : feecalc::testing::kAllBoxes) first[box] = sheet.text(box);

        sheet.type(kAssessedPrice, "100000");
        for (auto option : c.cleared) sheet.check(option, false);
        sheet.clearLog();
        calculateFees(sheet);
        for (auto box : c.kept) {
            EXPECT_EQ(sheet.text(box), first[box]) << "box " << box;
            for (const auto& entry : sheet.log())
                EXPECT_NE(entry.rfind("W " + std::string(box) + " ", 0), 0u) << "box " << box << " written: " << entry;
        }
        EXPECT_EQ(sheet.text(kTotal), c.total);
    }
}

// A second press with nothing changed leaves every box as the first left it.
TEST(CalculateFees, PressingAgainChangesNothing) {
    RecordingSheet sheet;
    for (const auto& [box, text] : kExampleInputs) sheet.type(box, text);
    for (auto option : {kDeedTaxHigh, kIncomeTaxFull, kFiveYears, kLoan60}) sheet.check(option);
    calculateFees(sheet);
    std::map<std::string_view, std::string> first;
    for (auto box : feecalc::testing::kAllBoxes) first[box] = sheet.text(box);
    calculateFees(sheet);
    for (auto box : feecalc::testing::kAllBoxes) EXPECT_EQ(sheet.text(box), first[box]) << "box " << box;
}

}  // namespace
}  // namespace feecalc
