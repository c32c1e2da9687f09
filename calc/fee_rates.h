// The rates of the taxes and fees, each stated once, with the precision its product takes it in.
// The window shows the rates its options choose beside them; a test of the library binds each of
// those captions to its rate here.
#pragma once

#include "calc/detail/single_precision.h"

namespace feecalc::rates {

// A rate as its rule states it, and the factor its product multiplies by.
struct Rate {
    double stated;  // 0.03 for 3 %
    double factor;
};

// A rate narrowed to single precision and widened back exactly, so that it lies just off its
// decimal value: 3 % is 0.029999999329447746..., and 3 % of 50 comes to 1.4999999664..., shown
// as 1. The taxes and the loan have always been worked out so, and the figures clerks know
// depend on it.
constexpr Rate singleRate(double stated) { return {stated, detail::widenedSingle(stated)}; }

// A rate taken as the double nearest its decimal value, as the fees that are always due and the
// mortgage fees have always been worked out.
constexpr Rate doubleRate(double stated) { return {stated, stated}; }

// Chosen by options.
inline constexpr Rate kDeedTaxLow = singleRate(0.015);
inline constexpr Rate kDeedTaxHigh = singleRate(0.03);
inline constexpr Rate kIncomeTaxOnFullPrice = singleRate(0.02);
inline constexpr Rate kIncomeTaxOnDifference = doubleRate(0.2);
inline constexpr Rate kBusinessTax = singleRate(0.0565);
inline constexpr Rate kLoan40 = singleRate(0.4);
inline constexpr Rate kLoan60 = singleRate(0.6);

// Always due.
inline constexpr Rate kTransactionFeePerSquareMetre = doubleRate(6.0);
inline constexpr Rate kSaleNotarialFee = doubleRate(0.003);
inline constexpr Rate kAgencyFee = doubleRate(0.01);

// Due on a loan, of the loan amount.
inline constexpr Rate kMortgageServiceFee = doubleRate(0.02);
inline constexpr Rate kAssessmentFee = doubleRate(0.01);
inline constexpr Rate kMortgageNotarialFee = doubleRate(0.005);

}  // namespace feecalc::rates
