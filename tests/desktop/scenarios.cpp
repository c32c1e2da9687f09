#include "tests/desktop/scenarios.h"

namespace feecalc::scenarios {

namespace {

using enum Action;

// The inputs of both worked examples: the first box of each group by a click, the next by Tab.
#define WORKED_EXAMPLE_INPUTS                                                                               \
    {ClickAndType, "编辑框9", "320000"}, {TabAndType, "编辑框10", "300000"}, {TabAndType, "编辑框11", "200000"}, \
        {ClickAndType, "编辑框16", "30"}, {TabAndType, "编辑框17", "90"}

constexpr Step kExampleA[] = {
    WORKED_EXAMPLE_INPUTS,
    {Click, "选择框3"},  {Click, "选择框2"},  {Click, "选择框7"},  {Click, "单选框1"},
    {Click, "按钮1"},
    {Read, "编辑框1"},   {Read, "编辑框4"},   {Read, "编辑框3"},   {Read, "编辑框2"},
    {Read, "编辑框8"},   {Read, "编辑框7"},   {Read, "编辑框6"},   {Read, "编辑框15"},
    {Read, "编辑框13"},  {Read, "编辑框5"},   {Read, "编辑框12"},  {Read, "编辑框14"},
};
constexpr Figure kExampleAFigures[] = {
    {"编辑框1", "4500"}, {"编辑框4", "20000"},  {"编辑框3", "16950"}, {"编辑框2", "2700"},
    {"编辑框8", "540"},  {"编辑框7", "900"},    {"编辑框6", "3200"},  {"编辑框15", "120000"},
    {"编辑框13", "2400"}, {"编辑框5", "1200"},  {"编辑框12", "600"},  {"编辑框14", "52990"},
};

// The button reached from 单选框2 by eleven Shift+Tabs and pressed with the space bar; 编辑框3,
// hidden under 是, read once 否 shows it again.
constexpr Step kExampleB[] = {
    WORKED_EXAMPLE_INPUTS,
    {Click, "选择框4"},  {Click, "选择框1"},  {Click, "选择框8"},  {Click, "单选框2"},
    {ShiftTabsAndSpace, "按钮1", {}, 11},
    {Read, "编辑框1"},   {Read, "编辑框4"},   {Read, "编辑框2"},   {Read, "编辑框8"},
    {Read, "编辑框7"},   {Read, "编辑框6"},   {Read, "编辑框15"},  {Read, "编辑框13"},
    {Read, "编辑框5"},   {Read, "编辑框12"},  {Read, "编辑框14"},
    {Click, "选择框7"},
    {Read, "编辑框3"},
};
constexpr Figure kExampleBFigures[] = {
    {"编辑框1", "9000"}, {"编辑框4", "6000"},  {"编辑框2", "2700"},   {"编辑框8", "540"},
    {"编辑框7", "900"},  {"编辑框6", "3200"},  {"编辑框15", "180000"}, {"编辑框13", "3600"},
    {"编辑框5", "1800"}, {"编辑框12", "900"},  {"编辑框14", "28640"},  {"编辑框3", "0"},
};

// The boxes of the options stay empty; the fees always worked out and the total are written.
constexpr Step kNoOptionChecked[] = {
    WORKED_EXAMPLE_INPUTS,
    {Click, "按钮1"},
    {Read, "编辑框2"},  {Read, "编辑框8"},  {Read, "编辑框7"},  {Read, "编辑框6"},  {Read, "编辑框14"},
    {Read, "编辑框1"},  {Read, "编辑框3"},  {Read, "编辑框4"},  {Read, "编辑框5"},  {Read, "编辑框12"},
    {Read, "编辑框13"}, {Read, "编辑框15"},
};

constexpr Step kEverythingEmpty[] = {
    {Click, "按钮1"},
    {Read, "编辑框2"}, {Read, "编辑框6"}, {Read, "编辑框7"}, {Read, "编辑框8"}, {Read, "编辑框14"}, {Read, "编辑框1"},
};

constexpr Step kFullWidthDigitsTyped[] = {
    {ClickAndType, "编辑框9", "３２００００"}, {ClickAndType, "编辑框10", "３０００００"},
    {ClickAndType, "编辑框17", "９０"},
    {Click, "选择框3"}, {Click, "单选框1"}, {Click, "按钮1"},
    {Read, "编辑框10"}, {Read, "编辑框1"}, {Read, "编辑框15"}, {Read, "编辑框8"}, {Read, "编辑框6"}, {Read, "编辑框14"},
};

constexpr Step kFullWidthDigitsPasted[] = {
    {Paste, "编辑框10", "３０００００"}, {Paste, "编辑框17", "９０．２５"},
    {Click, "选择框4"}, {Click, "按钮1"},
    {Read, "编辑框10"}, {Read, "编辑框17"}, {Read, "编辑框1"}, {Read, "编辑框8"}, {Read, "编辑框14"},
};

// The first press writes the loan of an empty assessed price; after the right press the loan
// option is clear, so the second press, with a price, leaves the loan boxes as they were.
constexpr Step kRightPressClearsTheLoan[] = {
    {Click, "单选框1"}, {Click, "按钮1"},
    {RightPress, "单选框1"},
    {ClickAndType, "编辑框10", "300000"}, {Click, "按钮1"},
    {Read, "编辑框15"}, {Read, "编辑框13"}, {Read, "编辑框5"}, {Read, "编辑框12"}, {Read, "编辑框7"}, {Read, "编辑框14"},
};

// Letters and the point are dropped as they are typed; leading zeros go when the focus leaves.
constexpr Step kWholeNumberBoxTyped[] = {
    {ClickAndType, "编辑框1", "0a0.7"}, {Click, "编辑框9"}, {Read, "编辑框1"},
};

// A calculated deed tax of 0 becomes the empty text when the focus passes through its box, and
// a pasted text is taken unfiltered, then cut to its whole part and limited to 32 bits.
constexpr Step kWholeNumberBoxRewrites[] = {
    {Click, "选择框3"}, {Click, "按钮1"}, {Read, "编辑框1"},
    {Click, "编辑框9"}, {Read, "编辑框1"},
    {Paste, "编辑框1", "99999999999.5"}, {Click, "编辑框9"}, {Read, "编辑框1"},
};

// A product past the largest double: 编辑框8 shows the infinity's text, which the total reads
// back as the infinity it names, so the total is that infinity too, not a yuan.
constexpr Step kOverflow[] = {
    {ClickAndType, "编辑框17", "1e308"}, {Click, "按钮1"},
    {Read, "编辑框8"}, {Read, "编辑框2"}, {Read, "编辑框14"},
};
constexpr Figure kOverflowFigures[] = {{"编辑框8", "1.#INF"}, {"编辑框2", "0"}, {"编辑框14", "1.#INF"}};

// The single-precision rates lie just below 0.015, 0.02 and 0.0565: fees that end in a half at
// the decimal rate round down.
constexpr Step kSingleRatesBelowTheHalf[] = {
    {ClickAndType, "编辑框10", "100"},
    {Click, "选择框3"}, {Click, "选择框1"}, {Click, "选择框7"}, {Click, "按钮1"},
    {Read, "编辑框1"}, {Read, "编辑框4"}, {Read, "编辑框3"}, {Read, "编辑框7"}, {Read, "编辑框14"},
};

constexpr Step kBusinessTaxJustBelowAHalf[] = {
    {ClickAndType, "编辑框10", "1000"}, {Click, "选择框7"}, {Click, "按钮1"},
    {Read, "编辑框3"}, {Read, "编辑框14"},
};

// The double rates round their halves up: 2.5, 1.5 and 541.5.
constexpr Step kDoubleRatesRoundHalvesUp[] = {
    {ClickAndType, "编辑框9", "250"}, {ClickAndType, "编辑框10", "500"}, {ClickAndType, "编辑框17", "90.25"},
    {Click, "按钮1"},
    {Read, "编辑框6"}, {Read, "编辑框7"}, {Read, "编辑框8"}, {Read, "编辑框14"},
};

// The loan rate lies just above 0.4: a large price gains a yuan of loan, and the mortgage fees
// follow the loan as written.
constexpr Step kLoanRateAboveFortyPercent[] = {
    {ClickAndType, "编辑框10", "100000000"}, {Click, "单选框1"}, {Click, "按钮1"},
    {Read, "编辑框15"}, {Read, "编辑框13"}, {Read, "编辑框5"}, {Read, "编辑框12"}, {Read, "编辑框14"},
};

// A price paid above the assessed price gives a negative income tax, -2.5 rounded away from zero.
constexpr Step kNegativeIncomeTax[] = {
    {ClickAndType, "编辑框10", "100"}, {ClickAndType, "编辑框11", "112.5"}, {Click, "选择框2"}, {Click, "按钮1"},
    {Read, "编辑框4"}, {Read, "编辑框14"},
};

// Two clicks on 是 leave neither five-year option checked and 编辑框3 hidden: the business tax
// of the first press stays in it and in the total of the second; 否 shows it again.
constexpr Step kHiddenBusinessTaxCounts[] = {
    {ClickAndType, "编辑框10", "1000"}, {Click, "选择框7"}, {Click, "按钮1"},
    {Click, "选择框8"}, {Click, "选择框8"},
    {ClickAndType, "编辑框9", "250"}, {Click, "按钮1"},
    {Read, "编辑框6"}, {Read, "编辑框14"},
    {Click, "选择框7"}, {Read, "编辑框3"},
};

// A fee the clerk types counts in the total as it reads.
constexpr Step kTypedFeeCounts[] = {
    {ClickAndType, "编辑框5", "12.5"}, {Click, "按钮1"},
    {Read, "编辑框5"}, {Read, "编辑框14"},
};

#undef WORKED_EXAMPLE_INPUTS

constexpr Scenario kTable[] = {
    {"WorkedExampleA", kExampleA, kExampleAFigures},
    {"WorkedExampleB", kExampleB, kExampleBFigures},
    {"NoOptionChecked", kNoOptionChecked, {}},
    {"EverythingEmpty", kEverythingEmpty, {}},
    {"FullWidthDigitsTyped", kFullWidthDigitsTyped, {}},
    {"FullWidthDigitsPasted", kFullWidthDigitsPasted, {}},
    {"RightPressClearsTheLoan", kRightPressClearsTheLoan, {}},
    {"WholeNumberBoxTyped", kWholeNumberBoxTyped, {}},
    {"WholeNumberBoxRewrites", kWholeNumberBoxRewrites, {}},
    {"Overflow", kOverflow, kOverflowFigures},
    {"SingleRatesBelowTheHalf", kSingleRatesBelowTheHalf, {}},
    {"BusinessTaxJustBelowAHalf", kBusinessTaxJustBelowAHalf, {}},
    {"DoubleRatesRoundHalvesUp", kDoubleRatesRoundHalvesUp, {}},
    {"LoanRateAboveFortyPercent", kLoanRateAboveFortyPercent, {}},
    {"NegativeIncomeTax", kNegativeIncomeTax, {}},
    {"HiddenBusinessTaxCounts", kHiddenBusinessTaxCounts, {}},
    {"TypedFeeCounts", kTypedFeeCounts, {}},
};

}  // namespace

const std::span<const Scenario> kScenarios = kTable;

}  // namespace feecalc::scenarios
