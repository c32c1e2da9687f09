#include "calc/fees.h"

#include "calc/detail/extended.h"
#include "calc/fee_boxes.h"
#include "calc/fee_rates.h"
#include "calc/numbers.h"

namespace feecalc {
namespace {

using namespace names;
using detail::extendedProduct;
using rates::Rate;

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
    void writeProduct(std::string_view box, Rate rate, double amount) { writeProduct(box, rate.factor, amount); }
    void writeProduct(std::string_view box, double amount, Rate rate) { writeProduct(box, amount, rate.factor); }
    void write(std::string_view box, double value) { sheet_.writeText(box, formatNumber(value)); }

    // Step 11 or 12: the loan amount is written, then each mortgage fee is worked out from the
    // amount as the box shows it, read afresh.
    void loan(Rate share) {
        writeProduct(kLoanAmount, share, read(kAssessedPrice));
        writeProduct(kMortgageServiceFee, read(kLoanAmount), rates::kMortgageServiceFee);
        writeProduct(kAssessmentFee, read(kLoanAmount), rates::kAssessmentFee);
        writeProduct(kMortgageNotarialFee, read(kLoanAmount), rates::kMortgageNotarialFee);
    }

private:
    FeeSheet& sheet_;
};

}  // namespace

void calculateFees(FeeSheet& sheet) {
    Steps s(sheet);

    // Step 1 and 2: deed tax on the assessed price, at the low or the high rate.
    if (s.checked(kDeedTaxLow)) s.writeProduct(kDeedTax, rates::kDeedTaxLow, s.read(kAssessedPrice));
    if (s.checked(kDeedTaxHigh)) s.writeProduct(kDeedTax, rates::kDeedTaxHigh, s.read(kAssessedPrice));

    // Step 3: income tax on the full assessed price.
    if (s.checked(kIncomeTaxFull)) s.writeProduct(kIncomeTax, rates::kIncomeTaxOnFullPrice, s.read(kAssessedPrice));

    // Step 4: income tax on the assessed price less the price paid; a loss gives a negative tax.
    // The two reads are statements of their own, so that they happen in this order: the
    // arguments of one call are evaluated in no fixed order.
    if (s.checked(kIncomeTaxDifference)) {
        double assessed = s.read(kAssessedPrice);
        double paid = s.read(kPricePaid);
        s.writeProduct(kIncomeTax, detail::extendedDifference(assessed, paid), rates::kIncomeTaxOnDifference);
    }

    // Step 5 and 6: business tax when held under five years, zero when held five years.
    if (s.checked(kUnderFiveYears)) s.writeProduct(kBusinessTax, rates::kBusinessTax, s.read(kAssessedPrice));
    if (s.checked(kFiveYears)) s.write(kBusinessTax, 0.0);

    // Step 7 to 10: the fees that are always due. The fund rate is read before the floor area,
    // in a statement of its own as in step 4.
    {
        double fundRate = s.read(kFundRate);
        s.writeProduct(kMaintenanceFund, fundRate, s.read(kFloorArea));
    }
    s.writeProduct(kTransactionFee, s.read(kFloorArea), rates::kTransactionFeePerSquareMetre);
    s.writeProduct(kSaleNotarialFee, s.read(kAssessedPrice), rates::kSaleNotarialFee);
    s.writeProduct(kAgencyFee, s.read(kDealPrice), rates::kAgencyFee);

    // Step 11 and 12: the loan, a share of the assessed price, and its three mortgage fees.
    if (s.checked(kLoan40)) s.loan(rates::kLoan40);
    if (s.checked(kLoan60)) s.loan(rates::kLoan60);

    // Step 13: the fee boxes as they stand now, whoever wrote them, summed with a 64-bit
    // significand and rounded to double once.
    detail::ExtendedSum total;
    for (std::string_view fee : kFeesInTotal) total.add(s.read(fee));
    s.write(kTotal, total.value());
}

}  // namespace feecalc
