// The names of the boxes and options the calculation uses, as the window spells them, and the
// table of what the calculation does with each. The window checks every row against its controls
// at start-up, the total adds the fee rows in the table's order, and the tests visit the boxes
// and options from it: a name the calculation uses belongs in the table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace feecalc::names {

// Inputs the clerk types.
inline constexpr std::string_view kDealPrice = "编辑框9";
inline constexpr std::string_view kAssessedPrice = "编辑框10";
inline constexpr std::string_view kPricePaid = "编辑框11";
inline constexpr std::string_view kFloorArea = "编辑框17";
inline constexpr std::string_view kFundRate = "编辑框16";

// Options, their rates in fee_rates.h.
inline constexpr std::string_view kIncomeTaxFull = "选择框1";        // on the full assessed price
inline constexpr std::string_view kIncomeTaxDifference = "选择框2";  // on the assessed price less the price paid
inline constexpr std::string_view kDeedTaxLow = "选择框3";
inline constexpr std::string_view kDeedTaxHigh = "选择框4";
inline constexpr std::string_view kUnderFiveYears = "选择框7";       // business tax due
inline constexpr std::string_view kFiveYears = "选择框8";            // no business tax
inline constexpr std::string_view kLoan40 = "单选框1";
inline constexpr std::string_view kLoan60 = "单选框2";

// Results the calculation writes.
inline constexpr std::string_view kDeedTax = "编辑框1";
inline constexpr std::string_view kMaintenanceFund = "编辑框2";
inline constexpr std::string_view kBusinessTax = "编辑框3";
inline constexpr std::string_view kIncomeTax = "编辑框4";
inline constexpr std::string_view kAssessmentFee = "编辑框5";
inline constexpr std::string_view kAgencyFee = "编辑框6";
inline constexpr std::string_view kSaleNotarialFee = "编辑框7";
inline constexpr std::string_view kTransactionFee = "编辑框8";
inline constexpr std::string_view kMortgageNotarialFee = "编辑框12";
inline constexpr std::string_view kMortgageServiceFee = "编辑框13";
inline constexpr std::string_view kTotal = "编辑框14";
inline constexpr std::string_view kLoanAmount = "编辑框15";

// What the calculation does with a control.
enum class Role {
    Input,   // an edit box the clerk types into; the calculation only reads it
    Option,  // a check box or a radio button; the calculation only reads its state
    Fee,     // an edit box the calculation writes, added into the total
    Result,  // an edit box the calculation writes that the total does not add: the total, the loan amount
};

struct SheetName {
    std::string_view name;
    Role role;
};

// Every box the calculation uses, in the order of the boxes' numbers, then every option. The
// total adds the fees in this order, so moving a fee row changes the total's last bits.
inline constexpr SheetName kSheetNames[] = {
    // name                role
    {kDeedTax,             Role::Fee},
    {kMaintenanceFund,     Role::Fee},
    {kBusinessTax,         Role::Fee},
    {kIncomeTax,           Role::Fee},
    {kAssessmentFee,       Role::Fee},
    {kAgencyFee,           Role::Fee},
    {kSaleNotarialFee,     Role::Fee},
    {kTransactionFee,      Role::Fee},
    {kDealPrice,           Role::Input},
    {kAssessedPrice,       Role::Input},
    {kPricePaid,           Role::Input},
    {kMortgageNotarialFee, Role::Fee},
    {kMortgageServiceFee,  Role::Fee},
    {kTotal,               Role::Result},
    {kLoanAmount,          Role::Result},
    {kFundRate,            Role::Input},
    {kFloorArea,           Role::Input},
    {kIncomeTaxFull,       Role::Option},
    {kIncomeTaxDifference, Role::Option},
    {kDeedTaxLow,          Role::Option},
    {kDeedTaxHigh,         Role::Option},
    {kUnderFiveYears,      Role::Option},
    {kFiveYears,           Role::Option},
    {kLoan40,              Role::Option},
    {kLoan60,              Role::Option},
};

// A name twice would be read, written or added twice.
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kSheetNames); ++i)
            for (std::size_t j = i + 1; j < std::size(kSheetNames); ++j)
                if (kSheetNames[i].name == kSheetNames[j].name)
                    return false;
        return true;
    }(),
    "a name stands twice in kSheetNames");

// Whether the control of that role is an edit box, not an option.
constexpr bool isBox(Role role) { return role != Role::Option; }

// The number of rows of kSheetNames with one of kRoles.
template <Role... kRoles>
inline constexpr std::size_t kRowsWith = static_cast<std::size_t>(
    std::ranges::count_if(kSheetNames, [](const SheetName& row) { return ((row.role == kRoles) || ...); }));

// Returns the names of the rows of kSheetNames with one of kRoles, in the table's order.
//   namesWith<Role::Option>()            -> {"选择框1", "选择框2", ..., "单选框2"}
//   namesWith<Role::Input, Role::Fee>()  -> {"编辑框1", ..., "编辑框13", "编辑框16", "编辑框17"}
template <Role... kRoles>
consteval std::array<std::string_view, kRowsWith<kRoles...>> namesWith() {
    std::array<std::string_view, kRowsWith<kRoles...>> names{};
    std::size_t next = 0;
    for (const SheetName& row : kSheetNames)
        if (((row.role == kRoles) || ...))
            names[next++] = row.name;
    return names;
}

// The fee boxes the total adds, in the order it adds them.
inline constexpr auto kFeesInTotal = namesWith<Role::Fee>();

}  // namespace feecalc::names
