// The names of the boxes and options the calculation uses, as the window spells them.
#pragma once

#include <array>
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

// The fee boxes the total adds, in the order it adds them. The loan amount is not a fee.
inline constexpr std::array<std::string_view, 10> kFeesInTotal = {
    kDeedTax,        kMaintenanceFund, kBusinessTax,         kIncomeTax,           kAssessmentFee,
    kAgencyFee,      kSaleNotarialFee, kTransactionFee,      kMortgageNotarialFee, kMortgageServiceFee,
};

}  // namespace feecalc::names
