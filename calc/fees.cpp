#include "calc/fees.h"

#include "calc/detail/extended.h"
#include "calc/fee_boxes.h"
#include "calc/numbers.h"

namespace feecalc {
namespace {

using namespace names;
using detail::extendedProduct;

// Rates narrowed to single precision and widened back exactly: they lie just off their decimal
// values, and the figures clerks know depend on it.
double singleRate(double rate) { return static_cast<double>(toSingle(rate)); }

// The calculation's steps talk to the sheet only through these.
class Steps {
public:
    explicit Steps(FeeSheet& sheet) : sheet_(sheet) {}

    bool checked(std::string_view option) const { return sheet_.isChecked(option); }
    double read(std::string_view box) const { return parseNumber(sheet_.readText(box)); }
    // Writes left x right rounded to whole yuan; the factors stand in the order the fee rule
    // names them, a rate first or an amount first.
    void writeProduct(std::string_view box, double left, double right) {
        sheet_.writeText(box, formatNumber(roundWhole(extendedProduct(left, right))));
    }
    void write(std::string_view box, double value) { sheet_.writeText(box, formatNumber(value)); }

    // Step 11 or 12: the loan amount is written, then each mortgage fee is worked out from the
    // amount as the box shows it, read afresh.
    void loan(double loanRate) {
        writeProduct(kLoanAmount, singleRate(loanRate), read(kAssessedPrice));
        writeProduct(kMortgageServiceFee, read(kLoanAmount), 0.02);
        writeProduct(kAssessmentFee, read(kLoanAmount), 0.01);
        writeProduct(kMortgageNotarialFee, read(kLoanAmount), 0.005);
    }

private:
    FeeSheet& sheet_;
};

}  // namespace

void calculateFees(FeeSheet& sheet) {
    Steps s(sheet);

    // Step 1 and 2: deed tax at 1.5 % or 3 % of the assessed price.
    if (s.checked(kDeedTaxLow)) s.writeProduct(kDeedTax, singleRate(0.015), s.read(kAssessedPrice));
    if (s.checked(kDeedTaxHigh)) s.writeProduct(kDeedTax, singleRate(0.03), s.read(kAssessedPrice));

    // Step 3: income tax at 2 % of the full assessed price.
    if (s.checked(kIncomeTaxFull)) s.writeProduct(kIncomeTax, singleRate(0.02), s.read(kAssessedPrice));

    // Step 4: income tax at 20 % of the assessed price less the price paid; a loss gives a
    // negative tax.
    if (s.checked(kIncomeTaxDifference)) {
        double assessed = s.read(kAssessedPrice);
        double paid = s.read(kPricePaid);
        s.writeProduct(kIncomeTax, detail::extendedDifference(assessed, paid), 0.2);
    }

    // Step 5 and 6: business tax when held under five years, zero when held five years.
    if (s.checked(kUnderFiveYears)) s.writeProduct(kBusinessTax, singleRate(0.0565), s.read(kAssessedPrice));
    if (s.checked(kFiveYears)) s.write(kBusinessTax, 0.0);

    // Step 7 to 10: the fees that are always due.
    {
        double fundRate = s.read(kFundRate);
        s.writeProduct(kMaintenanceFund, fundRate, s.read(kFloorArea));
    }
    s.writeProduct(kTransactionFee, s.read(kFloorArea), 6.0);
    s.writeProduct(kSaleNotarialFee, s.read(kAssessedPrice), 0.003);
    s.writeProduct(kAgencyFee, s.read(kDealPrice), 0.01);

    // Step 11 and 12: the loan of 40 % or 60 % and its three mortgage fees.
    if (s.checked(kLoan40)) s.loan(0.4);
    if (s.checked(kLoan60)) s.loan(0.6);

    // Step 13: the fee boxes as they stand now, whoever wrote them, summed with a 64-bit
    // significand and rounded to double once.
    detail::ExtendedSum total;
    for (std::string_view fee : kFeesInTotal) total.add(s.read(fee));
    s.write(kTotal, total.value());
}

}  // namespace feecalc
